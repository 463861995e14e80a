#pragma once
// The technical indicators of the chart as pure functions over series of reals, oldest first. Every
// result has one entry per input row; an entry without a value is NaN; an empty input gives empty
// results; a period of 0 or less gives an all-NaN result.

#include <span>
#include <vector>

#include "kline/engine/indicator_steps.h"

namespace vl {

using Series = std::vector<double>;
using SeriesView = std::span<const double>;
using SarPoint = steps::SarPoint;

struct BollLines {
    Series lower;
    Series middle;
    Series upper;
};

struct MacdLines {
    Series dea;
    Series dif;
    Series hist;
};

struct KdjLines {
    Series d;
    Series j;
    Series k;
};

// First defined entry n−1.
Series movingAverage(SeriesView values, int period);
// Seeded with the first value; every entry is defined.
Series exponentialMovingAverage(SeriesView values, int period);
// Middle is the moving average; the bands lie `multiplier` population deviations above and below.
BollLines boll(SeriesView values, int period, double multiplier = 2);
// hist = (dif − dea) × 2; entry 0 is 0 in all three.
MacdLines macd(SeriesView values, int fastPeriod, int slowPeriod, int signalPeriod);
KdjLines kdj(SeriesView highs, SeriesView lows, SeriesView closes, int period);
// First defined entry n.
Series rsi(SeriesView closes, int period);
// First defined entry 4; earlier entries are (rising, NaN).
std::vector<SarPoint> parabolicSar(SeriesView highs, SeriesView lows);
Series trueRange(SeriesView highs, SeriesView lows, SeriesView closes);
Series atr(SeriesView highs, SeriesView lows, SeriesView closes, int period);
Series cci(SeriesView highs, SeriesView lows, SeriesView closes, int period);
Series bias(SeriesView closes, int period);
Series williamsR(SeriesView highs, SeriesView lows, SeriesView closes, int period);
// Running volume-weighted average price from row `start` (clamped to the rows).
Series averagePrice(SeriesView closes, SeriesView volumes, int start);

}  // namespace vl
