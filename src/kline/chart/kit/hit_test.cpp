/*
 * Measures how many pixels the pointer is from a marker, by mapping the marker's coordinates to
 * the screen and choosing a measure by its kind. Lines use the nearest point on them, while labels
 * and circles count as 0 inside. Infinity stands for a marker that cannot be hit, so results can
 * be compared directly.
 */
#include "kline/chart/kit/hit_test.h"

#include <QLineF>
#include <cmath>
#include <limits>

#include "kline/chart/kit/marker.h"
#include "kline/chart/kit/painters.h"
#include "kline/chart/kit/viewport.h"

namespace vl {

namespace {

constexpr double kFar = std::numeric_limits<double>::infinity();

// Each axis gives 0 while the pointer is within the box's span. For a box from 10 to 30 and a
// pointer at x 34, dx is 4; with dy 3 the distance is 5.
double rectDistance(const QRectF& box, QPointF p) {
    const double dx = std::max({box.left() - p.x(), 0.0, p.x() - box.right()});
    const double dy = std::max({box.top() - p.y(), 0.0, p.y() - box.bottom()});
    return std::hypot(dx, dy);
}

// Fewer than two points make no segment and leave the distance infinite.
double polylineDistance(const QList<QPointF>& points, QPointF p) {
    double best = kFar;
    for (qsizetype i = 1; i < points.size(); ++i) best = std::min(best, vlSegmentDistance(p, points[i - 1], points[i]));
    return best;
}

// Needs two coordinates, which the caller checks. Level 0 lies at the start's value and 1 at the
// end's: from 100 to 200, level 0.382 is at 138.2.
double fibDistance(const VlMarker& marker, const VlViewport& viewport, QPointF p) {
    const VlCoord& start = marker.coords[0];
    const VlCoord& end = marker.coords[1];
    double best = kFar;
    for (const double level : vlFibLevels()) {
        const double y = viewport.yOf(start.value + (end.value - start.value) * level);
        best = std::min(best, vlSegmentDistance(p, {viewport.xOf(start.point), y}, {viewport.xOf(end.point), y}));
    }
    return best;
}

}  // namespace

double vlSegmentDistance(QPointF p, QPointF a, QPointF b) {
    const QPointF ab = b - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    // Clamping keeps the nearest point on the segment: from (0,0) to (10,0), a pointer at (13,4)
    // gives 1.3, held at 1, and so distance 5. A segment of no length is measured as the point
    // `a`.
    const double t = length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / length2, 0.0, 1.0) : 0.0;
    const QPointF nearest = a + ab * t;
    return QLineF(p, nearest).length();
}

double vlMarkerDistance(const VlMarker& marker, const VlViewport& viewport, const ChartMarkerStyle& fallback,
                        QPointF p) {
    const QList<QPointF> at = vlMarkerAnchors(marker, viewport);
    switch (marker.kind) {
    case VlMarkerKind::hLine:
        return at.isEmpty() ? kFar : std::abs(p.y() - at[0].y());
    case VlMarkerKind::vLine:
        return at.isEmpty() ? kFar : std::abs(p.x() - at[0].x());
    case VlMarkerKind::segment:
    case VlMarkerKind::polyline:
        return polylineDistance(at, p);
    case VlMarkerKind::label:
        return rectDistance(vlMarkerLabelBox(viewport, fallback, marker), p);
    case VlMarkerKind::fib:
        return marker.coords.size() < 2 ? kFar : fibDistance(marker, viewport, p);
    // A band is never within reach of the pointer.
    case VlMarkerKind::band:
        return kFar;
    case VlMarkerKind::circle: {
        if (at.isEmpty()) return kFar;
        // The size is a diameter in value units, so the radius in pixels follows the vertical
        // scale.
        const double radius = std::abs(viewport.yOf(marker.coords[0].value + marker.size / 2) - at[0].y());
        return std::max(0.0, QLineF(p, at[0]).length() - radius);
    }
    }
    return kFar;
}

}  // namespace vl
