/*
 * Turns a training profile and session records into the home page's verdict and bar lists. The
 * figures are rounded as they print before a word, sign or bar length is taken from them, so that
 * text and drawing agree. Rows without a usable figure are left out of the bars, and homeBarMax
 * gives the scale for a finished list.
 */
#include "features/home/model/home_report.h"

#include "core/text/number_format.h"
#include "features/training/model/review_texts.h"

#include <QtMath>
#include <cmath>

namespace vl {
namespace {

constexpr int kRecentBarsMax = 10;
constexpr double kSignificantT = 2;

QString roundedPercent(double fraction) { return formatFixed(fraction * 100, 0); }

// The value as it prints with `decimals`: a bar drawn for it is as long as its text says, so one
// that prints as 0.00 draws nothing.
double asPrinted(double value, int decimals) { return formatFixed(value, decimals).toDouble(); }

// The headline and captionOf test the same condition and must change together: with a trend it is
// the last running sum, without one the plain number of games. The test also keeps last() from
// being called on an empty list.
QString headlineOf(const TrainProfile& profile) {
    if (profile.trend.isEmpty()) return QString::number(profile.games) + QStringLiteral(" 局");
    return formatSigned(profile.trend.last(), 0) + QStringLiteral(" 局");
}

QString captionOf(const TrainProfile& profile) {
    if (profile.trend.isEmpty()) return QStringLiteral("打完的局");
    return QStringLiteral("跑赢「一直拿着」的净胜局 · ") + QString::number(profile.trend.size()) + QStringLiteral(" 局累加");
}

}  // namespace

// The word follows the sign the figure prints: an excess that shows as 0.00 gained and lost
// nothing, so it is a tie, not "多赚 0.00" or "少赚 0.00".
QString HomeVerdict::vs(double excess) {
    // -1.5 gives "少赚 1.50 个百分点"; the word carries the direction, so the figure is printed without
    // its sign. -0.004 prints as 0.00 and gives "打平".
    const int sign = printedSign(excess, 2);
    if (sign == 0) return QStringLiteral("打平");
    return (sign > 0 ? QStringLiteral("多赚") : QStringLiteral("少赚")) + QStringLiteral(" ") +
           formatFixed(std::abs(excess), 2) + QStringLiteral(" 个百分点");
}

namespace {

// The average excess set against holding: "比一直拿着多赚 …", or "和一直拿着打平" at a printed 0.
QString againstHolding(double excess) {
    if (printedSign(excess, 2) == 0) return QStringLiteral("和一直拿着打平");
    return QStringLiteral("比一直拿着") + HomeVerdict::vs(excess);
}

}  // namespace

HomeVerdict HomeVerdict::of(const TrainProfile& profile) {
    HomeVerdict verdict{headlineOf(profile), captionOf(profile), {}, 0};
    const std::optional<double> avg = profile.avgExcessPct;
    const std::optional<double> t = profile.excessT;
    const QString n = QString::number(profile.excessGames);
    // The order of the branches matters: too few games comes before any judgement, and a missing
    // average is ruled out before the later branches dereference it.
    if (!profile.enough) {
        verdict.text = QStringLiteral("只打了 ") + QString::number(profile.games) + QStringLiteral(" 局，至少 ") +
                       QString::number(profile.minGames) + QStringLiteral(" 局才说得上。");
        if (avg)
            verdict.text += QStringLiteral("目前平均每局") + againstHolding(*avg) + QStringLiteral("（") + n +
                            QStringLiteral(" 局），先当参考。");
    } else if (!avg) {
        verdict.text = QString::number(profile.games) +
                       QStringLiteral(" 局里没有一局算得出「一直拿着」的对照 —— 开局就结算的局没有区间可比。");
    } else if (t && std::abs(*t) >= kSignificantT && printedSign(*avg, 2) != 0) {
        // An average that prints as 0.00 tells no gain from a loss, however sure the t.
        const bool gained = printedSign(*avg, 2) > 0;
        // Tone leaves 0 only here. An average of 1.2 with t 2.3 gives 1, and -1.2 with t -2.3
        // gives -1; with t 1.4, or with no t, the last branch runs and the tone stays 0.
        verdict.tone = gained ? 1 : -1;
        verdict.text = n + QStringLiteral(" 局下来，平均每局") + againstHolding(*avg) +
                       (gained ? QStringLiteral("，这个差距不是运气 —— 你的操作在加分。")
                                  : QStringLiteral("，这个差距不是运气 —— 操作在减分，先看画像里「要改的」那一组。"));
    } else {
        verdict.text = n + QStringLiteral(" 局下来，还分不出高下：平均每局") + vs(*avg) +
                       QStringLiteral("，差距还在运气范围里 —— 再多练几局才说得上。");
    }
    return verdict;
}

QList<HomeBar> recentBars(const QList<SessionRecord>& records) {
    QList<HomeBar> bars;
    for (const SessionRecord& record : records) {
        // The limit counts bars, not records, so skipped records do not use up places. The first
        // ten usable ones in the list's order are taken.
        if (bars.size() >= kRecentBarsMax) break;
        const std::optional<double> ret = record.returnPct();
        const std::optional<double> bench = record.benchmarkReturnPct();
        const std::optional<bool> beat = record.beatBenchmark();
        // The difference is tested as well as the parts' presence, because an infinite or NaN
        // result could not be drawn as a bar.
        if (!record.isFinished() || !record.counted || !ret || !bench || !beat || !std::isfinite(*ret - *bench)) continue;
        HomeBar bar;
        bar.label = record.displayName && !record.displayName->isEmpty() ? *record.displayName : record.modeLabel;
        bar.value = asPrinted(*ret - *bench, 2);
        bar.valueText = beatBenchmarkHeadline(*ret, *bench);
        bars << bar;
    }
    return bars;
}

QList<HomeBar> modeBars(const TrainProfile& profile) {
    QList<HomeBar> bars;
    for (const ModeStat& row : profile.byMode) {
        if (!row.avgExcessPct || !std::isfinite(*row.avgExcessPct)) continue;
        HomeBar bar;
        bar.label = row.label;
        bar.value = asPrinted(*row.avgExcessPct, 2);
        // Formatted from the value already rounded, so the bar and its text cannot disagree: 0.004
        // becomes 0 in both.
        bar.valueText = QStringLiteral("对一直拿着 ") + formatSigned(bar.value, 2) + QStringLiteral("pp");
        QString sub = QString::number(row.games) + QStringLiteral(" 局");
        if (row.excessT) sub += QStringLiteral("（t=") + formatSigned(*row.excessT, 1) + QStringLiteral("）");
        bar.sub = sub;
        bars << bar;
    }
    return bars;
}

QList<HomeBar> reasonBars(const TrainProfile& profile, const QColor& colour) {
    QList<HomeBar> bars;
    for (const ReasonStat& row : profile.byReason) {
        if (!row.winRate || !std::isfinite(*row.winRate)) continue;
        HomeBar bar;
        bar.label = row.reason;
        // Rounds in whole percent and then returns to a fraction: 0.626 becomes 63, then 0.63, and
        // the text reads "63%". The bar's length therefore matches the printed figure.
        bar.value = asPrinted(*row.winRate * 100, 0) / 100;
        bar.valueText = roundedPercent(bar.value) + QStringLiteral("%");
        bar.sub = QString::number(row.trips) + QStringLiteral(" 笔 · 95% 区间 ") + roundedPercent(row.winRateLo) +
                  QStringLiteral("%~") + roundedPercent(row.winRateHi) + QStringLiteral("%");
        bar.colour = colour;
        bars << bar;
    }
    return bars;
}

// Takes absolute values, so gains and losses share one scale: bars of -3 and 2 give 3. An empty
// list or one of zeros gives 0, which a caller must allow for before dividing.
double homeBarMax(const QList<HomeBar>& bars) {
    double max = 0;
    for (const HomeBar& bar : bars)
        if (std::isfinite(bar.value)) max = std::max(max, std::abs(bar.value));
    return max;
}

}  // namespace vl
