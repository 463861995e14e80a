#include "kline/chart/kit/tickers.h"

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

QList<double> vlDefaultValueTicks(const VlRange& raw, double height, double spacing) {
    if (!(height > 0) || !(spacing > 0)) return {};
    const VlRange range = raw.widened();
    const double count = std::max(1.0, std::floor(height / spacing));
    const double step = roundStep(range.span() / count);
    if (!(step > 0) || !std::isfinite(step)) return {};
    QList<double> ticks;
    const double first = std::ceil(range.start / step);
    for (double i = first; i * step <= range.end && ticks.size() < kMaxTicks; ++i) {
        const double v = i * step;
        ticks.append(v == 0 ? 0.0 : v);  // never −0
    }
    return ticks;
}

QList<double> VlDefaultValueTicker::valueTicks(const VlValueViewport& viewport, double height) const {
    if (!viewport.hasRange()) return {};
    return vlDefaultValueTicks(viewport.range(), height, _spacing);
}

}  // namespace vl
