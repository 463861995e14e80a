/*
 * Turns rows of values and overlay markers into QPainter calls. Candles and bars are first
 * gathered as whole-pixel rectangles, one list per colour, and then filled in batches; series,
 * dots and sloping markers are drawn antialiased at the positions the viewport gives. Labels take
 * two steps: vlLayerLabelBoxes works out where a layer's labels go, and vlPaintMarker then draws
 * each in the box it is handed, or in its own box when it gets none. Public painters that change
 * the painter's settings restore them, while the local helpers fillAll and paintFib leave that to
 * their caller.
 */
#include "kline/chart/kit/painters.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QVarLengthArray>
#include <cmath>

#include "kline/chart/kit/marker.h"
#include "kline/chart/kit/viewport.h"

namespace vl {

namespace {

// Below this width a line goes on the raster engine's one-pixel path.
constexpr qreal kThinLine = 1.5;

// Rectangles of one colour, filled together.
using Rects = QVarLengthArray<QRect, 512>;

// Qt's raster engine hands a blend of 96 or more pixel rows at once to its thread pool, which costs
// far more than it saves on a chart's bars; rects no taller than this stay on the painting thread.
constexpr int kRowsPerFill = 64;

// Cuts each rectangle into pieces of at most kRowsPerFill rows and draws them in one call: 150
// rows become pieces of 64, 64 and 22. QRect::bottom() is the last row inside the rectangle, hence
// the <= in the loop and the + 1 in the height. The painter's pen and brush stay changed, so
// callers save and restore around it.
void fillAll(QPainter& painter, const Rects& rects, const QColor& color) {
    if (rects.isEmpty() || color.alpha() == 0) return;
    Rects pieces;
    for (const QRect& rect : rects)
        for (int top = rect.top(); top <= rect.bottom(); top += kRowsPerFill)
            pieces.append(QRect(rect.left(), top, rect.width(), std::min(kRowsPerFill, rect.bottom() + 1 - top)));
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRects(pieces.constData(), int(pieces.size()));
}

// Rounds to the nearest pixel, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int px(double v) { return int(std::lround(v)); }

// The pixel column a row centres on.
int columnOf(const VlViewport& viewport, int row) { return int(std::floor(viewport.xOf(row))); }

// The outline of a hollow or two-coloured body as four 1 px (or wider) edges.
void addFrame(Rects& rects, const QRect& body, int width) {
    // The edges lie inside the body, so the frame never makes a candle larger. QRect::bottom() and
    // right() name the last pixel inside, so a body with top 10 and height 8 has bottom 17, and a
    // 1 px lower edge starts at 17 + 1 - 1 = 17.
    rects.append(QRect(body.left(), body.top(), body.width(), width));
    rects.append(QRect(body.left(), body.bottom() + 1 - width, body.width(), width));
    rects.append(QRect(body.left(), body.top(), width, body.height()));
    rects.append(QRect(body.right() + 1 - width, body.top(), width, body.height()));
}

bool finite(double a, double b, double c, double d) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

QPointF labelAnchor(const VlViewport& viewport, const VlMarker& marker) {
    if (marker.place) {
        const QRectF& area = viewport.area();
        return area.topLeft() + QPointF(marker.place->ratio.x() * area.width(), marker.place->ratio.y() * area.height()) +
               marker.place->offset;
    }
    if (marker.coords.isEmpty()) return {};
    return viewport.positionOf(marker.coords[0].point, marker.coords[0].value);
}

// The fallback's label style is read without a check, so the chart's default marker style must
// carry one whenever a marker's own style does not.
const ChartLabelStyle& labelStyleOf(const ChartMarkerStyle& style, const ChartMarkerStyle& fallback) {
    if (style.label) return *style.label;
    return *fallback.label;
}

// Reads two coordinates unchecked; vlPaintMarker calls it only when the marker has them.
void paintFib(QPainter& painter, const VlViewport& viewport, const ChartMarkerStyle& style,
              const ChartMarkerStyle& fallback, const VlMarker& marker) {
    const VlCoord& start = marker.coords[0];
    const VlCoord& end = marker.coords[1];
    const double x0 = viewport.xOf(start.point);
    const double x1 = viewport.xOf(end.point);
    const ChartLabelStyle& labelStyle = labelStyleOf(style, fallback);
    // Labels stand beside the start point, on the side away from the end point.
    const QPointF alignment(x1 >= x0 ? -1 : 1, 0);
    for (const double level : vlFibLevels()) {
        // Level 0 falls on the start value and level 1 on the end value: from 10 to 12, a level of
        // 0.5 gives 11. A falling move works the same way, since the difference is then negative.
        const double price = start.value + (end.value - start.value) * level;
        const double y = viewport.yOf(price);
        painter.setPen(vlPen(style.line));
        painter.drawLine(QPointF(x0, y), QPointF(x1, y));
        const QString text = vlFibText(level, price);
        // Alignment -1 makes the box end at x0 and 1 makes it begin there, centred on the level
        // line either way. A 60 × 16 box at (100, 50) with -1 spans 40 to 100 across and 42 to 58
        // down.
        const QRectF box = vlAlignedBox(QPointF(x0, y), vlLabelSize(labelStyle, text), alignment);
        vlPaintLabel(painter, box, labelStyle, text);
    }
}

// The band's fill, and its outline (a frame) when the style's line has a colour.
void paintBand(QPainter& painter, const VlViewport& viewport, const ChartMarkerStyle& style, const VlMarker& marker) {
    const QRectF& area = viewport.area();
    // The two coordinates may come in either order. Both edges are rounded to whole pixels, so
    // bands that share an edge meet without a gap or an overlap.
    const double left = std::round(viewport.xOf(std::min(marker.coords[0].point, marker.coords[1].point)));
    const double right = std::round(viewport.xOf(std::max(marker.coords[0].point, marker.coords[1].point)));
    // Clipped to the area before drawing, so a band that runs past a side gets its frame along
    // that side. Edges that round to the same pixel leave an empty box and draw nothing.
    const QRectF box = QRectF(left, area.top(), right - left, area.height()).intersected(area);
    if (box.isEmpty()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(box, style.fill);
    if (style.line.color.alpha() > 0) {
        painter.setPen(vlPen(style.line));
        painter.setBrush(Qt::NoBrush);
        // A pen paints half its width on each side of its path, so the path moves in by that half
        // to keep the frame within the band: a 2 px line moves in by 1.
        const double inset = std::max<double>(1, style.line.width) / 2;
        painter.drawRect(box.adjusted(inset, inset, -inset, -inset));
    }
    painter.restore();
}

}  // namespace

// A style with width 0 still yields a 1 px solid pen, so a caller that wants no line must test the
// width itself, as vlPaintSeries does.
QPen vlPen(const ChartLineStyle& style) {
    // Lines under one and a half pixels are drawn one pixel wide: the raster engine draws those on its
    // fast path (a 1.2 px anti-aliased polyline costs it some twenty times as much) and they look
    // no softer.
    const qreal width = style.width < kThinLine ? 1 : style.width;
    QPen pen(style.color, width);
    // Flat caps end each dash at its own length; Qt's default square cap would add half the pen's
    // width at both ends and narrow the gaps.
    pen.setCapStyle(Qt::FlatCap);
    if (!style.dash.isEmpty() && style.width > 0) {
        QList<qreal> pattern;
        // Qt counts dash lengths in pen widths while the style gives pixels: a dash of 6 with a 2
        // px pen becomes 3. The divisor is the width actually drawn, not the style's.
        for (const qreal d : style.dash) pattern.append(d / width);
        pen.setDashPattern(pattern);
    }
    return pen;
}

int vlOddWidth(double pixels) {
    // Written as a negation so that NaN also ends up at one pixel.
    if (!(pixels >= 1)) return 1;
    const int whole = int(std::floor(pixels));
    // Even widths go down, not up, so the result never exceeds the room asked for: 7.9 gives 7 and
    // 6.2 gives 5.
    return whole % 2 == 1 ? whole : whole - 1;
}

// Sorts every candle's pieces into four lists, then fills each list in one colour. Wicks and
// frames share the line lists, so a wick takes the outline colour of its side.
void vlPaintCandles(QPainter& painter, const VlViewport& viewport, const ChartOhlcStyle& style,
                    const VlOhlcColumns& columns, VlRowRange rows) {
    const int body = vlOddWidth(viewport.pointWidth() * style.bodyWidth);
    const int wick = std::max(1, px(style.wickWidth));
    const int outline = std::max(1, px(style.outlineWidth));
    Rects riseFill, riseLine, fallFill, fallLine;
    for (int row = rows.first; row <= rows.last; ++row) {
        const double o = vlValueAt(columns[0], row), h = vlValueAt(columns[1], row);
        const double l = vlValueAt(columns[2], row), c = vlValueAt(columns[3], row);
        // Skips a candle with any value missing. Rows beyond the end of a column read as NaN, so
        // the row range may be longer than the data.
        if (!finite(o, h, l, c)) continue;
        // An unchanged close counts as a rise.
        const bool rise = c >= o;
        const ChartBodyStyle& look = rise ? style.rise : style.fall;
        Rects& fill = rise ? riseFill : fallFill;
        Rects& line = rise ? riseLine : fallLine;
        const int x = columnOf(viewport, row);
        const int top = px(viewport.yOf(std::max(o, c)));
        // y grows downwards, so the larger of open and close gives the top. A body whose ends
        // round to the same pixel is still drawn one pixel high.
        const int bottom = std::max(top + 1, px(viewport.yOf(std::min(o, c))));
        // Held to the body's ends, so rounding or a high below the open or close gives no wick
        // instead of a rectangle of negative height.
        const int high = std::min(top, px(viewport.yOf(h)));
        const int low = std::max(bottom, px(viewport.yOf(l)));
        const int wickLeft = x - wick / 2;
        // The wick stops at the body, so a hollow body stays empty.
        if (top > high) line.append(QRect(wickLeft, high, wick, top - high));
        // The body covers the rows from top to bottom - 1, so the lower wick starts right under
        // it.
        if (low > bottom) line.append(QRect(wickLeft, bottom, wick, low - bottom));
        // Integer halves centre odd widths on the same column: for x 50, a 5 px body covers 48 to
        // 52 and a 1 px wick sits at 50.
        const QRect box(x - body / 2, top, body, bottom - top);
        // A body in a single colour needs no frame, so it joins the wicks as one rectangle.
        if (look.fill == look.outline) {
            line.append(box);
            continue;
        }
        fill.append(box);
        // Bodies may be narrower than the outline when rows are tight, so the frame's width is
        // capped at the body's.
        addFrame(line, box, std::min(outline, body));
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Fills go first: the frame lies within the same box and would be covered by a later fill.
    fillAll(painter, riseFill, style.rise.fill);
    fillAll(painter, fallFill, style.fall.fill);
    fillAll(painter, riseLine, style.rise.outline);
    fillAll(painter, fallLine, style.fall.outline);
    painter.restore();
}

void vlPaintSeries(QPainter& painter, const VlViewport& viewport, const ChartSeriesStyle& style,
                   std::span<const double> column, VlRowRange rows) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (style.connect && style.line.width > 0) {
        painter.setPen(vlPen(style.line));
        painter.setBrush(Qt::NoBrush);
        QPolygonF run;
        // Draws the points gathered so far as one line and starts a new run. A missing value thus
        // breaks the line: 1, 2, NaN, 3 joins the first two, and the lone 3 shows only if the
        // style draws points.
        const auto flush = [&] {
            if (run.size() > 1) painter.drawPolyline(run);
            run.clear();
        };
        for (int row = rows.first; row <= rows.last; ++row) {
            const double v = vlValueAt(column, row);
            if (!std::isfinite(v)) {
                flush();
                continue;
            }
            run.append(viewport.positionOf(row, v));
        }
        // The last run has no gap after it to end it.
        flush();
    }
    // Points come in a second pass so that they lie on top of the line.
    if (style.pointRadius > 0) {
        painter.setPen(style.pointOutline ? vlPen(*style.pointOutline) : QPen(Qt::NoPen));
        painter.setBrush(style.pointFill);
        for (int row = rows.first; row <= rows.last; ++row) {
            const double v = vlValueAt(column, row);
            if (std::isfinite(v)) painter.drawEllipse(viewport.positionOf(row, v), style.pointRadius, style.pointRadius);
        }
    }
    painter.restore();
}

void vlPaintBars(QPainter& painter, const VlViewport& viewport, const ChartBarStyle& style,
                 std::span<const double> column, VlRowRange rows) {
    const int width = vlOddWidth(viewport.pointWidth() * style.width);
    const QRectF& area = viewport.area();
    // Bars grow from zero, or from the nearest edge of the area when zero is out of view: with
    // values from 100 to 200 showing, they stand on the bottom edge.
    const int base = px(std::clamp(viewport.yOf(0), area.top(), area.bottom()));
    Rects rise, fall;
    for (int row = rows.first; row <= rows.last; ++row) {
        const double v = vlValueAt(column, row);
        // A value of exactly zero leaves no bar, unlike a tiny one, which gets at least one pixel
        // below.
        if (!std::isfinite(v) || v == 0) continue;
        const int y = px(std::clamp(viewport.yOf(v), area.top(), area.bottom()));
        const int top = std::min(y, base);
        const int height = std::max(1, std::abs(base - y));
        (v >= 0 ? rise : fall).append(QRect(columnOf(viewport, row) - width / 2, top, width, height));
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    fillAll(painter, rise, style.rise);
    fillAll(painter, fall, style.fall);
    painter.restore();
}

void vlPaintGrid(QPainter& painter, const VlViewport& viewport, const ChartGridStyle& style,
                 const QList<double>& values, const QList<double>& points) {
    const QRectF& area = viewport.area();
    for (const double v : values) vlPaintHLine(painter, viewport.yOf(v), area.left(), area.right(), style.line);
    for (const double p : points) vlPaintVLine(painter, viewport.xOf(p), area.top(), area.bottom(), style.line);
}

void vlPaintHLine(QPainter& painter, double y, double left, double right, const ChartLineStyle& style) {
    if (!std::isfinite(y)) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int width = std::max(1, px(style.width));
    // Starts from the pixel row that holds y and spreads thicker lines around it: y 20.7 with
    // width 3 covers rows 19 to 21. An even width puts its extra row below, so width 2 covers 20
    // and 21.
    const int top = int(std::floor(y)) - (width - 1) / 2;
    if (style.dash.isEmpty()) {
        // Rounding outwards covers the partly touched columns at both ends.
        painter.fillRect(QRectF(std::floor(left), top, std::ceil(right) - std::floor(left), width), style.color);
    } else {
        painter.setPen(vlPen(style));
        // Runs through the middle of the rows a solid line would fill, so both kinds sit at the
        // same height.
        painter.drawLine(QPointF(left, top + width / 2.0), QPointF(right, top + width / 2.0));
    }
    painter.restore();
}

void vlPaintVLine(QPainter& painter, double x, double top, double bottom, const ChartLineStyle& style) {
    if (!std::isfinite(x)) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int width = std::max(1, px(style.width));
    // Same rule as for horizontal lines, with an even width's extra column on the right: x 40.2
    // with width 2 covers columns 40 and 41.
    const int left = int(std::floor(x)) - (width - 1) / 2;
    if (style.dash.isEmpty()) {
        painter.fillRect(QRectF(left, std::floor(top), width, std::ceil(bottom) - std::floor(top)), style.color);
    } else {
        painter.setPen(vlPen(style));
        painter.drawLine(QPointF(left + width / 2.0, top), QPointF(left + width / 2.0, bottom));
    }
    painter.restore();
}

// The height comes from the font and not from the text, so labels of one style are equally tall
// whatever they say.
QSizeF vlLabelSize(const ChartLabelStyle& style, const QString& text) {
    const QFontMetricsF metrics(style.text.font);
    const QMarginsF& pad = style.padding;
    return {metrics.horizontalAdvance(text) + pad.left() + pad.right(), metrics.height() + pad.top() + pad.bottom()};
}

void vlPaintLabel(QPainter& painter, const QRectF& box, const ChartLabelStyle& style, const QString& text) {
    // Without text there is no background or outline either.
    if (text.isEmpty()) return;
    painter.save();
    if (style.fill.alpha() > 0 || style.outline) {
        // Only rounded corners need smoothing; square boxes keep hard edges.
        painter.setRenderHint(QPainter::Antialiasing, style.radius > 0);
        painter.setPen(style.outline ? vlPen(*style.outline) : QPen(Qt::NoPen));
        painter.setBrush(style.fill);
        painter.drawRoundedRect(box, style.radius, style.radius);
    }
    painter.setFont(style.text.font);
    painter.setPen(style.text.color);
    painter.drawText(box.marginsRemoved(style.padding), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, text);
    painter.restore();
}

QRectF vlMarkerLabelBox(const VlViewport& viewport, const ChartMarkerStyle& fallback, const VlMarker& marker) {
    const ChartMarkerStyle& style = marker.style ? *marker.style : fallback;
    const ChartLabelStyle& label = labelStyleOf(style, fallback);
    const QPointF anchor = labelAnchor(viewport, marker);
    // The sideways shift comes before the fit to the area, so a shifted label is still brought
    // back in.
    QRectF box = vlAlignedBox(anchor, vlLabelSize(label, marker.text), marker.alignment).translated(label.dodgeX, 0);
    // A label on a row at the side of the area, which would reach past it and lose the start or the
    // end of its text there, moves in; one anchored beside the area stays where it is.
    const QRectF& area = viewport.area();
    // The test uses the anchor, not the shifted box. A box wider than the area also stays, since
    // no move could make it fit.
    if (anchor.x() < area.left() || anchor.x() > area.right() || box.width() > area.width()) return box;
    // With an area from 0 to 400, a 40 px label centred on 395 spans 375 to 415 and moves to 360
    // to 400.
    if (box.left() < area.left()) box.moveLeft(area.left());
    else if (box.right() > area.right()) box.moveRight(area.right());
    return box;
}

namespace {

// The box moved away from its anchor (down for a label hung below it, else up) past every taken box
// it meets. Each move goes one way only, so the box passes each taken one at most once.
QRectF keptClear(QRectF box, double hang, const QList<QRectF>& taken) {
    constexpr double kGap = 1;
    // Repeats until a whole pass moves nothing, since one move can land the box on another taken
    // one. Going down with height 16 from 105, past boxes at 100 to 116 and 117 to 133, it moves
    // to 117 and then to 134.
    for (bool moved = true; moved;) {
        moved = false;
        for (const QRectF& t : taken)
            if (t.intersects(box)) {
                box.moveTop(hang > 0 ? t.bottom() + kGap : t.top() - kGap - box.height());
                moved = true;
            }
    }
    return box;
}

}  // namespace

QList<QRectF> vlLayerLabelBoxes(const VlViewport& viewport, const ChartMarkerStyle& fallback,
                                const QList<std::shared_ptr<VlMarker>>& markers) {
    // Sized up front so that each box keeps the index of its marker; skipped markers keep an empty
    // rectangle.
    QList<QRectF> boxes(markers.size());
    QList<QRectF> taken;
    for (qsizetype i = 0; i < markers.size(); ++i) {
        const VlMarker& marker = *markers[i];
        if (marker.kind != VlMarkerKind::label || vlMarkerClearlyOutside(marker, viewport)) continue;
        boxes[i] = vlMarkerLabelBox(viewport, fallback, marker);
        // A label that does not keep clear neither moves nor takes up room, so others may be drawn
        // over it. Among those that do, list order decides: the earlier one keeps its spot.
        if (!marker.keepsClear) continue;
        boxes[i] = keptClear(boxes[i], marker.alignment.y(), taken);
        taken << boxes[i];
    }
    return boxes;
}

// A given labelBox is used as it is, even an empty one, so the empty entries from
// vlLayerLabelBoxes must not be passed on for drawing. Markers with too few coordinates for their
// kind draw nothing.
void vlPaintMarker(QPainter& painter, const VlViewport& viewport, const ChartMarkerStyle& fallback,
                   const VlMarker& marker, std::optional<QRectF> labelBox) {
    const ChartMarkerStyle& style = marker.style ? *marker.style : fallback;
    const QRectF& area = viewport.area();
    const QList<QPointF> at = vlMarkerAnchors(marker, viewport);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(vlPen(style.line));
    painter.setBrush(Qt::NoBrush);
    switch (marker.kind) {
    case VlMarkerKind::hLine:
        if (!at.isEmpty()) vlPaintHLine(painter, at[0].y(), area.left(), area.right(), style.line);
        break;
    case VlMarkerKind::vLine:
        if (!at.isEmpty()) vlPaintVLine(painter, at[0].x(), area.top(), area.bottom(), style.line);
        break;
    case VlMarkerKind::segment:
        if (at.size() >= 2) painter.drawLine(at[0], at[1]);
        break;
    case VlMarkerKind::polyline:
        if (at.size() >= 2) painter.drawPolyline(QPolygonF(at));
        break;
    case VlMarkerKind::label:
        vlPaintLabel(painter, labelBox.value_or(vlMarkerLabelBox(viewport, fallback, marker)), labelStyleOf(style, fallback),
                     marker.text);
        break;
    case VlMarkerKind::fib:
        if (marker.coords.size() >= 2) paintFib(painter, viewport, style, fallback, marker);
        break;
    case VlMarkerKind::band:
        if (marker.coords.size() >= 2) paintBand(painter, viewport, style, marker);
        break;
    case VlMarkerKind::circle:
        if (!at.isEmpty()) {
            // Turns half the diameter from value units into pixels by measuring how far up the
            // screen it reaches: if value 10 is at y 200 and 10.2 at y 188, a size of 0.4 gives
            // radius 12. The dot thus grows with the vertical zoom but stays round.
            const double radius = std::abs(viewport.yOf(marker.coords[0].value + marker.size / 2) - at[0].y());
            // A style without a visible fill gives a dot in the line's colour.
            painter.setBrush(style.fill.alpha() > 0 ? style.fill : style.line.color);
            painter.drawEllipse(at[0], radius, radius);
        }
        break;
    }
    painter.restore();
}

void vlPaintHandles(QPainter& painter, const VlViewport& viewport, const ChartMarkerStyle& fallback,
                    const VlMarker& marker) {
    // The handle look comes from the marker's own style as a whole when it has one, not merged
    // with the chart's.
    const ChartHandleStyle& handle = (marker.style ? *marker.style : fallback).handle;
    for (const QPointF& point : vlMarkerAnchors(marker, viewport)) vlPaintDot(painter, point, handle);
}

void vlPaintDot(QPainter& painter, QPointF centre, const ChartHandleStyle& style) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(vlPen(style.outline));
    painter.setBrush(style.fill);
    // The style's size is the diameter of the path; the outline is centred on it and adds half its
    // width outside.
    painter.drawEllipse(centre, style.size / 2, style.size / 2);
    painter.restore();
}

}  // namespace vl
