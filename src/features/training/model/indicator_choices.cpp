/*
 * Works out which indicator periods fit a warm-up length and forces chosen parameters into that
 * set. Each indicator has a fixed table and a rule for the bars a choice needs; forWarmup()
 * filters the tables by these rules, and clamp() replaces whatever is not in the filtered lists.
 * The first entry of a table is its fallback in both steps, so the order of entries matters.
 */
#include "features/training/model/indicator_choices.h"

#include <QHash>
#include <cmath>

namespace vl {

namespace {

const QList<std::array<int, 3>> kAverages{{5, 10, 20}, {5, 10, 30}, {10, 20, 60}, {5, 13, 34}, {20, 60, 250}};
const QList<int> kBoll{20, 26, 40};
const QList<std::array<int, 2>> kRsi{{6, 12}, {6, 14}, {12, 21}};
const QList<int> kKdj{9, 14, 19};
const QList<int> kAtr{14, 20};
const QList<int> kCci{14, 20, 30};
const QList<int> kWr{6, 10, 14};
const QList<std::array<int, 3>> kBias{{6, 12, 24}, {5, 10, 20}, {12, 24, 36}};
const QList<std::array<int, 3>> kMacd{{12, 26, 9}, {5, 34, 5}, {19, 39, 9}};

int ceilNeed(double bars) { return bars <= 0 ? 0 : static_cast<int>(std::ceil(bars)); }

// With 25 warm-up bars the averages keep only {5, 10, 20}, as the others need 30 or more. With 10
// bars none fits and the first is kept anyway, so a result is never empty, provided the table is
// not.
template <class T, class Need>
QList<T> keep(const QList<T>& choices, Need need, int warmupBars) {
    QList<T> out;
    for (const T& choice : choices)
        if (need(choice) <= warmupBars) out.push_back(choice);
    if (out.isEmpty()) out.push_back(choices.first());
    return out;
}

// The whole choice must match: {5, 10, 21} is not mended in its last number but becomes the first
// allowed triple. The list must not be empty.
template <class T>
T firstOf(const QList<T>& allowed, const T& value) {
    return allowed.contains(value) ? value : allowed.first();
}

template <class T>
size_t hashList(const QList<T>& list, size_t seed) {
    for (const T& item : list) {
        if constexpr (std::is_same_v<T, int>)
            seed = qHashMulti(seed, item);
        else
            for (int v : item) seed = qHashMulti(seed, v);
    }
    return seed;
}

}  // namespace

// Takes the last period as the longest, so tables using this rule must list their periods in
// ascending order.
int neededForTriple(const std::array<int, 3>& periods) { return std::max(periods[2], 0); }
int neededForMaxPeriod(int period) { return std::max(period, 0); }
// Period 14 needs 49 bars, and 21 needs 73.5, rounded up to 74.
int neededForRsi(int period) { return ceilNeed(period * 3.5); }
// Uses the second and third numbers only: {5, 34, 5} gives 39 * 2.2 = 85.8, so 86 bars.
int neededForMacd(const std::array<int, 3>& macd) { return ceilNeed((macd[1] + macd[2]) * 2.2); }

VlIndicatorChoices VlIndicatorChoices::forWarmup(int warmupBars) {
    VlIndicatorChoices c;
    c.warmupBars = warmupBars;
    c.ma = keep(kAverages, neededForTriple, warmupBars);
    c.ema = keep(kAverages, neededForTriple, warmupBars);
    c.boll = keep(kBoll, neededForMaxPeriod, warmupBars);
    // The second period is the longer in each pair, so it decides: {6, 12} needs 42 bars.
    c.rsi = keep(kRsi, [](const std::array<int, 2>& r) { return neededForRsi(r[1]); }, warmupBars);
    c.kdj = keep(kKdj, neededForMaxPeriod, warmupBars);
    // These periods follow the RSI rule, not the plain period: 14 needs 49 bars, 20 needs 70.
    c.atr = keep(kAtr, neededForRsi, warmupBars);
    c.cci = keep(kCci, neededForMaxPeriod, warmupBars);
    c.wr = keep(kWr, neededForMaxPeriod, warmupBars);
    c.bias = keep(kBias, neededForTriple, warmupBars);
    c.macd = keep(kMacd, neededForMacd, warmupBars);
    return c;
}

VlIndicatorParams VlIndicatorChoices::clamp(const VlIndicatorParams& p) const {
    // Starting from a copy lets anything not assigned below pass through unchanged. The lists must
    // have been filled by forWarmup(), since a default-built object has empty ones.
    VlIndicatorParams out = p;
    out.ma = firstOf(ma, p.ma);
    out.ema = firstOf(ema, p.ema);
    out.boll = firstOf(boll, p.boll);
    out.rsi = firstOf(rsi, p.rsi);
    out.kdj = firstOf(kdj, p.kdj);
    out.atr = firstOf(atr, p.atr);
    out.cci = firstOf(cci, p.cci);
    out.wr = firstOf(wr, p.wr);
    out.bias = firstOf(bias, p.bias);
    out.macd = firstOf(macd, p.macd);
    return out;
}

// Covers the same fields as the defaulted equality, so equal objects hash alike. Each step feeds
// its result on as the next seed.
size_t qHash(const VlIndicatorChoices& c, size_t seed) {
    seed = qHashMulti(seed, c.warmupBars);
    seed = hashList(c.ma, seed);
    seed = hashList(c.ema, seed);
    seed = hashList(c.boll, seed);
    seed = hashList(c.rsi, seed);
    seed = hashList(c.kdj, seed);
    seed = hashList(c.atr, seed);
    seed = hashList(c.cci, seed);
    seed = hashList(c.wr, seed);
    seed = hashList(c.bias, seed);
    return hashList(c.macd, seed);
}

}  // namespace vl
