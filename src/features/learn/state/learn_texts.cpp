#include "features/learn/state/learn_texts.h"

#include "core/network/failure_kind.h"
#include "core/platform/links.h"
#include "core/text/number_format.h"

#include <QDebug>
#include <QTimeZone>

#include <cmath>

namespace vl {
namespace {

const QChar kMinus(0x2212);

}  // namespace

QString learnProgressCount(int done, int total) {
    return QStringLiteral("读完 %1 / 共 %2 课").arg(done).arg(total);
}

QString learnStageName(int n, const QString& title) {
    if (title.startsWith(QStringLiteral("选修")) || n < 1) return title;
    return QStringLiteral("第 %1 阶段 · %2").arg(n).arg(title);
}

std::optional<QString> learnMinutes(const std::optional<int>& minutes) {
    if (!minutes || *minutes < 1) return std::nullopt;
    return QStringLiteral("约 %1 分钟").arg(*minutes);
}

void learnLogFailure(const QString& what, std::exception_ptr error) {
    qDebug().noquote() << QStringLiteral("学习路线：%1 没成功（%2）").arg(what, failureLabel(error));
}

QString learnSignedFigure(double value, int decimals, bool plusSign) {
    const QString magnitude = formatFixed(std::fabs(value), decimals);
    if (value < 0) return kMinus + magnitude;
    if (plusSign && value > 0) return QLatin1Char('+') + magnitude;
    return magnitude;
}

QString learnEdgeText(double edge) {
    return learnSignedFigure(edge, 2, true) + QStringLiteral(" 个百分点");
}

QString learnTText(double t) {
    return QStringLiteral("t = ") + learnSignedFigure(t, 1, false);
}

QString learnVideoMmss(qint64 seconds) {
    const qint64 minutes = seconds / 60;
    qint64 rest = seconds % 60;
    if (rest < 0) rest += 60;
    return QStringLiteral("%1:%2").arg(minutes).arg(rest, 2, 10, QLatin1Char('0'));
}

QString learnVideoHead(const LearnVideo& video) {
    if (video.parts <= 1) return video.title;
    return QStringLiteral("%1 · 第 %2 集 %3").arg(video.series).arg(video.p).arg(video.title);
}

QString learnVideoMeta(const LearnVideo& video) {
    QStringList parts{QStringLiteral("B 站")};
    // Without an uploader the line goes on to the length, with no empty item between two dots.
    if (!video.up.trimmed().isEmpty()) parts << video.up;
    parts << learnVideoMmss(video.duration);
    if (video.start >= 1) parts << QStringLiteral("从 %1 看起").arg(learnVideoMmss(video.start));
    parts << QStringLiteral("版权归原作者");
    return parts.join(QStringLiteral(" · "));
}

QString learnLastAttemptLabel(const std::optional<QString>& stamp, const QDateTime& now) {
    const QString base = QStringLiteral("上一次交卷");
    if (!stamp) return base;
    QDateTime at = QDateTime::fromString(*stamp, Qt::ISODateWithMs);
    if (!at.isValid()) return base;
    // The server writes UTC; a stamp without a zone is read as UTC, not as local time.
    if (at.timeSpec() == Qt::LocalTime) at.setTimeZone(QTimeZone::utc());
    const QDateTime local = at.toLocalTime();
    const QDateTime localNow = now.toLocalTime();
    if (local.date() == localNow.date()) return base + QStringLiteral(" · 今天 ") + local.toString(QStringLiteral("HH:mm"));
    return base + QStringLiteral(" · ") + local.toString(QStringLiteral("MM-dd HH:mm"));
}

QString learnQuizReviewHint(int wrong) {
    return QStringLiteral("答错的 %1 道明天会进错题本，学习路线页上会提醒。").arg(wrong);
}

std::optional<QString> learnPracticeButton(const Json& action) {
    const auto route = action.is_object() ? action.find("route") : action.end();
    if (!action.is_object() || route == action.end() || route->is_null()) return QStringLiteral("去练");
    if (!route->is_string()) return std::nullopt;
    const std::string name = route->get<std::string>();
    if (name == "strategy") return QStringLiteral("去战法页");
    if (name == "backtest") return QStringLiteral("去形态回测");
    if (name == "profile") return QStringLiteral("去看画像");
    return std::nullopt;
}

QString learnSiteUrl(const QString& path) {
    QString base = quantSiteBaseUrl();
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    return base + path;
}

}  // namespace vl
