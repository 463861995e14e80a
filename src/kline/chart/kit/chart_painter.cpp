/*
 * Draws a chart in two passes that share its layout. The base pass runs the pre-paint hook and
 * then draws fills, graphs, axes and splitters, each kind for all panels before the next, so later
 * kinds cover earlier ones. The overlay pass adds the active marker's handles and the crosshair;
 * while a marker is dragged, the base's marker pass skips it and the overlay draws it. The last
 * two functions serve partial repaints: one copies pieces of the cached base picture, the other
 * tells which pieces a crosshair touches.
 */
#include "kline/chart/kit/chart_painter.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>

#include "kline/chart/kit/chart.h"
#include "kline/chart/kit/chart_data.h"
#include "kline/chart/kit/crosshair_render.h"
#include "kline/chart/kit/painters.h"
#include "kline/chart/kit/tickers.h"

namespace vl {

namespace {

void paintPanelFill(QPainter& painter, const VlPanelLayout& panel, const ChartStyle& style) {
    painter.fillRect(panel.rect, style.panelFill);
}

// The markers of a layer that may show: of a layer in the order of points, only those whose
// anchor is within reach of the panel, found without a look at the others.
std::pair<qsizetype, qsizetype> shownSpan(const VlMarkerLayer& layer, const VlViewport& viewport) {
    // Two binary searches give the index span, its end excluded: for points 5, 10, 15, 20, 25 and
    // a reach from 10 to 20 the result is 1 and 4. They need the markers sorted by the point of
    // their first coordinate; a marker without coordinates counts as point 0. The area is widened
    // in pixels on both sides, so a marker anchored just outside still shows the part that reaches
    // in.
    const QList<std::shared_ptr<VlMarker>>& markers = layer.markers;
    if (!layer.byPoint) return {0, markers.size()};
    const double from = viewport.pointAt(viewport.area().left() - kVlMarkerReach);
    const double to = viewport.pointAt(viewport.area().right() + kVlMarkerReach);
    const auto pointOf = [](const std::shared_ptr<VlMarker>& m) { return m->coords.isEmpty() ? 0.0 : m->coords[0].point; };
    const auto first = std::partition_point(markers.begin(), markers.end(), [&](const auto& m) { return pointOf(m) < from; });
    const auto last = std::partition_point(first, markers.end(), [&](const auto& m) { return pointOf(m) <= to; });
    return {first - markers.begin(), last - markers.begin()};
}

void paintGraphs(QPainter& painter, const VlChart& chart, const VlPanelLayout& panel) {
    const ChartStyle& style = chart.style();
    // The marker pass below skips this one, since the overlay draws it where the drag has it now.
    // Drawn here too, it would also stay at its old place in the cached picture.
    const VlMarker* dragged = chart.dragging() ? chart.activeMarker().get() : nullptr;
    painter.save();
    painter.setClipRect(panel.graphArea);
    // Bands shade or frame a stretch of rows: the candles stay on top of them.
    for (const auto& graph : panel.panel->graphs()) {
        if (!graph->visible()) continue;
        // Each graph maps through its own value viewport, so graphs of one panel may have
        // different scales.
        const VlViewport viewport = chart.viewportOf(panel, graph->valueViewportId());
        for (const auto& [depth, layer] : graph->layers())
            if (!layer.byPoint)
                for (const auto& marker : layer.markers)
                    if (marker->kind == VlMarkerKind::band) vlPaintMarker(painter, viewport, style.marker, *marker);
    }
    for (const auto& graph : panel.panel->graphs()) {
        if (!graph->visible()) continue;
        const VlViewport viewport = chart.viewportOf(panel, graph->valueViewportId());
        // The mapping falls back to the panel's first value viewport when the graph's id is
        // unknown; the viewport pointer passed beside it is looked up without that fallback.
        const VlPaintContext context{chart.data(), viewport, viewport.visibleRows(chart.data().rowCount()), style,
                                     panel.panel->valueViewport(graph->valueViewportId()), &chart.pointViewport()};
        graph->paint(painter, context);
    }
    // Markers go over every graph of the panel: a fill label on a falling candle, or under an
    // indicator line, must stay readable. Those anchored far outside are skipped: a long session's
    // marks (a fill every few bars) would cost a text layout each on every paint.
    for (const auto& graph : panel.panel->graphs()) {
        if (!graph->visible()) continue;
        const VlViewport viewport = chart.viewportOf(panel, graph->valueViewportId());
        for (const auto& [depth, layer] : graph->layers()) {
            const auto [first, last] = shownSpan(layer, viewport);
            // A layer in the order of points holds dots, one per row, that never meet.
            const QList<QRectF> boxes = layer.byPoint ? QList<QRectF>() : vlLayerLabelBoxes(viewport, style.marker, layer.markers);
            for (qsizetype i = first; i < last; ++i) {
                const VlMarker& marker = *layer.markers[i];
                // Bands were drawn under the graphs by the first pass.
                if (&marker == dragged || marker.kind == VlMarkerKind::band || vlMarkerClearlyOutside(marker, viewport)) continue;
                std::optional<QRectF> box;
                // The boxes are indexed by place in the layer. That matches i because they are
                // made only for layers whose span is the whole list. They are worked out from all
                // markers of the layer, the skipped ones included.
                if (marker.kind == VlMarkerKind::label && !boxes.isEmpty()) box = boxes[i];
                vlPaintMarker(painter, viewport, style.marker, marker, box);
            }
        }
    }
    painter.restore();
}

void paintAxes(QPainter& painter, const VlChart& chart, const VlPanelLayout& panel) {
    const ChartStyle& style = chart.style();
    const QRectF bounds(QPointF(0, 0), chart.layout().size);
    for (const VlValueAxis& axis : panel.panel->valueAxes()) {
        // An axis whose viewport the panel lacks is left out here, because viewportOf would fall
        // back to the first viewport and the axis would show the wrong scale.
        const VlValueViewport* values = panel.panel->valueViewport(axis.viewportId);
        if (!values) continue;
        const VlViewport mapping = chart.viewportOf(panel, axis.viewportId);
        VlValueAxisRender& render = axis.render ? *axis.render : chart.defaultAxisRender();
        render.paint(painter, VlValueAxisFrame{axis, *values, mapping, panel.valueAxisArea, bounds, style});
    }
    if (panel.pointAxisArea.isEmpty()) return;
    // viewportOf gives every value viewport of a panel the same point range, so the default one
    // serves the point axis.
    const VlViewport mapping = chart.viewportOf(panel);
    for (const auto& axis : panel.panel->pointAxes()) {
        // Without a ticker the axis is still painted, with an empty list of ticks.
        const QList<double> ticks =
            axis->ticker ? axis->ticker->pointTicks(chart.pointViewport(), panel.graphArea.width()) : QList<double>();
        vlPaintPointAxis(painter, panel.pointAxisArea, mapping, ticks, chart.data(), style);
    }
}

// The panel and graph that carry `marker`.
std::pair<const VlPanelLayout*, const VlGraph*> ownerOf(const VlChart& chart, const VlMarker* marker) {
    // Looks by identity and through shown panels only, so a marker that has left its graph, or
    // sits on a hidden panel, has no owner and paintActiveMarker draws nothing for it.
    for (const VlPanelLayout& panel : chart.layout().panels)
        for (const auto& graph : panel.panel->graphs())
            for (const auto& [depth, layer] : graph->layers())
                if (std::any_of(layer.markers.begin(), layer.markers.end(), [marker](const auto& m) { return m.get() == marker; }))
                    return {&panel, graph.get()};
    return {nullptr, nullptr};
}

void paintActiveMarker(QPainter& painter, const VlChart& chart) {
    const VlMarker* marker = chart.activeMarker().get();
    if (!marker) return;
    const auto [panel, graph] = ownerOf(chart, marker);
    if (!panel) return;
    const VlViewport viewport = chart.viewportOf(*panel, graph->valueViewportId());
    painter.save();
    painter.setClipRect(panel->graphArea);
    // At rest the marker is already in the base picture and only its handles are added over it.
    if (chart.dragging()) vlPaintMarker(painter, viewport, chart.style().marker, *marker);
    vlPaintHandles(painter, viewport, chart.style().marker, *marker);
    painter.restore();
}

}  // namespace

void vlPaintChartBase(QPainter& painter, const VlChart& chart) {
    // The hook runs before anything is read from the chart: it may drop the layout, and a
    // reference taken earlier would then dangle.
    chart.runPrePaint();
    const VlChartLayout& layout = chart.layout();
    const ChartStyle& style = chart.style();
    // A fully transparent background is left out, so what the painter already holds is kept.
    // Without panels the background is all that gets painted.
    if (style.background.alpha() > 0) painter.fillRect(QRectF(QPointF(0, 0), layout.size), style.background);
    if (layout.panels.isEmpty()) return;
    // Fills first: an axis label near a panel edge reaches into its neighbour and must stay on top.
    for (const VlPanelLayout& panel : layout.panels) paintPanelFill(painter, panel, style);
    for (const VlPanelLayout& panel : layout.panels) paintGraphs(painter, chart, panel);
    for (const VlPanelLayout& panel : layout.panels) paintAxes(painter, chart, panel);
    for (const double y : layout.splitters) vlPaintHLine(painter, y, 0, layout.size.width(), style.splitter.line);
    if (chart.data().rowCount() == 0) {
        painter.setFont(style.placeholder.font);
        painter.setPen(style.placeholder.color);
        painter.drawText(layout.panels.front().graphArea, Qt::AlignCenter, QStringLiteral("暂无数据"));
    }
}

void vlPaintChartOverlay(QPainter& painter, const VlChart& chart) {
    // The marker comes first, so the crosshair lies over it and its handles.
    paintActiveMarker(painter, chart);
    if (const std::optional<QPointF>& pointer = chart.pointer())
        chart.crosshairRender().paint(painter, chart, chart.layout(), *pointer);
}

void vlPaintBaseFromCache(QPainter& painter, const QImage& base, const QRegion& region) {
    const qreal ratio = base.devicePixelRatio();
    for (const QRect& rect : region) {
        // The target is in logical pixels, the source in the image's own: at a ratio of 1.25 the
        // rect at 10, 20 of 30 × 40 is read from 12.5, 25 with 37.5 × 50. The source stays in
        // fractions, because rounding it would shift or stretch the copy slightly.
        const QRectF source(QPointF(rect.topLeft()) * ratio, QSizeF(rect.size()) * ratio);
        painter.drawImage(QRectF(rect), base, source);
    }
}

// Must rather cover too much than too little: with no active marker the view repaints just the old
// and the new region, so anything painted outside them would stay behind when the pointer moves
// on. Hence sizes are rounded up, with a pixel added for the floored pointer position.
QRegion vlCrosshairRegion(const VlChart& chart, QPointF pointer) {
    const VlChartLayout& layout = chart.layout();
    if (layout.panels.isEmpty()) return {};
    const ChartCrosshairStyle& st = chart.style().crosshair;
    // The line, or the highlight dots on it, whichever is wider.
    const int reach = int(std::ceil(std::max(st.line.width, st.highlight.size / 2 + st.highlight.outline.width))) + 1;
    const int labelHeight = int(std::ceil(chartLabelHeight(st.label))) + 1;
    const int width = int(std::ceil(layout.size.width()));
    const int height = int(std::ceil(layout.size.height()));
    const int x = int(std::floor(pointer.x()));
    const int y = int(std::floor(pointer.y()));
    // The line may snap to the nearest row's column: up to half a row away.
    const int snap = int(std::ceil(chart.pointViewport().pointWidth(layout.panels.front().graphArea.width()) / 2));
    // With rows 9 wide, snap is ceil(4.5) = 5; with a reach of 5 the strip starts at x - 10 and is
    // 20 wide.
    QRegion region(x - snap - reach, 0, 2 * (snap + reach), height);
    region += QRect(0, y - labelHeight, width, 2 * labelHeight);
    for (const VlPanelLayout& panel : layout.panels) {
        // Taken whole, wherever the pointer stands; toAlignedRect rounds outwards, so fractional
        // edges are covered.
        if (!panel.pointAxisArea.isEmpty()) region += panel.pointAxisArea.toAlignedRect();
        // Only the value axis level with the pointer is added. It grows by a label height at both
        // ends, for a label near an edge that reaches past it.
        if (panel.valueAxisArea.top() <= pointer.y() && pointer.y() <= panel.valueAxisArea.bottom())
            region += panel.valueAxisArea.toAlignedRect().adjusted(0, -labelHeight, 0, labelHeight);
    }
    return region;
}

}  // namespace vl
