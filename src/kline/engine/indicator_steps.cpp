/*
 * Computes each indicator one row at a time from the input series and the state left by earlier
 * calls. Window indicators scan their last n rows or carry a running sum, while the smoothed ones
 * blend each new value into the previous result. MACD is built from two exponential averages, and
 * the Bollinger middle, CCI and BIAS from a moving average. Rows must therefore arrive in order
 * from 0 without gaps or repeats, and a row without enough history gives NaN.
 */
#include "kline/engine/indicator_steps.h"

#include <algorithm>
#include <cmath>

namespace vl::steps {

namespace {

// True when the window of n rows ending at `row` lies inside the rows.
bool windowReady(int n, std::size_t row) { return n > 0 && row + 1 >= static_cast<std::size_t>(n); }

// Call only once windowReady holds, or the unsigned subtraction wraps around. Row 9 with n = 5
// gives 5, the window being rows 5 to 9.
std::size_t windowStart(int n, std::size_t row) { return row + 1 - static_cast<std::size_t>(n); }

}  // namespace

double highestOf(Values values, std::size_t from, std::size_t to) {
    double best = values[from];
    for (std::size_t i = from + 1; i <= to; ++i)
        if (values[i] > best) best = values[i];
    return best;
}

double lowestOf(Values values, std::size_t from, std::size_t to) {
    double best = values[from];
    for (std::size_t i = from + 1; i <= to; ++i)
        if (values[i] < best) best = values[i];
    return best;
}

double MovingAverageStep::next(Values values, std::size_t row) {
    if (_n <= 0) return kNaN;
    const auto n = static_cast<std::size_t>(_n);
    if (row < n) {
        _sum += values[row];
        return row + 1 == n ? _sum / _n : kNaN;
    }
    // The newest value enters and the one n rows back leaves: with n = 3, row 3 drops row 0. A NaN
    // that has entered the sum stays in it for good.
    _sum += values[row] - values[row - n];
    return _sum / _n;
}

ExponentialAverageStep::ExponentialAverageStep(int period) : _n(period), _alpha(2.0 / (period + 1)) {}

double ExponentialAverageStep::next(double value) {
    if (_n <= 0) return kNaN;
    // The first value is its own average. With period 9 the weight is 0.2, so 10 followed by 15
    // gives 11.
    _last = _seeded ? value * _alpha + _last * (1 - _alpha) : value;
    _seeded = true;
    return _last;
}

BollRow BollStep::next(Values values, std::size_t row) {
    // Runs before the window check, because the running sum must see the warm-up rows too.
    const double middle = _middle.next(values, row);
    if (!windowReady(_n, row)) return {};
    double squares = 0;
    for (std::size_t i = windowStart(_n, row); i <= row; ++i) {
        const double deviation = values[i] - middle;
        squares += deviation * deviation;
    }
    // Divides by n, not n − 1: a window of 1, 2, 3 has squares 2 and a deviation of √(2/3), about
    // 0.816.
    const double sd = std::sqrt(squares / _n);
    return {middle - _k * sd, middle, middle + _k * sd};
}

MacdStep::MacdStep(int fast, int slow, int signal)
    : _valid(fast > 0 && slow > 0 && signal > 0), _fast(fast), _slow(slow), _beta(2.0 / (signal + 1)) {}

MacdRow MacdStep::next(double value) {
    const double fast = _fast.next(value);
    const double slow = _slow.next(value);
    const bool first = _first;
    _first = false;
    if (!_valid || std::isnan(fast) || std::isnan(slow)) {
        _lastDea = kNaN;
        return {};
    }
    const double dif = fast - slow;
    // Row 0 has no earlier signal value, so dea starts at dif and the histogram at 0.
    const double dea = (first || std::isnan(_lastDea)) ? dif : dif * _beta + _lastDea * (1 - _beta);
    _lastDea = dea;
    return {dea, dif, (dif - dea) * 2};
}

KdjRow KdjStep::next(Values highs, Values lows, Values closes, std::size_t row) {
    if (!windowReady(_n, row)) return {};
    const std::size_t from = windowStart(_n, row);
    const double highest = highestOf(highs, from, row);
    const double lowest = lowestOf(lows, from, row);
    const double range = highest - lowest;
    // Taking K itself as the raw value makes the next line return K unchanged, and avoids dividing
    // by zero.
    const double rsv = std::abs(range) < kZero ? _k : (closes[row] - lowest) / range * 100;
    _k = (2 * _k + rsv) / 3;
    _d = (2 * _d + _k) / 3;
    // The order is that of KdjRow: d, j, k. From K = D = 50, a raw value of 80 gives K = 60, D ≈
    // 53.3 and J ≈ 73.3.
    return {_d, 3 * _k - 2 * _d, _k};
}

// Without losses the result is 100, even if there were no gains either. Gain 3 against loss 1
// gives 100 − 100 / 4 = 75.
double RsiStep::strength() const { return _avgLoss < kZero ? 100 : 100 - 100 / (_avgGain / _avgLoss + 1); }

double RsiStep::next(Values closes, std::size_t row) {
    if (_n <= 0 || row == 0) return kNaN;
    const auto n = static_cast<std::size_t>(_n);
    const double change = closes[row] - closes[row - 1];
    if (row <= n) {
        if (change >= 0) _gains += change;
        else if (change < 0) _losses += -change;
        // Row n is the first with n changes behind it, since row 0 has none.
        if (row < n) return kNaN;
        _avgGain = _gains / _n;
        _avgLoss = _losses / _n;
        return strength();
    }
    const double gain = change > 0 ? change : 0;
    const double loss = change < 0 ? -change : 0;
    _avgLoss = (_avgLoss * (_n - 1) + loss) / _n;
    _avgGain = (_avgGain * (_n - 1) + gain) / _n;
    return strength();
}

void ParabolicSarStep::start(Values highs, Values lows) {
    // The trend is read from two lows only, and the extreme from row 4 alone, while the stop spans
    // all five rows.
    _rising = lows[4] > lows[0];
    if (_rising) {
        _sar = lowestOf(lows, 0, 4);
        _extreme = highs[4];
    } else {
        _sar = highestOf(highs, 0, 4);
        _extreme = lows[4];
    }
    _acceleration = 0.02;
}

SarPoint ParabolicSarStep::next(Values highs, Values lows, std::size_t row) {
    if (row < 4) return {};
    if (row == 4) {
        start(highs, lows);
        return {_rising, _sar};
    }
    _sar = _sar + _acceleration * (_extreme - _sar);
    // The stop may not pass the prices of the two previous rows: 10 pulled towards 12 at 0.02
    // gives 10.04, but a previous low of 10.02 holds it there.
    if (_rising) _sar = std::min({_sar, lows[row - 1], lows[row - 2]});
    else _sar = std::max({_sar, highs[row - 1], highs[row - 2]});

    if (_rising && lows[row] < _sar) {
        // Built before the state is overwritten; the row shows the old extreme as its stop on the
        // other side.
        const SarPoint point{false, _extreme};
        _rising = false;
        _sar = _extreme;
        _extreme = lows[row];
        _acceleration = 0.02;
        return point;
    }
    if (!_rising && highs[row] > _sar) {
        const SarPoint point{true, _extreme};
        _rising = true;
        _sar = _extreme;
        _extreme = highs[row];
        _acceleration = 0.02;
        return point;
    }
    // A new extreme found below affects the stop from the next row on, not this one.
    const SarPoint point{_rising, _sar};
    if (_rising && highs[row] > _extreme) {
        _extreme = highs[row];
        _acceleration = std::min(_acceleration + 0.02, 0.2);
    } else if (!_rising && lows[row] < _extreme) {
        _extreme = lows[row];
        _acceleration = std::min(_acceleration + 0.02, 0.2);
    }
    return point;
}

double trueRangeAt(Values highs, Values lows, Values closes, std::size_t row) {
    const double span = highs[row] - lows[row];
    if (row == 0) return span;
    const double previousClose = closes[row - 1];
    // A gap counts: high 12, low 11 after a close of 9 gives 3, not 1.
    return std::max({span, std::abs(highs[row] - previousClose), std::abs(lows[row] - previousClose)});
}

double AtrStep::next(Values highs, Values lows, Values closes, std::size_t row) {
    if (_n <= 0) return kNaN;
    const double range = trueRangeAt(highs, lows, closes, row);
    const auto n = static_cast<std::size_t>(_n);
    if (row < n) {
        _sum += range;
        if (row + 1 < n) return kNaN;
        _last = _sum / _n;
        return _last;
    }
    // The old average weighs n − 1 parts and the new range one.
    _last = (_last * (_n - 1) + range) / _n;
    return _last;
}

double CciStep::next(Values highs, Values lows, Values closes, std::size_t row) {
    // Pushed on every call, so that index and row stay equal.
    _typical.push_back((highs[row] + lows[row] + closes[row]) / 3);
    const double average = _average.next(_typical, row);
    if (!windowReady(_n, row)) return kNaN;
    double deviation = 0;
    for (std::size_t i = windowStart(_n, row); i <= row; ++i) deviation += std::abs(_typical[i] - average);
    deviation /= _n;
    if (deviation < kZero) return 0;
    return (_typical[row] - average) / (0.015 * deviation);
}

double BiasStep::next(Values closes, std::size_t row) {
    const double average = _average.next(closes, row);
    if (std::isnan(average) || std::abs(average) < kZero) return kNaN;
    // A close of 11 over an average of 10 gives 10.
    return (closes[row] - average) / average * 100;
}

double WilliamsRStep::next(Values highs, Values lows, Values closes, std::size_t row) const {
    if (!windowReady(_n, row)) return kNaN;
    const std::size_t from = windowStart(_n, row);
    const double highest = highestOf(highs, from, row);
    const double lowest = lowestOf(lows, from, row);
    const double range = highest - lowest;
    if (std::abs(range) < kZero) return -50;
    // High 12, low 8 and close 11 give −25.
    return -(highest - closes[row]) / range * 100;
}

double AveragePriceStep::next(Values closes, Values volumes, std::size_t row) {
    if (row < _start) return kNaN;
    const double close = closes[row];
    // Returns before the sums change, so later rows go on as if this one were absent.
    if (!std::isfinite(close)) return kNaN;
    double volume = 0;
    if (row < volumes.size() && std::isfinite(volumes[row]) && volumes[row] > 0) volume = volumes[row];
    _volume += volume;
    _turnover += close * volume;
    _closeSum += close;
    _count += 1;
    // The first volume switches to the weighted price, dropping earlier closes without volume: 10
    // with volume 0, then 12 with volume 5, reads 10, then 12.
    return _volume > 0 ? _turnover / _volume : _closeSum / _count;
}

}  // namespace vl::steps
