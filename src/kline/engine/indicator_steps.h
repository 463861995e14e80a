#pragma once
// The indicators as steps: each step computes one row from the rows before it and the state it
// carries. The list functions of indicators.h run a step over every row; the data source keeps the
// steps alive so that a revealed bar extends every indicator by one row and gets exactly the value a
// full recomputation would give (same operations in the same order).
//
// A step is called with row = 0, 1, 2, … in order; the input spans hold at least row + 1 entries.
// Steps are defined here, inline, so a list function compiles to one tight loop per indicator.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <span>
#include <vector>

namespace vl::steps {

// Below this magnitude a divisor counts as zero.
inline constexpr double kZero = 1e-12;
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using Values = std::span<const double>;

// True when the window of n rows ending at `row` lies inside the rows.
inline bool windowReady(int n, std::size_t row) { return n > 0 && row + 1 >= static_cast<std::size_t>(n); }

inline std::size_t windowStart(int n, std::size_t row) { return row + 1 - static_cast<std::size_t>(n); }

// `warmRow(row)` over the first n + 1 rows (every row for a period of 0 or less), `steadyRow(row)`
// over the rest: the steady rows then run through one loop without per-row checks.
template <class Warm, class Steady>
void runRows(std::size_t rows, int period, Warm warmRow, Steady steadyRow) {
    const std::size_t warm = period > 0 ? std::min(rows, static_cast<std::size_t>(period) + 1) : rows;
    std::size_t row = 0;
    for (; row < warm; ++row) warmRow(row);
    for (; row < rows; ++row) steadyRow(row);
}

// How many values in a row, up to this one, are equal: a window of n equal values is flat, which
// running sums need not show exactly.
class EqualRun {
public:
    std::size_t next(Values values, std::size_t row) {
        _run = row > 0 && values[row] == values[row - 1] ? _run + 1 : 1;
        return _run;
    }

private:
    std::size_t _run = 0;
};

// The highest value of rows from … to, starting from the first; only a strictly higher value replaces
// it, so an equal or a NaN value never does.
inline double highestOf(Values values, std::size_t from, std::size_t to) {
    double best = values[from];
    for (std::size_t i = from + 1; i <= to; ++i)
        if (values[i] > best) best = values[i];
    return best;
}

inline double lowestOf(Values values, std::size_t from, std::size_t to) {
    double best = values[from];
    for (std::size_t i = from + 1; i <= to; ++i)
        if (values[i] < best) best = values[i];
    return best;
}

// The highest (Beats = std::greater) or lowest (std::less) value of the window of n rows ending at
// each row, in O(1) a row without branches on the values. The rows fall into blocks of n, so a window
// is the tail of one block and the head of the next: its extreme is that of the earlier block's tail
// (kept for every start row when a block closes) against the running extreme of the current block.
// Gives exactly what highestOf / lowestOf give over the same window: the earliest of equal extremes,
// NaN values skipped, and NaN when the window's first value is NaN.
template <class Beats>
class WindowExtreme {
public:
    explicit WindowExtreme(int period)
        : _n(period > 0 ? static_cast<std::size_t>(period) : 0), _tails(_n + 1, kNone) {}

    // The extreme of the window ending at `row` (of the rows so far while they are fewer than n).
    double next(Values values, std::size_t row) {
        if (_n == 0) return kNaN;
        _head = pick(_head, values[row]);
        const double extreme = pick(_tails[_inBlock + 1], _head);
        const std::size_t from = row + 1 >= _n ? row + 1 - _n : 0;
        if (++_inBlock == _n) closeBlock(values, row);
        return std::isnan(values[from]) ? kNaN : extreme;
    }

private:
    // Beaten by every value: the extreme of no values. A NaN never beats anything, so it is skipped.
    static constexpr double kNone = Beats{}(0.0, 1.0) ? std::numeric_limits<double>::infinity()
                                                      : -std::numeric_limits<double>::infinity();

    // The earlier of two candidates unless the later one beats it (one min or max instruction).
    static double pick(double earlier, double later) { return Beats{}(later, earlier) ? later : earlier; }

    void closeBlock(Values values, std::size_t last) {
        const std::size_t first = last + 1 - _n;
        double tail = kNone;
        for (std::size_t i = _n; i-- > 0;) _tails[i] = tail = pick(values[first + i], tail);
        _head = kNone;
        _inBlock = 0;
    }

