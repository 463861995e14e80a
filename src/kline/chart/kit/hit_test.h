#pragma once
// How far the pointer is from an overlay marker as drawn, through the same mapping the painters use.

#include <QPointF>

namespace vl {

class VlMarker;
class VlViewport;
struct ChartMarkerStyle;

// Pixels from the marker's line, box or dot; 0 inside a label box or dot; infinity when it has no
// shape in the area.
double vlMarkerDistance(const VlMarker& marker, const VlViewport& viewport, const ChartMarkerStyle& fallback,
                        QPointF position);

// Distance from a point to the segment a … b.
double vlSegmentDistance(QPointF position, QPointF a, QPointF b);

}  // namespace vl
