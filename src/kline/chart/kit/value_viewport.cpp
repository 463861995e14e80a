#include "kline/chart/kit/value_viewport.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kline/chart/kit/chart_data.h"
#include "kline/chart/kit/tickers.h"

namespace vl {

namespace {

// Values closer than this part of the smallest step the axis prints are one value: an average of
// equal prices differs from them by rounding noise alone, which must not fill the panel's height.
constexpr double kNoisePart = 1e-3;

// Minimum and maximum of the finite values of rows first … last; an empty range when there are none.
VlRange extentOf(const VlChartData& data, const QStringList& keys, int first, int last) {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    for (const QString& key : keys) {
        const std::span<const double> column = data.series(key);
        const int end = std::min(last + 1, int(column.size()));
        for (int row = std::max(first, 0); row < end; ++row) {
            const double v = column[std::size_t(row)];
            if (!std::isfinite(v)) continue;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    return {lo, hi};
}

}  // namespace

VlValueViewport::VlValueViewport(QString id, int precision, QObject* parent)
    : QObject(parent), _id(std::move(id)), _precision(precision) {}

void VlValueViewport::setRange(const VlRange& range) {
    if (_hasRange && range == _range) return;
    _range = range;
    _hasRange = true;
    emit changed();
}

void VlValueViewport::setMargins(VlValueMargin top, VlValueMargin bottom) {
    _top = top;
    _bottom = bottom;
}

VlRange VlValueViewport::autoRange(const VlChartData& data, int first, int last, double height) const {
    VlRange range = _keys ? extentOf(data, *_keys, first, last) : VlRange{};
    const bool empty = !std::isfinite(range.start) || !std::isfinite(range.end);
    if (empty) range = {0, 1};
    if (_fixedStart) range.start = *_fixedStart;
    if (_fixedEnd) range.end = *_fixedEnd;
    const double resolution = vlValueResolution(_precision);
    if (range.valid() && range.span() >= resolution * kNoisePart) return withMargins(range, height);
    if (range.valid() && !_fixedStart && !_fixedEnd) range.start = range.end = range.start / 2 + range.end / 2;
    // A flat series (or fixed ends that meet) is widened, keeping a fixed end where it is; at least
    // to one printed step, so a flat line about 0 gets an axis that prints it.
    VlRange wide = range.widened();
    if (wide.span() < resolution) {
        const double middle = wide.start / 2 + wide.end / 2;
        wide = {middle - resolution / 2, middle + resolution / 2};
    }
    if (_fixedStart && !_fixedEnd) return withMargins({range.start, range.start + wide.span()}, height);
    if (_fixedEnd && !_fixedStart) return withMargins({range.end - wide.span(), range.end}, height);
    return withMargins(wide, height);
}

VlRange VlValueViewport::withMargins(VlRange range, double height) const {
    const double top = _fixedEnd ? 0 : _top.pixels(height);
    const double bottom = _fixedStart ? 0 : _bottom.pixels(height);
    const double inner = height - top - bottom;
    if (!(inner > 1)) return range;
    const double perPixel = range.span() / inner;
    return {range.start - bottom * perPixel, range.end + top * perPixel};
}

void VlValueViewport::rescale(const VlChartData& data, int first, int last, double height) {
    if (_autoScale) setRange(autoRange(data, first, last, height));
}

void VlValueViewport::setSelection(std::optional<VlRange> selection) {
    if (selection == _selection) return;
    _selection = selection;
    emit changed();
}

void VlValueViewport::pan(double dy, double height) {
    if (!_hasRange || height <= 0) return;
    _autoScale = false;
    const VlRange range = _range.widened();
    const double shift = dy / height * range.span();
    setRange({range.start + shift, range.end + shift});
}

void VlValueViewport::zoom(double factor, double anchor) {
    if (!_hasRange || !(factor > 0)) return;
    _autoScale = false;
    const VlRange range = _range.widened();
    const double pivot = range.start + range.span() * std::clamp(anchor, 0.0, 1.0);
    setRange({pivot - (pivot - range.start) / factor, pivot + (range.end - pivot) / factor});
}

}  // namespace vl