    std::size_t _n;
    std::vector<double> _tails;  // [i]: extreme of the last closed block from its row i on; [n] none
    double _head = kNone;        // extreme of the current block so far
    std::size_t _inBlock = 0;    // rows of the current block so far
};

using WindowHighest = WindowExtreme<std::greater<double>>;
using WindowLowest = WindowExtreme<std::less<double>>;

// Simple moving average over running sums carried from row to row (never re-summed per window).
// Two sums run side by side, each advanced by two rows at a time, so consecutive rows do not wait
// on each other's addition.
class MovingAverageStep {
public:
    explicit MovingAverageStep(int period) : _n(period), _perRow(1.0 / period) {}

    double next(Values values, std::size_t row) {
        if (_n <= 0) return kNaN;
        const auto n = static_cast<std::size_t>(_n);
        double sum;
        if (row < n) sum = _sum + values[row];
        else if (row == n) sum = _sum + (values[row] - values[0]);
        else sum = steadySum(values, row);
        _sumBefore = _sum;
        _sum = sum;
        return row + 1 >= n ? sum * _perRow : kNaN;
    }

    // next() over every row of `values` from the first, handing each row's average to
    // `take(row, average)`. Past the first window the rows run through one loop without checks.
    template <class Take>
    void run(Values values, Take take) {
        runRows(
            values.size(), _n, [&](std::size_t row) { take(row, next(values, row)); },
            [&](std::size_t row) { take(row, steadyNext(values, row)); });
    }

    // next() for a row past the first n + 1, without the checks.
    double steadyNext(Values values, std::size_t row) {
        const double sum = steadySum(values, row);
        _sumBefore = _sum;
        _sum = sum;
        return sum * _perRow;
    }

private:
    double steadySum(Values values, std::size_t row) const {
        const auto n = static_cast<std::size_t>(_n);
        return _sumBefore + ((values[row] - values[row - n]) + (values[row - 1] - values[row - 1 - n]));
    }

    int _n;
    double _perRow;
    double _sum = 0;        // of the window ending at the previous row
    double _sumBefore = 0;  // of the window ending the row before that
};

// Exponential average seeded with the first value itself; defined from row 0. From row 2 on each
// value is taken from the one two rows back, e = a·v + a·b·v' + b²·e'' (b = 1 − a), so consecutive
// rows do not wait on each other.
class ExponentialAverageStep {
public:
    explicit ExponentialAverageStep(int period)
        : _n(period), _a(2.0 / (period + 1)), _b(1 - _a), _ab(_a * _b), _bb(_b * _b) {}

    double next(double value) {
        if (_n <= 0) return kNaN;
        double e;
        if (_rows == 0) e = value;
        else if (_rows == 1) e = value * _a + _last * _b;
        else e = (value * _a + _lastValue * _ab) + _beforeLast * _bb;
        _rows = _rows < 2 ? _rows + 1 : 2;
        _beforeLast = _last;
        _last = e;
        _lastValue = value;
        return e;
    }

private:
    int _n;
    double _a, _b, _ab, _bb;
    int _rows = 0;  // seen so far, counting up to 2
    double _last = kNaN;
    double _beforeLast = kNaN;
    double _lastValue = kNaN;
};

struct BollRow {
    double lower = kNaN;
    double middle = kNaN;
    double upper = kNaN;
};

// Bollinger bands. The deviation comes from running sums of each value's distance to an anchor, a
// value of the window itself: distances stay small even at high prices, where sums of the values'
// squares would lose the deviation. Every n rows (and after a NaN) the anchor moves to the newest
// value and the sums are taken afresh over the window, so rounding never piles up. A window whose n
// values are all equal has a deviation of exactly 0.
class BollStep {
public:
    BollStep(int period, double multiplier) : _n(period), _k(multiplier), _perRow(1.0 / period), _middle(period) {}

    BollRow next(Values values, std::size_t row) {
        const double middle = _middle.next(values, row);
        if (_n <= 0) return {};
        _run = _equal.next(values, row);
        advance(values, row, row >= static_cast<std::size_t>(_n));
        if (row + 1 < static_cast<std::size_t>(_n)) return {};
        return bands(middle);
    }

