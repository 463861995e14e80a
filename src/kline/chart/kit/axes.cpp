/*
 * Paints the value axis beside a panel and the point axis below it. For the value axis, a ticker
 * picks the values, the frame's mapping turns them into y positions, and the axis writes their
 * text. The paint order matters: the selection band lies under the ticks, and the labels of its
 * two ends come last, over the tick labels. Value labels that would leave the frame's bounds are
 * dropped whole, and each one painted is reported through labelDrawn.
 */
#include "kline/chart/kit/axes.h"

#include <QPainter>
#include <cmath>

#include "core/text/number_format.h"
#include "kline/chart/kit/chart_data.h"
#include "kline/chart/kit/painters.h"
#include "kline/chart/kit/tickers.h"
#include "kline/chart/kit/value_viewport.h"
#include "kline/chart/kit/viewport.h"

namespace vl {

QString vlDefaultValueText(double value, int precision) { return formatFixed(value, precision); }

// A formatter set on the axis replaces the default text completely; it may return an empty text to
// hide a label.
QString VlValueAxis::text(double value, int precision) const {
    return formatter ? formatter(value, precision) : vlDefaultValueText(value, precision);
}

void VlValueAxisRender::paint(QPainter& painter, const VlValueAxisFrame& frame) {
    const ChartAxisStyle& st = frame.style.axis;
    const QRectF& area = frame.axisArea;
    vlPaintVLine(painter, area.left(), area.top(), area.bottom(), st.line);
    if (const std::optional<VlRange>& selection = frame.viewport.selection()) {
        const double top = frame.mapping.yOf(selection->end);
        const double bottom = frame.mapping.yOf(selection->start);
        // The top is the smaller y and the height is absolute, so the band is right whichever way
        // the mapping runs.
        const QRectF band(area.left(), std::min(top, bottom), area.width(), std::abs(bottom - top));
        painter.save();
        painter.setPen(vlPen(st.selectionOutline));
        painter.setBrush(st.selectionFill);
        // Cut to the axis area, since a selection may reach past the visible range.
        painter.drawRect(band.intersected(area));
        painter.restore();
    }
    // The fallback is a local object that must outlive the loop, because `ticker` may refer to it.
    const VlDefaultValueTicker fallback(st.valueTickSpacing);
    const VlValueTicker& ticker = frame.axis.ticker ? *frame.axis.ticker : fallback;
    // The height is that of the mapping's area, the same area in which yOf places the values.
    for (const double value : ticker.valueTicks(frame.viewport, frame.mapping.area().height())) {
        const double y = frame.mapping.yOf(value);
        // A value without a finite position gets neither a tick nor a label.
        if (!std::isfinite(y)) continue;
        vlPaintHLine(painter, y, area.left(), area.left() + st.tickLength, st.tick);
        paintLabel(painter, frame, st.label, value);
    }
    if (const std::optional<VlRange>& selection = frame.viewport.selection()) {
        paintLabel(painter, frame, frame.style.crosshair.label, selection->start);
        paintLabel(painter, frame, frame.style.crosshair.label, selection->end);
    }
}

void VlValueAxisRender::paintLabel(QPainter& painter, const VlValueAxisFrame& frame, const ChartLabelStyle& style,
                                   double value) {
    const QString text = frame.axis.text(value, frame.viewport.precision());
    if (text.isEmpty()) return;
    const double y = frame.mapping.yOf(value);
    const QSizeF size = vlLabelSize(style, text);
    const QRectF box(frame.axisArea.left() + style.gap, y - size.height() / 2, size.width(), size.height());
    // The tick line is already drawn by now, so near an edge a tick can stand without its label.
    if (!frame.bounds.contains(box)) return;
    vlPaintLabel(painter, box, style, text);
    // Reported only after painting, so dropped labels never count as drawn.
    labelDrawn(frame.axisArea, box);
}

void vlPaintPointAxis(QPainter& painter, const QRectF& area, const VlViewport& mapping, const QList<double>& ticks,
                      const VlChartData& data, const ChartStyle& style) {
    const ChartAxisStyle& st = style.axis;
    vlPaintHLine(painter, area.top(), area.left(), area.right(), st.line);
    for (const double point : ticks) {
        const double x = mapping.xOf(point);
        vlPaintVLine(painter, x, area.top(), area.top() + st.tickLength, st.tick);
        const QString text = data.pointLabel(point);
        // An empty label leaves the tick line in place and skips only the text.
        if (text.isEmpty()) continue;
        const QSizeF size = vlLabelSize(st.label, text);
        // The label is centred on the middle of the pixel column: x = 40.3 becomes 40.5, and a
        // label 31 wide starts at 25. There is no bounds test here, so keeping labels inside the
        // ends is up to the ticks passed in.
        const QRectF box(std::floor(x) + 0.5 - size.width() / 2, area.top() + st.label.gap, size.width(), size.height());
        vlPaintLabel(painter, box, st.label, text);
    }
}

}  // namespace vl
