#include "kline/engine/indicators.h"

namespace vl {

namespace {

// Runs `rowValue(row)` over every row into one list, written in place (no per-row growth checks).
template <class Result = double, class RowValue>
std::vector<Result> eachRow(std::size_t rows, RowValue rowValue) {
    std::vector<Result> out(rows);
    Result* o = out.data();
    for (std::size_t row = 0; row < rows; ++row) o[row] = rowValue(row);
    return out;
}

}  // namespace

Series movingAverage(SeriesView values, int period) {
    Series out(values.size());
    steps::MovingAverageStep(period).run(values,
                                         [&out](std::size_t row, double average) { out[row] = average; });
    return out;
}

Series exponentialMovingAverage(SeriesView values, int period) {
    steps::ExponentialAverageStep step(period);
    return eachRow(values.size(), [&](std::size_t row) { return step.next(values[row]); });
}

BollLines boll(SeriesView values, int period, double multiplier) {
    BollLines lines{Series(values.size()), Series(values.size()), Series(values.size())};
    steps::BollStep(period, multiplier).run(values, [&lines](std::size_t row, const steps::BollRow& r) {
        lines.lower[row] = r.lower;
        lines.middle[row] = r.middle;
        lines.upper[row] = r.upper;
    });
    return lines;
}

MacdLines macd(SeriesView values, int fastPeriod, int slowPeriod, int signalPeriod) {
    steps::MacdStep step(fastPeriod, slowPeriod, signalPeriod);
    MacdLines lines{Series(values.size()), Series(values.size()), Series(values.size())};
    for (std::size_t row = 0; row < values.size(); ++row) {
        const steps::MacdRow r = step.next(values[row]);
        lines.dea[row] = r.dea;
        lines.dif[row] = r.dif;
        lines.hist[row] = r.hist;
    }
    return lines;
}

KdjLines kdj(SeriesView highs, SeriesView lows, SeriesView closes, int period) {
    steps::KdjStep step(period);
    KdjLines lines{Series(closes.size()), Series(closes.size()), Series(closes.size())};
    for (std::size_t row = 0; row < closes.size(); ++row) {
        const steps::KdjRow r = step.next(highs, lows, closes, row);
        lines.d[row] = r.d;
        lines.j[row] = r.j;
        lines.k[row] = r.k;
    }
    return lines;
}

Series rsi(SeriesView closes, int period) {
    steps::RsiStep step(period);
    return eachRow(closes.size(), [&](std::size_t row) { return step.next(closes, row); });
}

std::vector<SarPoint> parabolicSar(SeriesView highs, SeriesView lows) {
    steps::ParabolicSarStep step;
    return eachRow<SarPoint>(highs.size(), [&](std::size_t row) { return step.next(highs, lows, row); });
}

// Row 0 apart, so the rest runs several rows at a time.
Series trueRange(SeriesView highs, SeriesView lows, SeriesView closes) {
    Series out(highs.size());
    if (out.empty()) return out;
    out[0] = steps::trueRangeAt(highs, lows, closes, 0);
    for (std::size_t row = 1; row < out.size(); ++row)
        out[row] = steps::trueRangeAfter(highs[row], lows[row], closes[row - 1]);
    return out;
}

Series atr(SeriesView highs, SeriesView lows, SeriesView closes, int period) {
    steps::AtrStep step(period);
    return eachRow(closes.size(), [&](std::size_t row) { return step.next(highs, lows, closes, row); });
}

// The same windows as the step's, read from one list of every typical price and taken many at a time.
Series cci(SeriesView highs, SeriesView lows, SeriesView closes, int period) {
    const steps::CciWindow window(period);
    const std::size_t n = window.size();
    if (n == 0 || closes.size() < n) return Series(closes.size(), steps::kNaN);
    const Series typical = eachRow(
        closes.size(), [&](std::size_t row) { return steps::typicalPriceAt(highs, lows, closes, row); });
    Series out = movingAverage(typical, period);
    window.of(typical.data(), out.data() + n - 1, closes.size() + 1 - n, out.data() + n - 1);
    steps::EqualRun equal;
    for (std::size_t row = 0; row < out.size(); ++row)
        if (equal.next(typical, row) >= n) out[row] = 0;
    return out;
}

Series bias(SeriesView closes, int period) {
    Series out(closes.size());
    steps::MovingAverageStep(period).run(closes, [&](std::size_t row, double average) {
        out[row] = steps::BiasStep::ofAverage(closes[row], average);
    });
    return out;
}

Series williamsR(SeriesView highs, SeriesView lows, SeriesView closes, int period) {
    steps::WilliamsRStep step(period);
    return eachRow(closes.size(), [&](std::size_t row) { return step.next(highs, lows, closes, row); });
}

Series averagePrice(SeriesView closes, SeriesView volumes, int start) {
    steps::AveragePriceStep step(start);
    return eachRow(closes.size(), [&](std::size_t row) { return step.next(closes, volumes, row); });
}

}  // namespace vl