    // next() over every row of `values` from the first, handing each row to `take(row, bands)`. Past
    // the first window the rows run through one loop without checks.
    template <class Take>
    void run(Values values, Take take) {
        runRows(
            values.size(), _n, [&](std::size_t row) { take(row, next(values, row)); },
            [&](std::size_t row) {
                const double middle = _middle.steadyNext(values, row);
                _run = _equal.next(values, row);
                advance(values, row, true);
                take(row, bands(middle));
            });
    }

private:
    // The sums over the window ending at `row`; `full`: a row left the window.
    void advance(Values values, std::size_t row, bool full) {
        if (_untilAnchor == 0 || !std::isfinite(_squares)) {
            reanchor(values, row);
            _untilAnchor = static_cast<std::size_t>(_n);
        } else {
            const double in = values[row] - _anchor;
            const double out = full ? values[row - static_cast<std::size_t>(_n)] - _anchor : 0;
            _sum += in - out;
            _squares += in * in - out * out;
        }
        --_untilAnchor;
    }

    BollRow bands(double middle) const {
        const bool flat = _run >= static_cast<std::size_t>(_n);
        const double variance = flat ? 0 : std::max((_squares - _sum * _sum * _perRow) * _perRow, 0.0);
        const double sd = std::sqrt(variance);
        return {middle - _k * sd, middle, middle + _k * sd};
    }

    void reanchor(Values values, std::size_t row) {
        _anchor = values[row];
        _sum = 0;
        _squares = 0;
        const std::size_t from = row + 1 >= std::size_t(_n) ? windowStart(_n, row) : 0;
        for (std::size_t i = from; i <= row; ++i) {
            const double d = values[i] - _anchor;
            _sum += d;
            _squares += d * d;
        }
    }

    int _n;
    double _k;
    double _perRow;
    MovingAverageStep _middle;
    EqualRun _equal;
    double _anchor = 0;
    double _sum = 0;               // of distances to the anchor over the window
    double _squares = 0;           // of squared distances
    std::size_t _run = 0;          // equal values in a row up to this one
    std::size_t _untilAnchor = 0;  // rows until the anchor moves again
};

struct MacdRow {
    double dea = kNaN;
    double dif = kNaN;
    double hist = kNaN;
};

class MacdStep {
public:
    MacdStep(int fast, int slow, int signal)
        : _valid(fast > 0 && slow > 0 && signal > 0), _fast(fast), _slow(slow), _beta(2.0 / (signal + 1)) {}

    MacdRow next(double value) {
        const double fast = _fast.next(value);
        const double slow = _slow.next(value);
        const bool first = _first;
        _first = false;
        if (!_valid || std::isnan(fast) || std::isnan(slow)) {
            _lastDea = kNaN;
            return {};
        }
        const double dif = fast - slow;
        const double dea = (first || std::isnan(_lastDea)) ? dif : dif * _beta + _lastDea * (1 - _beta);
        _lastDea = dea;
        return {dea, dif, (dif - dea) * 2};
    }

private:
    bool _valid;
    ExponentialAverageStep _fast;
    ExponentialAverageStep _slow;
    double _beta;
    double _lastDea = kNaN;
    bool _first = true;
};

struct KdjRow {
    double d = kNaN;
    double j = kNaN;
    double k = kNaN;
};

// K and D start at 50; a flat window leaves K unchanged.
class KdjStep {
    static constexpr double kThird = 1.0 / 3;

public:
    explicit KdjStep(int period) : _n(period), _highest(period), _lowest(period) {}

    KdjRow next(Values highs, Values lows, Values closes, std::size_t row) {
        const double highest = _highest.next(highs, row);
        const double lowest = _lowest.next(lows, row);
        if (!windowReady(_n, row)) return {};
        const double range = highest - lowest;
        const double rsv = std::abs(range) < kZero ? _k : (closes[row] - lowest) / range * 100;
        _k = (2 * _k + rsv) * kThird;
        _d = (2 * _d + _k) * kThird;
        return {_d, 3 * _k - 2 * _d, _k};
    }

private:
    int _n;
    WindowHighest _highest;
    WindowLowest _lowest;
    double _k = 50;
    double _d = 50;
};

// Relative strength with Wilder smoothing; defined from row n.
class RsiStep {
public:
    explicit RsiStep(int period) : _n(period), _keep(double(period - 1) / period), _add(1.0 / period) {}

