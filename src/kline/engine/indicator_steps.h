#pragma once
// The indicators as steps: each step computes one row from the rows before it and the state it
// carries. The list functions of indicators.h run a step over every row; the data source keeps the
// steps alive so that a revealed bar extends every indicator by one row and gets exactly the value a
// full recomputation would give (same operations in the same order).
//
// A step is called with row = 0, 1, 2, … in order; the input spans hold at least row + 1 entries.

#include <cstddef>
#include <limits>
#include <span>
#include <vector>

namespace vl::steps {

// Below this magnitude a divisor counts as zero.
inline constexpr double kZero = 1e-12;
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using Values = std::span<const double>;

// The highest value of rows from … to, starting from the first; only a strictly higher value replaces
// it, so an equal or a NaN value never does.
double highestOf(Values values, std::size_t from, std::size_t to);
double lowestOf(Values values, std::size_t from, std::size_t to);

// Simple moving average over a running sum carried from row to row (never re-summed per window).
class MovingAverageStep {
public:
    explicit MovingAverageStep(int period) : _n(period) {}
    double next(Values values, std::size_t row);

private:
    int _n;
    double _sum = 0;
};

// Exponential average seeded with the first value itself; defined from row 0.
class ExponentialAverageStep {
public:
    explicit ExponentialAverageStep(int period);
    double next(double value);

private:
    int _n;
    double _alpha;
    double _last = kNaN;
    bool _seeded = false;
};

struct BollRow {
    double lower = kNaN;
    double middle = kNaN;
    double upper = kNaN;
};

// Bollinger bands: the deviation is taken in two passes over the window about the window's own mean
// (a running sum of squares would lose precision at high prices).
class BollStep {
public:
    BollStep(int period, double multiplier) : _n(period), _k(multiplier), _middle(period) {}
    BollRow next(Values values, std::size_t row);

private:
    int _n;
    double _k;
    MovingAverageStep _middle;
};

struct MacdRow {
    double dea = kNaN;
    double dif = kNaN;
    double hist = kNaN;
};

class MacdStep {
public:
    MacdStep(int fast, int slow, int signal);
    MacdRow next(double value);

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
public:
    explicit KdjStep(int period) : _n(period) {}
    KdjRow next(Values highs, Values lows, Values closes, std::size_t row);

private:
    int _n;
    double _k = 50;
    double _d = 50;
};

// Relative strength with Wilder smoothing; defined from row n.
class RsiStep {
public:
    explicit RsiStep(int period) : _n(period) {}
    double next(Values closes, std::size_t row);

private:
    double strength() const;

    int _n;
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
    SarPoint next(Values highs, Values lows, std::size_t row);

private:
    void start(Values highs, Values lows);

    bool _rising = true;
    double _sar = kNaN;
    double _extreme = kNaN;
    double _acceleration = 0.02;
};

double trueRangeAt(Values highs, Values lows, Values closes, std::size_t row);

// Average true range: the plain mean of the first n true ranges, then Wilder smoothing.
class AtrStep {
public:
    explicit AtrStep(int period) : _n(period) {}
    double next(Values highs, Values lows, Values closes, std::size_t row);

private:
    int _n;
    double _sum = 0;
    double _last = kNaN;
};

// Commodity channel index over the typical price (high + low + close) / 3.
class CciStep {
public:
    explicit CciStep(int period) : _n(period), _average(period) {}
    double next(Values highs, Values lows, Values closes, std::size_t row);

private:
    int _n;
    MovingAverageStep _average;
    std::vector<double> _typical;
};

// Distance of the close from its moving average in percent; NaN where the average is (near) zero.
class BiasStep {
public:
    explicit BiasStep(int period) : _average(period) {}
    double next(Values closes, std::size_t row);

private:
    MovingAverageStep _average;
};

// Williams %R from −100 to 0; a flat window reads −50.
class WilliamsRStep {
public:
    explicit WilliamsRStep(int period) : _n(period) {}
    double next(Values highs, Values lows, Values closes, std::size_t row) const;

private:
    int _n;
};

// Running volume-weighted average price from row `start`; the plain mean of the closes while no volume
// has been seen. Closes that are NaN or infinite are skipped.
class AveragePriceStep {
public:
    explicit AveragePriceStep(int start) : _start(start < 0 ? 0 : static_cast<std::size_t>(start)) {}
    double next(Values closes, Values volumes, std::size_t row);

private:
    std::size_t _start;
    double _volume = 0;
    double _turnover = 0;
    double _closeSum = 0;
    double _count = 0;
};

}  // namespace vl::steps
