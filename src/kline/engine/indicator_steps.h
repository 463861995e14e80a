#pragma once
// The indicators as steps: each step computes one row from the rows before it and the state it
// carries. The list functions of indicators.h run a step over every row; the data source keeps the
// steps alive so that a revealed bar extends every indicator by one row and gets exactly the value a
// full recomputation would give (same operations in the same order).
//
// A step is called with row = 0, 1, 2, … in order; the input spans hold at least row + 1 entries.
// Steps are defined here, inline, so a list function compiles to one tight loop per indicator.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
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

    // Walked from the block's end, a NaN is the earlier candidate: it is passed over like one that
    // comes later, so the tails before it keep the extreme of the values after it.
    void closeBlock(Values values, std::size_t last) {
        const std::size_t first = last + 1 - _n;
        double tail = kNone;
        for (std::size_t i = _n; i-- > 0;) {
            const double value = values[first + i];
            _tails[i] = tail = std::isnan(value) ? tail : pick(value, tail);
        }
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
// squares would lose the deviation. The anchor moves to the newest value, and the sums are taken afresh
// over the window, whenever the rounding the sums may carry (a part of the squares added since the last
// move) comes near the deviation: after a large move has left the window, after a NaN, and rarely
// otherwise. A window whose n values are all equal has a deviation of exactly 0.
class BollStep {
public:
    BollStep(int period, double multiplier) : _n(period), _k(multiplier), _perRow(1.0 / period), _middle(period) {}

    BollRow next(Values values, std::size_t row) {
        const double middle = _middle.next(values, row);
        if (_n <= 0) return {};
        const double variance = varianceAt(values, row, row >= static_cast<std::size_t>(_n));
        if (row + 1 < static_cast<std::size_t>(_n)) return {};
        return bands(middle, std::sqrt(variance));
    }

    // next() over every row of `values` from the first, into the three lines. Past the first window the
    // rows run through one loop without checks.
    void run(Values values, double* lower, double* middle, double* upper) {
        // A copy of the state that no output can alias, so the running sums stay in registers.
        BollStep step = *this;
        const std::size_t rows = values.size();
        const std::size_t warm = _n > 0 ? std::min(rows, std::size_t(_n) + 1) : rows;
        std::size_t row = 0;
        for (; row < warm; ++row) put(row, step.next(values, row), lower, middle, upper);
        for (; row < rows; ++row) {
            const double m = step._middle.steadyNext(values, row);
            put(row, step.bands(m, std::sqrt(step.varianceAt(values, row, true))), lower, middle, upper);
        }
        *this = step;
    }

private:
    static void put(std::size_t row, const BollRow& r, double* lower, double* middle, double* upper) {
        lower[row] = r.lower;
        middle[row] = r.middle;
        upper[row] = r.upper;
    }

    // The window's variance; `full`: a row left the window.
    double varianceAt(Values values, std::size_t row, bool full) {
        const bool flat = _equal.next(values, row) >= static_cast<std::size_t>(_n);
        advance(values, row, full);
        double variance = (_squares - _sum * _sum * _perRow) * _perRow;
        if (!(_added * _perRow <= kLostPart * variance)) [[unlikely]] {
            reanchor(values, row);
            variance = (_squares - _sum * _sum * _perRow) * _perRow;
        }
        return flat ? 0 : std::max(variance, 0.0);
    }

    // The sums over the window ending at `row`.
    void advance(Values values, std::size_t row, bool full) {
        const double in = values[row] - _anchor;
        const double out = full ? values[row - static_cast<std::size_t>(_n)] - _anchor : 0;
        _sum += in - out;
        _squares += in * in - out * out;
        _added += in * in + out * out;
    }

    BollRow bands(double middle, double deviation) const {
        return {middle - _k * deviation, middle, middle + _k * deviation};
    }

    void reanchor(Values values, std::size_t row) {
        _anchor = values[row];
        const Sums sums = distanceSums(values, row + 1 >= std::size_t(_n) ? windowStart(_n, row) : 0, row, _anchor);
        _sum = sums.sum;
        _squares = _added = sums.squares;
    }

    struct Sums {
        double sum;
        double squares;
    };

    // The sums of distances of values[from … to] to `anchor`, four side by side so that the additions of
    // one do not wait on those of the others.
    static Sums distanceSums(Values values, std::size_t from, std::size_t to, double anchor) {
        double sums[4] = {}, squares[4] = {};
        std::size_t i = from;
        for (; i + 4 <= to + 1; i += 4)
            for (std::size_t j = 0; j < 4; ++j) {
                const double d = values[i + j] - anchor;
                sums[j] += d;
                squares[j] += d * d;
            }
        for (; i <= to; ++i) {
            const double d = values[i] - anchor;
            sums[0] += d;
            squares[0] += d * d;
        }
        return {(sums[0] + sums[1]) + (sums[2] + sums[3]), (squares[0] + squares[1]) + (squares[2] + squares[3])};
    }

    // The anchor moves when the squares added since it last moved exceed the variance this many times
    // over: their rounding then stays below a part in 2^28 of the variance. Right after a move they are
    // at most n times the variance, so a move is never followed by another at once.
    static constexpr double kLostPart = 1 << 24;

    int _n;
    double _k;
    double _perRow;
    MovingAverageStep _middle;
    EqualRun _equal;
    double _anchor = kNaN;  // none yet: the first row moves it
    double _sum = 0;        // of distances to the anchor over the window
    double _squares = 0;    // of squared distances
    double _added = 0;      // squares added and taken away since the anchor moved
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

// `ifTrue` when `condition` holds, else `ifFalse`, bit for bit and without a branch: for choices that
// go either way at random, which a branch would guess wrong half of the time.
inline double choose(bool condition, double ifTrue, double ifFalse) {
    const std::uint64_t mask = std::uint64_t{0} - std::uint64_t{condition};
    return std::bit_cast<double>((std::bit_cast<std::uint64_t>(ifTrue) & mask) |
                                 (std::bit_cast<std::uint64_t>(ifFalse) & ~mask));
}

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
        _sar = _sar * _keep + _pull;
        if (_rising) _sar = std::min({_sar, lows[row - 1], lows[row - 2]});
        else _sar = std::max({_sar, highs[row - 1], highs[row - 2]});
        if (_rising ? lows[row] < _sar : highs[row] > _sar) return reverse(_rising ? lows[row] : highs[row]);
        const SarPoint point{_rising, _sar};
        follow(_rising ? highs[row] : lows[row]);
        return point;
    }

private:
    static constexpr double kStep = 0.02;
    static constexpr double kMaxAcceleration = 0.2;

    void start(Values highs, Values lows) {
        _rising = lows[4] > lows[0];
        _sar = _rising ? lowestOf(lows, 0, 4) : highestOf(highs, 0, 4);
        accelerate(_rising ? highs[4] : lows[4], kStep);
    }
    // The price crossed the stop: the old extreme is the new stop, this row's price the new extreme.
    SarPoint reverse(double price) {
        const SarPoint point{!_rising, _extreme};
        _rising = !_rising;
        _sar = _extreme;
        accelerate(price, kStep);
        return point;
    }
    // A price beyond the extreme becomes the extreme and speeds the stop up. Written without branches:
    // whether a row makes a new extreme is as likely as not.
    void follow(double price) {
        const bool beyond = _rising ? price > _extreme : price < _extreme;
        const double faster = std::min(_acceleration + kStep, kMaxAcceleration);
        accelerate(choose(beyond, price, _extreme), choose(beyond, faster, _acceleration));
    }
    // The next stop moves by `acceleration` of its distance to the extreme: stop · keep + pull.
    void accelerate(double extreme, double acceleration) {
        _extreme = extreme;
        _acceleration = acceleration;
        _keep = 1 - acceleration;
        _pull = acceleration * extreme;
    }

    bool _rising = true;
    double _sar = kNaN;
    double _extreme = kNaN;
    double _acceleration = kStep;
    double _keep = 1 - kStep;
    double _pull = kNaN;
};