    double next(Values closes, std::size_t row) {
        if (_n <= 0 || row == 0) return kNaN;
        const auto n = static_cast<std::size_t>(_n);
        const double change = closes[row] - closes[row - 1];
        if (row <= n) {
            if (change >= 0) _gains += change;
            else if (change < 0) _losses += -change;
            if (row < n) return kNaN;
            _avgGain = _gains / _n;
            _avgLoss = _losses / _n;
            return strength();
        }
        const double gain = change > 0 ? change : 0;
        const double loss = change < 0 ? -change : 0;
        _avgLoss = _avgLoss * _keep + loss * _add;
        _avgGain = _avgGain * _keep + gain * _add;
        return strength();
    }

private:
    // 100 − 100 / (gain / loss + 1), written with one division.
    double strength() const { return _avgLoss < kZero ? 100 : 100 * _avgGain / (_avgGain + _avgLoss); }

    int _n;
    double _keep;  // Wilder smoothing: (n − 1) / n of the old average
    double _add;   // and 1 / n of the new value
    double _gains = 0;
    double _losses = 0;
    double _avgGain = 0;
    double _avgLoss = 0;
};

struct SarPoint {
    bool rising = true;
    double value = kNaN;

    bool operator==(const SarPoint& other) const = default;
};

// Wilder's stop and reverse: acceleration 0.02 at start, 0.02 a step, 0.2 at most; defined from row 4.
class ParabolicSarStep {
public:
    SarPoint next(Values highs, Values lows, std::size_t row) {
        if (row < 4) return {};
        if (row == 4) {
            start(highs, lows);
            return {_rising, _sar};
        }
        _sar = _sar * (1 - _acceleration) + _acceleration * _extreme;
        if (_rising) _sar = std::min({_sar, lows[row - 1], lows[row - 2]});
        else _sar = std::max({_sar, highs[row - 1], highs[row - 2]});
        if (_rising ? lows[row] < _sar : highs[row] > _sar) return reverse(_rising ? lows[row] : highs[row]);
        const SarPoint point{_rising, _sar};
        if (_rising ? highs[row] > _extreme : lows[row] < _extreme) {
            _extreme = _rising ? highs[row] : lows[row];
            _acceleration = std::min(_acceleration + kStep, kMaxAcceleration);
        }
        return point;
    }

private:
    static constexpr double kStep = 0.02;
    static constexpr double kMaxAcceleration = 0.2;

    void start(Values highs, Values lows) {
        _rising = lows[4] > lows[0];
        _sar = _rising ? lowestOf(lows, 0, 4) : highestOf(highs, 0, 4);
        _extreme = _rising ? highs[4] : lows[4];
        _acceleration = kStep;
    }
    // The price crossed the stop: the old extreme is the new stop, this row's price the new extreme.
    SarPoint reverse(double price) {
        const SarPoint point{!_rising, _extreme};
        _rising = !_rising;
        _sar = _extreme;
        _extreme = price;
        _acceleration = kStep;
        return point;
    }

    bool _rising = true;
    double _sar = kNaN;
    double _extreme = kNaN;
    double _acceleration = kStep;
};

// The row's span widened to the previous close; the largest of the three, the first of equals.
inline double trueRangeAfter(double high, double low, double previousClose) {
    return std::max(std::max(high - low, std::abs(high - previousClose)), std::abs(low - previousClose));
}

inline double trueRangeAt(Values highs, Values lows, Values closes, std::size_t row) {
    if (row == 0) return highs[row] - lows[row];
    return trueRangeAfter(highs[row], lows[row], closes[row - 1]);
}

// Average true range: the plain mean of the first n true ranges, then Wilder smoothing.
class AtrStep {
public:
    explicit AtrStep(int period) : _n(period), _keep(double(period - 1) / period), _add(1.0 / period) {}

    double next(Values highs, Values lows, Values closes, std::size_t row) {
        if (_n <= 0) return kNaN;
        const double range = trueRangeAt(highs, lows, closes, row);
        const auto n = static_cast<std::size_t>(_n);
        if (row < n) {
            _sum += range;
            if (row + 1 < n) return kNaN;
            _last = _sum / _n;
            return _last;
        }
        _last = _last * _keep + range * _add;
        return _last;
    }

private:
    int _n;
    double _keep;
    double _add;
    double _sum = 0;
    double _last = kNaN;
};

inline double typicalPriceAt(Values highs, Values lows, Values closes, std::size_t row) {
    constexpr double kThird = 1.0 / 3;
    return (highs[row] + lows[row] + closes[row]) * kThird;
}

// Commodity channel index of windows of n typical prices (oldest first) around their means.
class CciWindow {
public:
    explicit CciWindow(int period)
        : _n(period > 0 ? static_cast<std::size_t>(period) : 0), _perRow(1.0 / period) {}

    std::size_t size() const { return _n; }

