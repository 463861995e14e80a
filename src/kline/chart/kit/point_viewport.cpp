/*
 * Holds the visible row range and turns pans, zooms and resizes into new ranges, which all go
 * through setRange so that changed() fires only on a real change.
 */
#include "kline/chart/kit/point_viewport.h"

#include <algorithm>

namespace vl {

void VlPointViewport::setRange(const VlRange& range) {
    // The first range is announced even if it equals the initial one.
    if (_hasRange && range == _range) return;
    _range = range;
    _hasRange = true;
    emit changed();
}

void VlPointViewport::rescale(const VlChart& chart, const VlPanel& panel) {
    if (!_rule) return;
    const VlRange range = _rule(chart, panel, *this);
    if (range.valid()) setRange(range);
}

double VlPointViewport::pointWidth(double width) const {
    const VlRange range = _range.widened();
    return width / range.span();
}

void VlPointViewport::pan(double dx, double width) {
    if (!_hasRange || width <= 0) return;
    _autoScale = false;
    // Dragging right shows earlier rows: 50 px at 10 px per row shifts the range back by 5.
    const double shift = dx / pointWidth(width);
    setRange({_range.start - shift, _range.end - shift});
}

void VlPointViewport::zoom(double factor, double anchor, double width, double minRowWidth, double maxRowWidth) {
    if (!_hasRange || width <= 0 || !(factor > 0)) return;
    _autoScale = false;
    const VlRange range = _range.widened();
    const double rowWidth = std::clamp(pointWidth(width) * factor, minRowWidth, maxRowWidth);
    const double span = width / rowWidth;
    // The pivot row keeps its place: rows 100 to 180 zoomed by 2 about 0.5 become 120 to 160,
    // limits permitting.
    const double pivot = range.start + range.span() * std::clamp(anchor, 0.0, 1.0);
    const double left = (pivot - range.start) / range.span();
    setRange({pivot - span * left, pivot + span * (1 - left)});
}

void VlPointViewport::resize(double oldWidth, double newWidth) {
    if (!_hasRange || oldWidth <= 0 || newWidth <= 0 || oldWidth == newWidth) return;
    const VlRange range = _range.widened();
    setRange({range.end - range.span() * newWidth / oldWidth, range.end});
}

}  // namespace vl
