/*
 * Feeds whole price series, oldest row first, through the calculators in `steps` and collects one
 * result per input row. A calculator can carry state from row to row, so each function builds a
 * fresh one and visits the rows once, in ascending order. Single-list results can be built
 * straight from those calls through `eachRow`, while results with several lists, or with a
 * calculator that runs the whole series itself, write into lists sized beforehand.
 */
#include "kline/engine/indicators.h"

#include <iterator>
#include <type_traits>

namespace vl {

namespace {

// Counts rows 0, 1, 2, … and reads as `rowValue(row)` of the row it stands at. A list built from a range
// of these is written once, in row order, with no pass that first fills it with zeros.
template <class RowValue>
class RowIterator {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::invoke_result_t<RowValue&, std::size_t>;
    using difference_type = std::ptrdiff_t;
    using pointer = const value_type*;
    using reference = value_type;

    // Keeps a bare pointer to the callable, which must outlive every iterator made from it.
    RowIterator(RowValue* rowValue, std::size_t row) : _rowValue(rowValue), _row(row) {}

    // Calls the function on each read and caches nothing. With a stateful step behind it, reading
    // a row twice or out of order would change the later results.
    value_type operator*() const { return (*_rowValue)(_row); }
    RowIterator& operator++() {
        ++_row;
        return *this;
    }
    RowIterator operator++(int) {
        RowIterator before = *this;
        ++_row;
        return before;
    }
    RowIterator& operator--() {
        --_row;
        return *this;
    }
    // A negative count wraps when cast to unsigned, and the addition wraps back: row 5 with -2
    // gives 3.
    RowIterator& operator+=(difference_type rows) {
        _row += std::size_t(rows);
        return *this;
    }
    // `std::vector` uses this difference to size its storage before it reads any row. The unsigned
    // subtraction wraps, and the cast restores the sign: row 0 minus row 3 is -3.
    difference_type operator-(const RowIterator& other) const { return difference_type(_row - other._row); }
    bool operator==(const RowIterator& other) const { return _row == other._row; }

private:
    RowValue* _rowValue;
    std::size_t _row;
};

// Runs `rowValue(row)` over every row, in order, into one list.
template <class RowValue>
auto eachRow(std::size_t rows, RowValue rowValue) {
    using Result = std::invoke_result_t<RowValue&, std::size_t>;
    // `rowValue` is this function's own copy and lives until the list is built. The lambdas passed
    // in capture their step by reference, so the copy still advances the caller's step.
    return std::vector<Result>(RowIterator(&rowValue, 0), RowIterator(&rowValue, rows));
}

}  // namespace

Series movingAverage(SeriesView values, int period) {
    // Starts as zeros, so a row without an average reads NaN only when the callback is handed NaN
    // for it.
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
    // The three buffers go in as lower, middle, upper, and each has room for one entry per value.
    steps::BollStep(period, multiplier).run(values, lines.lower.data(), lines.middle.data(), lines.upper.data());
    return lines;
}

MacdLines macd(SeriesView values, int fastPeriod, int slowPeriod, int signalPeriod) {
    steps::MacdStep step(fastPeriod, slowPeriod, signalPeriod);
    MacdLines lines{Series(values.size()), Series(values.size()), Series(values.size())};
    for (std::size_t row = 0; row < values.size(); ++row) {
        // One call yields all three values of the row; calling once per list would advance the
        // step three times.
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
    // The row count comes from `closes`, so `highs` and `lows` must be at least as long.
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
    // Here `highs` sets the row count, and `lows` must have an entry for each of those rows.
    return eachRow(highs.size(), [&](std::size_t row) { return step.next(highs, lows, row); });
}

// Row 0 apart, so that the rest is one loop without branches.
Series trueRange(SeriesView highs, SeriesView lows, SeriesView closes) {
    Series out;
    // Without this return, `highs[0]` would read past the end and the range from row 1 to row 0
    // would run backwards.
    if (highs.empty()) return out;
    out.reserve(highs.size());
    out.push_back(highs[0] - lows[0]);
    const auto after = [&](std::size_t row) { return steps::trueRangeAfter(highs[row], lows[row], closes[row - 1]); };
    // Rows 1 to the end each look back one close. With 4 bars this adds 3 entries to the one
    // already there, within the reserved space.
    out.insert(out.end(), RowIterator(&after, 1), RowIterator(&after, highs.size()));
    return out;
}

Series atr(SeriesView highs, SeriesView lows, SeriesView closes, int period) {
    steps::AtrStep step(period);
    return eachRow(closes.size(), [&](std::size_t row) { return step.next(highs, lows, closes, row); });
}

// The same windows as the step's, read from one list of every typical price.
Series cci(SeriesView highs, SeriesView lows, SeriesView closes, int period) {
    steps::CciRun run(period);
    const std::size_t rows = closes.size();
    // With fewer rows than one window no entry can be defined, so a window of 14 over 10 rows
    // gives 10 NaN.
    if (run.size() == 0 || rows < run.size()) return Series(rows, steps::kNaN);
    const Series typical =
        eachRow(rows, [&](std::size_t row) { return steps::typicalPriceAt(highs, lows, closes, row); });
    // The view ends at the current row, so row 2 sees prices 0 to 2 and never a later one.
    return eachRow(rows, [&](std::size_t row) { return run.next(SeriesView(typical).first(row + 1), row); });
}

Series bias(SeriesView closes, int period) {
    Series out(closes.size());
    // The average arrives with its row number, which pairs it with the close of the same row
    // without a second list for the averages.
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
