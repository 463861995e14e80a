#include "kline/engine/indicators.h"

namespace vl {

namespace {

// Runs `rowValue(row)` over every row into one list allocated once.
template <class Result, class RowValue>
std::vector<Result> eachRow(std::size_t rows, RowValue rowValue) {
    std::vector<Result> out;
    out.reserve(rows);
    for (std::size_t row = 0; row < rows; ++row) out.push_back(rowValue(row));
    return out;
}

}  // namespace

Series movingAverage(SeriesView values, int period) {
    steps::MovingAverageStep step(period);
    return eachRow<double>(values.size(), [&](std::size_t row) { return step.next(values, row); });
}

Series exponentialMovingAverage(SeriesView values, int period) {
    steps::ExponentialAverageStep step(period);
    return eachRow<double>(values.size(), [&](std::size_t row) { return step.next(values[row]); });
}

BollLines boll(SeriesView values, int period, double multiplier) {
    steps::BollStep step(period, multiplier);
    BollLines lines;
    lines.lower.reserve(values.size());
    lines.middle.reserve(values.size());
    lines.upper.reserve(values.size());
    for (std::size_t row = 0; row < values.size(); ++row) {
        const steps::BollRow r = step.next(values, row);
        lines.lower.push_back(r.lower);
        lines.middle.push_back(r.middle);
        lines.upper.push_back(r.upper);
    }
    return lines;
}

MacdLines macd(SeriesView values, int fastPeriod, int slowPeriod, int signalPeriod) {
    steps::MacdStep step(fastPeriod, slowPeriod, signalPeriod);
    MacdLines lines;
    lines.dea.reserve(values.size());
    lines.dif.reserve(values.size());
    lines.hist.reserve(values.size());
    for (double value : values) {
        const steps::MacdRow r = step.next(value);
        lines.dea.push_back(r.dea);
        lines.dif.push_back(r.dif);
        lines.hist.push_back(r.hist);
    }
    return lines;
}

KdjLines kdj(SeriesView highs, SeriesView lows, SeriesView closes, int period) {
    steps::KdjStep step(period);
    KdjLines lines;
    lines.d.reserve(closes.size());
    lines.j.reserve(closes.size());
    lines.k.reserve(closes.size());
    for (std::size_t row = 0; row < closes.size(); ++row) {
        const steps::KdjRow r = step.next(highs, lows, closes, row);
        lines.d.push_back(r.d);
        lines.j.push_back(r.j);
        lines.k.push_back(r.k);
    }
    return lines;
}

Series rsi(SeriesView closes, int period) {
    steps::RsiStep step(period);
    return eachRow<double>(closes.size(), [&](std::size_t row) { return step.next(closes, row); });
}

std::vector<SarPoint> parabolicSar(SeriesView highs, SeriesView lows) {
    steps::ParabolicSarStep step;
    return eachRow<SarPoint>(highs.size(), [&](std::size_t row) { return step.next(highs, lows, row); });
}

Series trueRange(SeriesView highs, SeriesView lows, SeriesView closes) {
    return eachRow<double>(highs.size(),
                           [&](std::size_t row) { return steps::trueRangeAt(highs, lows, closes, row); });
}

Series atr(SeriesView highs, SeriesView lows, SeriesView closes, int period) {
    steps::AtrStep step(period);
    return eachRow<double>(closes.size(), [&](std::size_t row) { return step.next(highs, lows, closes, row); });
}

Series cci(SeriesView highs, SeriesView lows, SeriesView closes, int period) {
    steps::CciStep step(period);
    return eachRow<double>(closes.size(), [&](std::size_t row) { return step.next(highs, lows, closes, row); });
}

Series bias(SeriesView closes, int period) {
    steps::BiasStep step(period);
    return eachRow<double>(closes.size(), [&](std::size_t row) { return step.next(closes, row); });
}

Series williamsR(SeriesView highs, SeriesView lows, SeriesView closes, int period) {
    const steps::WilliamsRStep step(period);
    return eachRow<double>(closes.size(), [&](std::size_t row) { return step.next(highs, lows, closes, row); });
}

Series averagePrice(SeriesView closes, SeriesView volumes, int start) {
    steps::AveragePriceStep step(start);
    return eachRow<double>(closes.size(), [&](std::size_t row) { return step.next(closes, volumes, row); });
}

}  // namespace vl
