/*
 * Draws the crosshair in passes over the layout's panels: the lines first, then the highlight
 * dots, the value labels and last the row label, so that later passes lie on top of earlier ones.
 * The pointer's x is turned into a row once, through the first panel's viewport, and that column
 * serves every panel. The pointer's y stays in pixels and is mapped to a value separately for each
 * axis. Subclasses take part only in the value label pass, through beginPanel, valueLabelCenter
 * and endPanel.
 */
#include "kline/chart/kit/crosshair_render.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "kline/chart/kit/chart.h"
#include "kline/chart/kit/chart_data.h"
#include "kline/chart/kit/graphs.h"
#include "kline/chart/kit/painters.h"

namespace vl {

void VlCrosshairRender::paint(QPainter& painter, const VlChart& chart, const VlChartLayout& layout, QPointF pointer) {
    const int rows = chart.data().rowCount();
    if (rows <= 0 || layout.panels.isEmpty()) return;
    const ChartCrosshairStyle& st = chart.style().crosshair;
    const VlViewport first = chart.viewportOf(layout.panels.front());
    // A negative row means no row is under the pointer: the vertical line then follows the pointer
    // itself, and the dots and the row label are left out.
    const int row = first.rowAt(pointer.x(), rows);
    // The vertical line sits on the row's wick column.
    const double x = row >= 0 ? std::floor(first.xOf(row)) : pointer.x();
    for (const VlPanelLayout& panel : layout.panels) {
        const QRectF& area = panel.graphArea;
        vlPaintVLine(painter, x, area.top(), area.bottom(), st.line);
        // The bottom edge is excluded so that a pointer on the border of two touching panels gets
        // one horizontal line, not two.
        if (area.top() <= pointer.y() && pointer.y() < area.bottom())
            vlPaintHLine(painter, pointer.y(), area.left(), area.right(), st.line);
    }
    // The half pixel moves the dots to the middle of the line's pixel column: a row at 40.7 gives
    // a line at 40 and dots centred on 40.5.
    if (row >= 0)
        for (const VlPanelLayout& panel : layout.panels) paintHighlights(painter, chart, panel, x + 0.5, row);
    for (const VlPanelLayout& panel : layout.panels) {
        beginPanel(panel, chart.style());
        paintValueLabels(painter, chart, panel, pointer.y());
        endPanel();
    }
    if (row >= 0) paintPointLabel(painter, chart, layout, x, row);
}

double VlCrosshairRender::valueLabelCenter(const QRectF&, const ChartLabelStyle&, const QString&, double y) const {
    return y;
}

void VlCrosshairRender::paintValueLabels(QPainter& painter, const VlChart& chart, const VlPanelLayout& panel, double y) {
    const QRectF& axisArea = panel.valueAxisArea;
    if (y < axisArea.top() || y > axisArea.bottom()) return;
    const ChartLabelStyle& style = chart.style().crosshair.label;
    for (const VlValueAxis& axis : panel.panel->valueAxes()) {
        const VlValueViewport* values = panel.panel->valueViewport(axis.viewportId);
        // Without a value range there is nothing to map the height to, so the axis is skipped
        // before valueAt is asked.
        if (!values || !values->hasRange()) continue;
        // Each axis maps through its own value viewport, so two axes of one panel can show
        // different values at the same height.
        const double value = chart.viewportOf(panel, axis.viewportId).valueAt(y);
        const QString text = axis.text(value, values->precision());
        if (text.isEmpty()) continue;
        const QSizeF size = vlLabelSize(style, text);
        const double centre = valueLabelCenter(axisArea, style, text, y);
        vlPaintLabel(painter, QRectF(axisArea.left() + style.gap, centre - size.height() / 2, size.width(), size.height()),
                     style, text);
    }
}

void VlCrosshairRender::paintHighlights(QPainter& painter, const VlChart& chart, const VlPanelLayout& panel,
                                        double x, int row) {
    const ChartHandleStyle& dot = chart.style().crosshair.highlight;
    for (const auto& graph : panel.panel->graphs()) {
        const auto* candles = dynamic_cast<const VlOhlcGraph*>(graph.get());
        // A row without a complete candle gets no dot, even when the highlighted series itself has
        // a value there.
        if (!candles || !candles->visible() || candles->highlightKeys().isEmpty() ||
            !candles->hasCandleAt(chart.data(), row))
            continue;
        const VlViewport viewport = chart.viewportOf(panel, candles->valueViewportId());
        for (const QString& key : candles->highlightKeys()) {
            const double y = viewport.yOf(vlValueAt(chart.data().series(key), row));
            // The height check keeps a dot from being painted over a neighbouring panel when its
            // value is scrolled or scaled out of this one.
            if (std::isfinite(y) && panel.graphArea.top() <= y && y <= panel.graphArea.bottom())
                vlPaintDot(painter, QPointF(x, y), dot);
        }
    }
}

void VlCrosshairRender::paintPointLabel(QPainter& painter, const VlChart& chart, const VlChartLayout& layout, double x,
                                        int row) {
    const QString text = chart.data().pointLabel(row);
    if (text.isEmpty()) return;
    const ChartLabelStyle& style = chart.style().crosshair.label;
    const QSizeF size = vlLabelSize(style, text);
    for (const VlPanelLayout& panel : layout.panels) {
        if (panel.pointAxisArea.isEmpty()) continue;
        const QRectF& area = panel.pointAxisArea;
        // Kept inside the axis so a label at either end is never cut.
        const double left = std::clamp(x + 0.5 - size.width() / 2, area.left(), area.right() - size.width());
        vlPaintLabel(painter, QRectF(left, area.top() + style.gap, size.width(), size.height()), style, text);
    }
}

}  // namespace vl
