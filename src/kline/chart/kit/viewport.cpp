/*
 * Converts between pixels and points or values in one graph area, values growing upward while y
 * grows downward, and finds the rows under an x or across the area.
 */
#include "kline/chart/kit/viewport.h"

#include <algorithm>
#include <cmath>

namespace vl {

double VlViewport::pointAt(double x) const {
    const double width = pointWidth();
    return width > 0 ? _points.start + (x - _area.left()) / width : _points.start;
}

double VlViewport::yOf(double value) const {
    return _area.bottom() - (value - _values.start) / _values.span() * _area.height();
}

double VlViewport::valueAt(double y) const {
    if (_area.height() <= 0) return _values.start;
    return _values.start + (_area.bottom() - y) / _area.height() * _values.span();
}

int VlViewport::rowAt(double x, int rowCount) const {
    const double row = std::round(pointAt(x));
    if (!std::isfinite(row) || row < 0 || row >= rowCount) return -1;
    return int(row);
}

VlRowRange VlViewport::visibleRows(int rowCount) const {
    if (rowCount <= 0) return {};
    // Points 2.3 … 7.6 give rows 2 … 8. The clamps differ so that an area wholly beside the rows
    // gets from > to.
    const double first = std::ceil(_points.start - 0.5);
    const double last = std::floor(_points.end + 0.5);
    const int from = int(std::clamp(first, 0.0, double(rowCount)));
    const int to = int(std::clamp(last, -1.0, double(rowCount - 1)));
    return {from, to};
}

}  // namespace vl
