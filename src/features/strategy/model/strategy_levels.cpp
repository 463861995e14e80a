/*
 * Turns a strategy's entry and exit rules into at most two labelled prices, one for each side.
 * strategyLevelsFor() picks a measure by the kind of rule, the measure looks at the last bars
 * only, and addLevel() decides whether the price is listed. Absence travels through the whole
 * chain: a missing parameter or too few bars becomes an empty tail or no price, and addLevel()
 * drops it, so most branches need no checks of their own.
 */
#include "features/strategy/model/strategy_levels.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "kline/engine/indicators.h"

namespace vl {

namespace {

const QString kDot = QStringLiteral(" · ");

// `n` must lie between 0 and the number of bars, or the loop would start before the first bar;
// both callers check this first.
std::vector<double> tailCloses(const QList<KlineBar>& bars, int n) {
    std::vector<double> closes;
    closes.reserve(static_cast<std::size_t>(n));
    for (qsizetype i = bars.size() - n; i < bars.size(); ++i) closes.push_back(bars[i].close);
    return closes;
}

// Turns NaN and infinity into none, so a caller has only one kind of missing value to handle.
std::optional<double> finite(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

void addLevel(QList<StrategyLevel>& levels, std::optional<double> price, const QString& label) {
    if (!price || !std::isfinite(*price) || *price <= 0) return;
    // The tolerance is a share of the new price: 50.004 next to a listed 50 differs by 0.004,
    // within about 0.005, and is dropped. The level listed first keeps its place and label, so an
    // exit gives way to the entry.
    for (const StrategyLevel& existing : levels)
        if (std::fabs(existing.price - *price) <= *price * 0.0001) return;
    levels.push_back({*price, label});
}

}  // namespace

QString StrategyLevel::toString() const {
    return QStringLiteral("StrategyLevel(") + QString::number(price) + QStringLiteral(", ") + label + QLatin1Char(')');
}

// Cuts toward zero, so 20.9 gives 20 and -1.5 gives -1. Values beyond the range of int, infinities
// included, are clamped before the cast, since converting them would be undefined behaviour. NaN
// has no integer and gives none.
std::optional<int> intParam(std::optional<double> value) {
    if (!value || std::isnan(*value)) return std::nullopt;
    const double whole = std::trunc(*value);
    if (whole >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (whole <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(whole);
}

QList<KlineBar> warmupTail(const QList<KlineBar>& bars, std::optional<int> n) {
    // More bars asked for than there are gives nothing instead of a shorter tail, so a level is
    // never measured over fewer bars than its label names. With 100 bars and n = 20 the tail
    // starts at index 80.
    if (!n || *n <= 0 || *n > bars.size()) return {};
    return bars.mid(bars.size() - *n);
}

std::optional<double> highestHighOf(const QList<KlineBar>& bars, std::optional<int> n) {
    const QList<KlineBar> tail = warmupTail(bars, n);
    if (tail.isEmpty()) return std::nullopt;
    // Starting from a real bar is possible because the tail is known not to be empty here.
    double high = tail.first().high;
    for (const KlineBar& bar : tail) high = std::max(high, bar.high);
    return high;
}

std::optional<double> lowestLowOf(const QList<KlineBar>& bars, std::optional<int> n) {
    const QList<KlineBar> tail = warmupTail(bars, n);
    if (tail.isEmpty()) return std::nullopt;
    double low = tail.first().low;
    for (const KlineBar& bar : tail) low = std::min(low, bar.low);
    return low;
}

std::optional<double> movingAvgOf(const QList<KlineBar>& bars, int n) {
    if (n <= 0 || bars.size() < n) return std::nullopt;
    // Exactly n closes go in for a window of n, so the last value is the average over all of them.
    const Series average = movingAverage(tailCloses(bars, n), n);
    return finite(average.back());
}

// Works as movingAvgOf() does, on the last n closes only; `k` is passed on to the engine
// unchecked, and a result that is not finite becomes none.
std::optional<double> bollUpperOf(const QList<KlineBar>& bars, int n, double k) {
    if (n <= 0 || bars.size() < n) return std::nullopt;
    const BollLines lines = boll(tailCloses(bars, n), n, k);
    return finite(lines.upper.back());
}

QList<StrategyLevel> strategyLevelsFor(const std::optional<StrategySpec>& spec, const QList<KlineBar>& bars) {
    QList<StrategyLevel> levels;
    if (!spec || bars.isEmpty()) return levels;

    const EntryRule entry = spec->entryRuleKind();
    const std::optional<int> n = intParam(spec->entryParam("n"));
    // The count is tested here because the label prints it; without one no branch applies and no
    // entry level is added.
    if (entry == EntryRule::donchianHighBreak && n) {
        addLevel(levels, highestHighOf(bars, n), QStringLiteral("前%1根高").arg(*n) + kDot + QStringLiteral("突破进场"));
    } else if (entry == EntryRule::high60Vol && n) {
        addLevel(levels, highestHighOf(bars, n), QStringLiteral("前%1根高").arg(*n) + kDot + QStringLiteral("放量突破"));
    } else if (entry == EntryRule::sperandeoReversal) {
        // Needs no test of "swing": an absent or unusable count gives an empty tail, so no price,
        // and addLevel() ignores it.
        addLevel(levels, highestHighOf(bars, intParam(spec->entryParam("swing"))), QStringLiteral("前高") + kDot + QStringLiteral("反抽不过"));
    } else if (entry == EntryRule::bollBreakUpper) {
        const std::optional<double> k = spec->entryParam("k");
        if (n && k) addLevel(levels, bollUpperOf(bars, *n, *k), QStringLiteral("上轨") + kDot + QStringLiteral("突破进场"));
    }

    // The exit is handled on its own, so it can add a level even when the entry gave none.
    const ExitRule exit = spec->exitRuleKind();
    const std::optional<int> exitN = intParam(spec->exitParam("n"));
    if (exit == ExitRule::donchianLowBreak && exitN) {
        addLevel(levels, lowestLowOf(bars, exitN), QStringLiteral("前%1根低").arg(*exitN) + kDot + QStringLiteral("止损"));
    } else if (exit == ExitRule::swingLowBreak) {
        addLevel(levels, lowestLowOf(bars, intParam(spec->exitParam("swing"))), QStringLiteral("前低") + kDot + QStringLiteral("跌破离场"));
    } else if (exit == ExitRule::bollMidBreak && exitN && *exitN >= 60) {
        addLevel(levels, movingAvgOf(bars, *exitN), QStringLiteral("中轨") + kDot + QStringLiteral("跌破离场"));
    } else if (exit == ExitRule::maBreak) {
        const std::optional<int> ma = intParam(spec->exitParam("ma"));
        if (ma && *ma >= 60) {
            // A window of 250 has a name of its own; others are labelled by their length, as in
            // "MA60".
            const QString head = *ma == 250 ? QStringLiteral("年线") : QStringLiteral("MA%1").arg(*ma);
            addLevel(levels, movingAvgOf(bars, *ma), head + kDot + QStringLiteral("跌破离场"));
        }
    }
    return levels;
}

}  // namespace vl