// The row's span widened to the previous close: the largest of high − low, |high − close′| and
// |low − close′|, which is the same rounded difference as below. A NaN close′ is passed over.
inline double trueRangeAfter(double high, double low, double previousClose) {
    return std::max(high, previousClose) - std::min(low, previousClose);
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

// The sum of each window's distances to an anchor, a value of the window itself: the distances are
// small at any price, so a window's mean keeps the digits that a running sum of the prices loses. Every
// n rows the anchor moves to the newest value and the sum is taken afresh.
class AnchoredWindowSum {
public:
    explicit AnchoredWindowSum(std::size_t n) : _n(n), _perRow(1.0 / double(n)) {}

    // The window so far: `count` values (n once there are that many), oldest first; `left`: the value
    // before window[0] has just left it.
    void next(const double* window, std::size_t count, bool left) {
        if (_untilAnchor == 0) [[unlikely]] {
            reanchor(window, count);
            _untilAnchor = _n;
        } else {
            _sum += (window[count - 1] - _anchor) - (left ? window[-1] - _anchor : 0);
        }
        --_untilAnchor;
    }

    double anchor() const { return _anchor; }
    // The window's mean less the anchor.
    double offset() const { return _sum * _perRow; }

private:
    // Four sums side by side, so the additions of one do not wait on those of the others.
    void reanchor(const double* window, std::size_t count) {
        _anchor = window[count - 1];
        double sums[4] = {};
        std::size_t i = 0;
        for (; i + 4 <= count; i += 4)
            for (std::size_t j = 0; j < 4; ++j) sums[j] += window[i + j] - _anchor;
        for (; i < count; ++i) sums[0] += window[i] - _anchor;
        _sum = (sums[0] + sums[1]) + (sums[2] + sums[3]);
    }

    std::size_t _n;
    double _perRow;
    double _anchor = 0;
    double _sum = 0;
    std::size_t _untilAnchor = 0;
};

// Commodity channel index of a window of n typical prices (oldest first) around its mean, the mean
// given as an anchor and the mean's distance from it: every difference taken is between nearby values.
class CciWindow {
public:
    explicit CciWindow(int period)
        : _n(period > 0 ? static_cast<std::size_t>(period) : 0), _perRow(1.0 / period) {}

    std::size_t size() const { return _n; }

    // The mean deviation is four sums side by side, element i going to sum i mod 4 (the ones past the
    // last multiple of four to sum 0), added up as (s0 + s1) + (s2 + s3).
    double of(const double* t, double anchor, double offset) const {
        double sums[4] = {};
        const std::size_t whole = _n / 4 * 4;
        std::size_t i = 0;
        for (; i < whole; i += 4)
            for (std::size_t j = 0; j < 4; ++j) sums[j] += std::abs((t[i + j] - anchor) - offset);
        for (; i < _n; ++i) sums[0] += std::abs((t[i] - anchor) - offset);
        const double deviation = ((sums[0] + sums[1]) + (sums[2] + sums[3])) * _perRow;
        const double index = ((t[_n - 1] - anchor) - offset) / (0.015 * deviation);
        return deviation < kZero ? 0 : index;
    }

private:
    std::size_t _n;
    double _perRow;
};

// Commodity channel index row by row, the typical prices read from `typical`: every one so far in the
// list function, the last ones in the step. The mean is a running one over every row so far: once a
// price that is no number (or infinite) has entered it, it stays so, and every later row is NaN.
class CciRun {
public:
    explicit CciRun(int period) : _window(period), _sums(_window.size()) {}

    std::size_t size() const { return _window.size(); }

    // `typical` ends with this row's price and holds the n before it once there are that many.
    double next(Values typical, std::size_t row) {
        const std::size_t n = _window.size();
        const std::size_t count = std::min(row + 1, n);
        const double* window = typical.data() + typical.size() - count;
        _sums.next(window, count, row >= n);
        const std::size_t run = _equal.next(typical, typical.size() - 1);
        _lost = _lost || !std::isfinite(typical.back());
        if (row + 1 < n || _lost) return kNaN;
        if (run >= n) return 0;  // a flat window
        return _window.of(window, _sums.anchor(), _sums.offset());
    }

private:
    CciWindow _window;
    AnchoredWindowSum _sums;
    EqualRun _equal;
    bool _lost = false;  // a price that is no number has entered the running mean
};

// Commodity channel index row by row. Keeps the last n + 1 typical prices at least, in one run of
// memory, trimmed now and then.
class CciStep {
public:
    explicit CciStep(int period) : _run(period) {}

    double next(Values highs, Values lows, Values closes, std::size_t row) {
        const std::size_t n = _run.size();
        if (n == 0) return kNaN;
        if (_recent.size() == 2 * n + 2) _recent.erase(_recent.begin(), _recent.begin() + std::ptrdiff_t(n + 1));
        _recent.push_back(typicalPriceAt(highs, lows, closes, row));
        return _run.next(_recent, row);
    }

private:
    CciRun _run;
    std::vector<double> _recent;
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
