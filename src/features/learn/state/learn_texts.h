#pragma once
// The texts the learning pages build from numbers and records.

#include "features/learn/model/learn_block.h"

#include <QDateTime>
#include <QString>
#include <exception>
#include <optional>

namespace vl {

// "读完 <done> / 共 <total> 课"
QString learnProgressCount(int done, int total);
// The bare title for an elective ("选修…") or unnumbered stage, else "第 <n> 阶段 · <title>".
QString learnStageName(int n, const QString& title);
// "约 <m> 分钟", none when absent or below 1.
std::optional<QString> learnMinutes(const std::optional<int>& minutes);
// Writes "学习路线：<what> 没成功（<kind of failure>）" to the debug log; the failure's kind and
// status only, never its text.
void learnLogFailure(const QString& what, std::exception_ptr error);

// "+1.23 个百分点", "−0.50 个百分点", "0.00 个百分点"; a small edge keeps its sign ("−0.00 个百分点").
QString learnEdgeText(double edge);
// "t = 2.1", "t = −1.9", "t = 0.0", "t = −0.0".
QString learnTText(double t);
// A signed figure with the typographic minus (U+2212), the sign taken from the value before rounding.
QString learnSignedFigure(double value, int decimals, bool plusSign);

// Video card texts.
QString learnVideoHead(const LearnVideo& video);
QString learnVideoMeta(const LearnVideo& video);
QString learnVideoMmss(qint64 seconds);

// "上一次交卷", with " · 今天 HH:mm" or " · MM-dd HH:mm" in local time when the stamp is a date and
// time. A stamp without a zone is UTC.
QString learnLastAttemptLabel(const std::optional<QString>& stamp, const QDateTime& now = QDateTime::currentDateTime());
// "答错的 <n> 道明天会进错题本，学习路线页上会提醒。"
QString learnQuizReviewHint(int wrong);
// The caption of a practice button by its action's route; none: no button.
std::optional<QString> learnPracticeButton(const Json& action);
// The address of a path on the maker's site.
QString learnSiteUrl(const QString& path);

}  // namespace vl
