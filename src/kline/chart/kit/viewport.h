#pragma once
// The mapping of one panel's graph area: points (rows) to x and values to y, and back. Every painter
// and every hit test goes through it, so a drawn thing and the thing found under the pointer agree.
// Ranges are widened before use, so no span (zero rows, one row, a flat series) gives inf or NaN.

#include <QPointF>
#include <QRectF>

#include "kline/chart/kit/chart_range.h"

namespace vl {

class VlViewport {
public:
    VlViewport() = default;
    VlViewport(const QRectF& area, const VlRange& points, const VlRange& values)
        : _area(area), _points(points.widened()), _values(values.widened()) {}

    const QRectF& area() const { return _area; }
    const VlRange& points() const { return _points; }
    const VlRange& values() const { return _values; }

    double pointWidth() const { return _area.width() / _points.span(); }
    double xOf(double point) const { return _area.left() + (point - _points.start) * pointWidth(); }
    double pointAt(double x) const;
    double yOf(double value) const;
    double valueAt(double y) const;
    QPointF positionOf(double point, double value) const { return {xOf(point), yOf(value)}; }

    // The nearest row under x, or −1 when it lies outside 0 … rowCount − 1.
    int rowAt(double x, int rowCount) const;
    // Rows that show at least partly in the area (row r spans the points r − 0.5 … r + 0.5).
    VlRowRange visibleRows(int rowCount) const;

private:
    QRectF _area;
    VlRange _points{0, 1};
    VlRange _values{0, 1};
};

}  // namespace vl
