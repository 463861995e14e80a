#include "kline/chart/kit/tickers.h"

#include <algorithm>
#include <cmath>

#include "kline/chart/kit/value_viewport.h"

namespace vl {

namespace {

// More ticks than this is a degenerate request (a range of a few ulps); none are given.
constexpr int kMaxTicks = 1000;

// A step this close above a round one counts as that round step (0.1 / 5 is a hair above 0.02).
constexpr double kStepSlack = 1e-9;

// The smallest of 1, 2 and 5 times a power of ten that is at least `raw`.
double roundStep(double raw) {
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0})
        if (m * magnitude >= raw * (1 - kStepSlack)) return m * magnitude;
    return 10 * magnitude;
}

}  // namespace

QList<double> vlDefaultValueTicks(const VlRange& raw, double height, double spacing, double minStep) {
    if (!(height > 0) || !(spacing > 0)) return {};
    const VlRange range = raw.widened();
    const double count = std::max(1.0, std::floor(height / spacing));
    const double step = std::max(roundStep(range.span() / count), minStep);
    if (!(step > 0) || !std::isfinite(step)) return {};
    QList<double> ticks;
    const double first = std::ceil(range.start / step);
    // Past 2^53 a step no longer moves the index: the same tick would come a thousand times.
    if (first + 1 == first) return {};
    for (double i = first; i * step <= range.end && ticks.size() < kMaxTicks; ++i) {
        const double v = i * step;
        ticks.append(v == 0 ? 0.0 : v);  // never −0
    }
    return ticks;
}

double vlValueResolution(int precision) { return std::pow(10.0, -std::max(precision, 0)); }

QList<double> VlDefaultValueTicker::valueTicks(const VlValueViewport& viewport, double height) const {
    if (!viewport.hasRange()) return {};
    return vlDefaultValueTicks(viewport.range(), height, _spacing, vlValueResolution(viewport.precision()));
}

}  // namespace vl
