#pragma once
// Stateless painters: (painter, viewport, style, rows) in, pixels out. Lines, bodies and bars are
// snapped to whole pixels so a 1 px wick is one pixel and a body sits centred on it.

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <span>

#include "design/theme/chart_style.h"
#include "kline/chart/kit/chart_range.h"

class QPainter;
class QPen;

namespace vl {

class VlMarker;
class VlViewport;

// The four columns of a candle graph: open, high, low, close.
using VlOhlcColumns = std::array<std::span<const double>, 4>;

// The value of a row, NaN past the end of a column.
inline double vlValueAt(std::span<const double> column, int row) {
    return row >= 0 && std::size_t(row) < column.size() ? column[std::size_t(row)]
                                                         : std::numeric_limits<double>::quiet_NaN();
}

QPen vlPen(const ChartLineStyle& style);
// The width in whole pixels of a body or bar `part` of a row wide: odd, so it centres on a 1 px wick.
int vlOddWidth(double pixels);

void vlPaintCandles(QPainter& painter, const VlViewport& viewport, const ChartOhlcStyle& style,
                    const VlOhlcColumns& columns, VlRowRange rows);
void vlPaintSeries(QPainter& painter, const VlViewport& viewport, const ChartSeriesStyle& style,
                   std::span<const double> column, VlRowRange rows);
void vlPaintBars(QPainter& painter, const VlViewport& viewport, const ChartBarStyle& style,
                 std::span<const double> column, VlRowRange rows);
void vlPaintGrid(QPainter& painter, const VlViewport& viewport, const ChartGridStyle& style,
                 const QList<double>& values, const QList<double>& points);

// A horizontal or vertical 1 px line (or wider) on whole pixels, dashed as the style says.
void vlPaintHLine(QPainter& painter, double y, double left, double right, const ChartLineStyle& style);
void vlPaintVLine(QPainter& painter, double x, double top, double bottom, const ChartLineStyle& style);

// The box of a label: text width and height plus padding.
QSizeF vlLabelSize(const ChartLabelStyle& style, const QString& text);
// Background, outline and text of a label in `box`.
void vlPaintLabel(QPainter& painter, const QRectF& box, const ChartLabelStyle& style, const QString& text);

// An overlay marker in the graph area of `viewport`, with the chart's marker style as default.
// A label is drawn in `labelBox` when one is given (see vlLayerLabelBoxes).
void vlPaintMarker(QPainter& painter, const VlViewport& viewport, const ChartMarkerStyle& fallback,
                   const VlMarker& marker, std::optional<QRectF> labelBox = std::nullopt);
// The control handles at the marker's anchors.
void vlPaintHandles(QPainter& painter, const VlViewport& viewport, const ChartMarkerStyle& fallback,
                    const VlMarker& marker);
// A round handle or highlight dot centred on `centre`.
void vlPaintDot(QPainter& painter, QPointF centre, const ChartHandleStyle& style);
// The box a label marker is drawn in (after its style's sideways shift), kept inside the area
// when its anchor lies there.
QRectF vlMarkerLabelBox(const VlViewport& viewport, const ChartMarkerStyle& fallback, const VlMarker& marker);
// The boxes the labels of one layer are drawn in, by position: each label's own box, moved for one
// that keeps clear out of the way of the earlier ones that do. Empty for markers that are not
// labels and for labels anchored too far outside to show.
QList<QRectF> vlLayerLabelBoxes(const VlViewport& viewport, const ChartMarkerStyle& fallback,
                                const QList<std::shared_ptr<VlMarker>>& markers);

}  // namespace vl
