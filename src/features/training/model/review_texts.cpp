/*
 * Words the results of a finished game: how it did against holding, what was caught or missed,
 * what came after quitting, and why it parted from the rule. Leads and lags pass through
 * callOfDifference(), which judges the figure as printed, so wording and number agree. The
 * SessionReview methods work only on fields that are already filled in, and an empty string from a
 * hint means there is nothing to show. Verdict and gap words become enums only here, at the moment
 * a sentence is picked.
 */
#include "features/training/model/review_texts.h"

#include <cmath>

#include "core/text/number_format.h"

namespace vl {

namespace {

// Uses the same words as ReviewTrip::exitLabel(), but a missing or unknown verdict gets a text of
// its own, because afterQuitHint() puts the result inside quotation marks.
QString labelOr(const std::optional<QString>& verdict) {
    switch (exitVerdictOf(verdict)) {
    case ExitVerdict::early: return QStringLiteral("还能拿");
    case ExitVerdict::good: return QStringLiteral("走对了");
    case ExitVerdict::flat: return QStringLiteral("差不多");
    case ExitVerdict::other: break;
    }
    return QStringLiteral("分不出来");
}

QString pp(double x) { return formatSignedPercent(x, 2); }

QString whole(double x) { return formatFixed(x, 0); }

}  // namespace

PpCall callOfDifference(double pp) {
    // Judged at two decimals: 0.004 is a tie although it is above zero.
    const int sign = printedSign(pp, 2);
    if (sign == 0) return PpCall::tie;
    return sign > 0 ? PpCall::ahead : PpCall::behind;
}

std::optional<PpCall> holdingCall(std::optional<bool> beat, std::optional<double> returnPct,
                                  std::optional<double> benchmarkPct) {
    if (!beat) return std::nullopt;
    // The difference outranks the flag: with beat true, 3.001 against 3.00 is still a tie.
    if (returnPct && benchmarkPct) return callOfDifference(*returnPct - *benchmarkPct);
    return *beat ? PpCall::ahead : PpCall::behind;
}

QString beatBenchmarkHeadline(double returnPct, double benchmarkPct) {
    const double d = returnPct - benchmarkPct;
    switch (callOfDifference(d)) {
    case PpCall::ahead: return QStringLiteral("跑赢 ") + formatFixed(d, 2) + QStringLiteral("pp");
    // The word already says behind, so the sign is turned: 1.00 against 3.25 prints 2.25.
    case PpCall::behind: return QStringLiteral("跑输 ") + formatFixed(-d, 2) + QStringLiteral("pp");
    case PpCall::tie: break;
    }
    return QStringLiteral("和一直拿着打平");
}

QString beatBenchmarkLine(double returnPct, double benchmarkPct) {
    const double d = returnPct - benchmarkPct;
    switch (callOfDifference(d)) {
    case PpCall::ahead: return QStringLiteral("跑赢一直拿着 ") + formatFixed(d, 2) + QStringLiteral("pp");
    case PpCall::behind: return QStringLiteral("跑输一直拿着 ") + formatFixed(-d, 2) + QStringLiteral("pp");
    case PpCall::tie: break;
    }
    return QStringLiteral("和一直拿着打平");
}

QString VsUsualItem::fmt(const QString& unit, double value) {
    // The tolerance absorbs floating-point residue: 3.0000000001 prints as 3, while 2.5 keeps its
    // decimal.
    const bool isWhole = std::fabs(value - std::round(value)) <= 1e-9;
    const QString number = formatFixed(value, isWhole ? 0 : 1);
    return number + (unit == QStringLiteral("笔") ? QStringLiteral(" 笔") : QStringLiteral("%"));
}

std::optional<double> SessionReview::inShare() const {
    // 30 bars in and 10 out give 0.75. The cast comes before the division, since dividing the
    // integers would give 0; with no bars at all there is no share.
    const int total = inBars + outBars;
    if (total == 0) return std::nullopt;
    return static_cast<double>(inBars) / total;
}

// Both curves must pair up point for point, and a line needs two points; a curve that was missing
// arrives empty and fails here.
bool SessionReview::hasCurves() const { return equityCurve.size() >= 2 && holdCurve.size() == equityCurve.size(); }

bool SessionReview::hasRule() const { return ruleCurve.size() >= 2 && ruleCurve.size() == equityCurve.size(); }

QString SessionReview::gapEmptyHint() const {
    return gapComparable() ? QStringLiteral("这一局没有明显偏离 —— 两边的收益差值小到不值得单独列。") : QString();
}

QString SessionReview::gapTitle() const {
    qsizetype better = 0;
    for (const ReviewGap& gap : gaps)
        if (printedSign(gap.impactPct, 2) > 0) ++better;  // a gap that prints +0.00pp did no better
    // With no gaps, better and the list size are both 0, so this test must come before the one for
    // all better. Impacts of +1.20 and -0.80 reach the mixed title.
    if (gaps.isEmpty() || better == 0) return QStringLiteral("差在这几段");
    if (better == gaps.size()) return QStringLiteral("你比照规则做得好的几段");
    return QStringLiteral("你和照规则不一样的几段（有赢有输）");
}

QString SessionReview::gapNote() const {
    const qsizetype listed = gaps.size();
    // A single gap has no order to explain. With 5 gaps in total and 3 listed, the note goes on to
    // say that 2 are left out and gives their sum.
    if (listed < 2) return QString();
    QString note = QStringLiteral("按影响大小排，不是时间顺序");
    if (gapTotal > listed)
        note += QStringLiteral("；共 ") + QString::number(gapTotal) + QStringLiteral(" 段，其余 ") +
                QString::number(gapTotal - listed) + QStringLiteral(" 段没列出来，不分正负合计 ") +
                formatFixed(gapHiddenPp, 2) + QStringLiteral("pp");
    return note;
}

QString SessionReview::caughtHint() const {
    const int total = inBars + outBars;
    if (total == 0) return QString();
    // Checked before the time in the market, so a game with a short gets this explanation even
    // when no bar was spent outside.
    if (hadShort) return QStringLiteral("方向对了才算 —— 做空吃到下跌也是正的");
    if (outBars == 0) {
        if (!avgExposure) return QStringLiteral("全程在场 —— 这一局没有择时可言，成绩看方向和仓位");
        // An average of 96 reads as fully invested, 60 is printed as about 60%, and an unknown
        // average leaves the figure out.
        if (*avgExposure >= 95) return QStringLiteral("全程满仓 —— 这一局没有择时可言，成绩全在方向对不对");
        return QStringLiteral("全程在场（平均约 ") + whole(*avgExposure) +
               QStringLiteral("% 仓位）—— 这一局没有择时可言，成绩看方向和仓位");
    }
    // inShare() has a value here because total is not 0.
    return QStringLiteral("整段 ") + QString::number(total) + QStringLiteral(" 根里你在场 ") + whole(*inShare() * 100) +
           QStringLiteral("%");
}

QString SessionReview::missedHint() const {
    if (!missedSplit) return QString();
    const MissedSplit& split = *missedSplit;
    // Where shorting was possible, a fall that was sat out is worded as a chance not taken rather
    // than as a loss avoided.
    const QString dodged = split.canShort ? QStringLiteral("跌的那几段也没做空") : QStringLiteral("你躲过的");
    switch (missedVerdictOf(split.verdict)) {
    case MissedVerdict::both:
        return QStringLiteral("让掉 ") + pp(split.upPct) + QStringLiteral("、") + dodged + QLatin1Char(' ') +
               pp(split.downPct) + QStringLiteral(" —— 分 ") + QString::number(split.runs) +
               QStringLiteral(" 段，合起来才是上面那个数");
    case MissedVerdict::missed: return QStringLiteral("你让掉的");
    case MissedVerdict::dodged: return dodged;
    case MissedVerdict::other: break;
    }
    return QStringLiteral("这点走势谈不上让掉还是躲过");
}

QString SessionReview::afterQuitHint() const {
    // Without a verdict, a side other than 0 blames too few remaining bars; side 0 says the move
    // cannot be tied to a trade.
    if (!afterQuitVerdict)
        return afterQuitSide != 0 ? QStringLiteral("剩下这几根太少，判不出你走早没走早")
                                  : QStringLiteral("这是行情后来怎么走 —— 指不到你的哪一笔");
    const QString prefix = afterQuitSide < 0 ? QStringLiteral("你结算时是空单，涨跌反过来读 —— ") : QString();
    // Both spans are named when their verdicts differ: early for the window and good overall give
    // 还能拿 and then 走对了. When they agree, or the window has none, the overall verdict alone picks
    // the sentence.
    if (afterQuitExitVerdict && afterQuitExitVerdict != afterQuitVerdict)
        return prefix + QStringLiteral("走之后那 ") + QString::number(exitWindowBars) + QStringLiteral(" 根是「") +
               labelOr(afterQuitExitVerdict) + QStringLiteral("」，整段是「") + labelOr(afterQuitVerdict) +
               QStringLiteral("」：拉长看的是这只票后来怎么样，不是你那一笔走得对不对");
    const ExitVerdict verdict = exitVerdictOf(afterQuitVerdict);
    if (verdict == ExitVerdict::early) return prefix + QStringLiteral("你跑早了");
    if (verdict == ExitVerdict::good) return prefix + QStringLiteral("走得是时候");
    return prefix + QStringLiteral("这点走势分不出你走早没走早");
}

QString gapCauseHead(const std::optional<QString>& kind) {
    switch (gapKindOf(kind)) {
    case GapKind::earlyEntry: return QStringLiteral("抢跑：照规则还没买，你先买了");
    case GapKind::lateEntry: return QStringLiteral("没跟上：照规则买了，你一直空着");
    case GapKind::noStop: return QStringLiteral("没走：照规则出场那一刻你还亏着");
    case GapKind::earlyExit: return QStringLiteral("走早了：照规则还在拿着，你先卖了");
    case GapKind::heldTooLong: return QStringLiteral("拿太久：照规则出场那一刻你已经赚了");
    case GapKind::other: break;
    }
    return QStringLiteral("判不出是哪一类");
}

// Bar numbers as the game shows them: the server's index plus 1.
QString gapCauseText(const ReviewGap& gap) {
    const QString rule = gap.refI ? QStringLiteral("照规则在第 ") + QString::number(*gap.refI + 1) + QStringLiteral(" 根动手")
                                  : QStringLiteral("这一段里照规则没有动作");
    QString yours;
    // The trainee's bar is worded by where it falls. With fromI at 10, a yourI of 4 names bar 5 as
    // the one that built the position before the gap, and 12 names bar 13.
    if (!gap.yourI)
        yours = QStringLiteral("这一段你没有动手");
    else if (*gap.yourI < gap.fromI)
        yours = QStringLiteral("你这一仓是第 ") + QString::number(*gap.yourI + 1) + QStringLiteral(" 根建的（在这一段之前）");
    else
        yours = QStringLiteral("你在第 ") + QString::number(*gap.yourI + 1) + QStringLiteral(" 根");
    return gapCauseHead(gap.kind) + QStringLiteral(" · ") + rule + QStringLiteral("，") + yours;
}

}  // namespace vl
