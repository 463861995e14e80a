#pragma once
// Paints a chart in two layers. The base layer (panels, grids, candles, series, markers, axes,
// splitters) changes only with the data, the viewports, the size or the style, so the view caches it;
// the overlay (crosshair, the active marker's handles, a marker being dragged) is painted over it on
// every pointer move.

class QImage;
class QPainter;
class QRegion;
class QPointF;

namespace vl {

class VlChart;

void vlPaintChartBase(QPainter& painter, const VlChart& chart);
void vlPaintChartOverlay(QPainter& painter, const VlChart& chart);

// Copies the cached base layer into `region`, rect by rect: one copy under a clip region of several
// rects goes a slow way through the raster engine. `base` may have a device pixel ratio.
void vlPaintBaseFromCache(QPainter& painter, const QImage& base, const QRegion& region);

// The part of the chart the crosshair at `pointer` paints on: what an overlay repaint must cover.
QRegion vlCrosshairRegion(const VlChart& chart, QPointF pointer);

}  // namespace vl