    // The index of `count` windows in a row: window k is typical[k … k + n − 1], its mean means[k],
    // its index out[k]. `out` may be `means`.
    void of(const double* typical, const double* means, std::size_t count, double* out) const {
        for (std::size_t done = 0; done < count; done += kBlock)
            ofBlock(typical + done, means + done, std::min(kBlock, count - done), out + done);
    }

private:
    static constexpr std::size_t kBlock = 64;

    // Each window's mean deviation is four running sums, its element i going to sum i mod 4 (the ones
    // past the last multiple of four to sum 0), added up as (s0 + s1) + (s2 + s3): one order of
    // additions however many windows are taken together. The windows run side by side.
    void ofBlock(const double* t, const double* means, std::size_t count, double* out) const {
        double sums[4][kBlock] = {};
        const std::size_t whole = _n / 4 * 4;
        for (std::size_t i = 0; i < _n; ++i) {
            double* sum = sums[i < whole ? i % 4 : 0];
            for (std::size_t k = 0; k < count; ++k) sum[k] += std::abs(t[k + i] - means[k]);
        }
        for (std::size_t k = 0; k < count; ++k) {
            const double deviation = ((sums[0][k] + sums[1][k]) + (sums[2][k] + sums[3][k])) * _perRow;
            const double index = (t[k + _n - 1] - means[k]) / (0.015 * deviation);
            out[k] = deviation < kZero ? 0 : index;
        }
    }

    std::size_t _n;
    double _perRow;
};

// Commodity channel index row by row, over every typical price so far.
class CciStep {
public:
    explicit CciStep(int period) : _window(period), _average(period) {}

    double next(Values highs, Values lows, Values closes, std::size_t row) {
        _typical.push_back(typicalPriceAt(highs, lows, closes, row));
        const double mean = _average.next(_typical, row);
        const std::size_t run = _equal.next(_typical, row);
        const std::size_t n = _window.size();
        if (n == 0 || row + 1 < n) return kNaN;
        if (run >= n) return 0;  // a flat window
        double index;
        _window.of(&_typical[row + 1 - n], &mean, 1, &index);
        return index;
    }

private:
    CciWindow _window;
    MovingAverageStep _average;
    EqualRun _equal;
    std::vector<double> _typical;
};

// Distance of the close from its moving average in percent; NaN where the average is (near) zero.
class BiasStep {
public:
    explicit BiasStep(int period) : _average(period) {}

    double next(Values closes, std::size_t row) { return ofAverage(closes[row], _average.next(closes, row)); }

    // Without branches on the average, so the list function runs it several rows at a time.
    static double ofAverage(double close, double average) {
        const double percent = (close - average) / average * 100;  // NaN with a NaN average
        return std::abs(average) < kZero ? kNaN : percent;
    }

private:
    MovingAverageStep _average;
};

// Williams %R from −100 to 0; a flat window reads −50.
class WilliamsRStep {
public:
    explicit WilliamsRStep(int period) : _n(period), _highest(period), _lowest(period) {}

    double next(Values highs, Values lows, Values closes, std::size_t row) {
        const double highest = _highest.next(highs, row);
        const double lowest = _lowest.next(lows, row);
        if (!windowReady(_n, row)) return kNaN;
        const double range = highest - lowest;
        if (std::abs(range) < kZero) return -50;
        return -(highest - closes[row]) / range * 100;
    }

private:
    int _n;
    WindowHighest _highest;
    WindowLowest _lowest;
};

// Running volume-weighted average price from row `start`; the plain mean of the closes while no volume
// has been seen. Closes that are NaN or infinite are skipped.
class AveragePriceStep {
public:
    explicit AveragePriceStep(int start) : _start(start < 0 ? 0 : static_cast<std::size_t>(start)) {}

    double next(Values closes, Values volumes, std::size_t row) {
        if (row < _start) return kNaN;
        const double close = closes[row];
        if (!std::isfinite(close)) return kNaN;
        double volume = 0;
        if (row < volumes.size() && std::isfinite(volumes[row]) && volumes[row] > 0) volume = volumes[row];
        _volume += volume;
        _turnover += close * volume;
        _closeSum += close;
        _count += 1;
        return _volume > 0 ? _turnover / _volume : _closeSum / _count;
    }

private:
    std::size_t _start;
    double _volume = 0;
    double _turnover = 0;
    double _closeSum = 0;
    double _count = 0;
};

}  // namespace vl::steps
