/*
 * Gives marker code its shared geometry and text: box placement, the fib levels with their
 * captions, a quick test for markers out of sight, and the mapping from coordinates to pixels.
 */
#include "kline/chart/kit/marker.h"

#include "core/text/number_format.h"
#include "kline/chart/kit/viewport.h"

namespace vl {

// Alignment 0 centres the box on the anchor. For anchor x 100 and width 40, −1 puts the left edge
// at 60, 0 at 80 and 1 at 100.
QRectF vlAlignedBox(QPointF anchor, QSizeF size, QPointF alignment) {
    const double w = size.width();
    const double h = size.height();
    return {anchor.x() - w / 2 + alignment.x() * w / 2, anchor.y() - h / 2 + alignment.y() * h / 2, w, h};
}

const QList<double>& vlFibLevels() {
    static const QList<double> levels{0, 0.236, 0.382, 0.5, 0.618, 1};
    return levels;
}

QString vlFibText(double level, double price) {
    return formatFixed(level * 100, 1) + QStringLiteral("%  ") + formatFixed(price, 3);
}

// False only means the marker may be in sight. Only the first coordinate's x is tested, with a
// margin for what is drawn around it.
bool vlMarkerClearlyOutside(const VlMarker& marker, const VlViewport& viewport) {
    if ((marker.kind != VlMarkerKind::label && marker.kind != VlMarkerKind::circle) || marker.place || marker.coords.isEmpty())
        return false;
    const double x = viewport.xOf(marker.coords[0].point);
    return x < viewport.area().left() - kVlMarkerReach || x > viewport.area().right() + kVlMarkerReach;
}

QList<QPointF> vlMarkerAnchors(const VlMarker& marker, const VlViewport& viewport) {
    QList<QPointF> anchors;
    // A marker with its own place gets no anchors, even if it has coordinates.
    if (marker.place) return anchors;
    for (const VlCoord& c : marker.coords) anchors.append(viewport.positionOf(c.point, c.value));
    return anchors;
}

}  // namespace vl
