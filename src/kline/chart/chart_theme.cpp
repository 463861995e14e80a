/*
 * Turns a theme's palette into style values for candles, bars, lines and markers, and writes
 * prices and volumes as text. Marker styles are built in layers: a stroke goes into lineMarker,
 * which adds the shared handle, and shapeMarker puts a fill and a label on top. No function keeps
 * state, so styles have to be built again after the palette changes. Where scale is used it
 * reaches text sizes only; strokes, paddings and radii stay fixed.
 */
#include "kline/chart/chart_theme.h"

#include <cmath>

#include "core/text/number_format.h"
#include "design/theme/vl_theme.h"

namespace vl {

namespace {

// Fixes the width at 1, and an empty dash list leaves the line solid. Indicator lines do not go
// through here because they bring their own width.
ChartLineStyle stroke(const QColor& color, QList<qreal> dash = {}) { return {color, 1, std::move(dash)}; }

// The control handle every marker of the chart carries.
ChartHandleStyle handles(const VlPalette& p) { return {6, p.accent, stroke(p.bg)}; }

// Fill and label stay at their defaults, so a caller that needs either sets it on the returned
// marker.
ChartMarkerStyle lineMarker(const VlPalette& p, ChartLineStyle line) {
    ChartMarkerStyle m;
    m.line = std::move(line);
    m.handle = handles(p);
    return m;
}

// A small text tag: padding 3 px left and right, 1 px top and bottom.
ChartLabelStyle tag(VlTextStyle text, const QColor& fill, qreal radius) {
    ChartLabelStyle label;
    label.text = std::move(text);
    label.fill = fill;
    label.padding = QMarginsF(3, 1, 3, 1);
    label.radius = radius;
    return label;
}

// One colour serves both the line and the fill; the label brings its own colours, which may
// differ.
ChartMarkerStyle shapeMarker(const VlPalette& p, const QColor& color, ChartLabelStyle label) {
    ChartMarkerStyle m = lineMarker(p, stroke(color));
    m.fill = color;
    m.label = std::move(label);
    return m;
}

}  // namespace

// The trend alone picks the colour, and the rise and fall slots both take it. They differ only
// with `hollow`, where the rise fill turns transparent: a candle drawn from the rise slot in the
// down group is then hollow in the down colour.
ChartOhlcStyle candleTheme(const VlTheme& theme, bool hollow, VlBarTrend trend) {
    const VlPalette& p = theme.palette();
    const QColor color = trend == VlBarTrend::up ? p.up : trend == VlBarTrend::down ? p.down : p.muted;
    ChartOhlcStyle s;
    s.rise = {hollow ? QColor(Qt::transparent) : color, color};
    s.fall = {color, color};
    s.outlineWidth = 1;
    s.wickWidth = 1;
    s.bodyWidth = 0.72;
    return s;
}

// Both slots get the same colour, so the choice between rising and falling lies wholly with the
// caller.
ChartBarStyle volumeBarTheme(const VlTheme&, const QColor& color) {
    return {vlAlpha(color, 0.55), vlAlpha(color, 0.55), 0.8};
}

ChartBarStyle macdBarTheme(const VlTheme& theme, bool rising) {
    const QColor color = vlAlpha(rising ? theme.palette().up : theme.palette().down, 0.7);
    return {color, color, 0.8};
}

ChartGridStyle referenceGridTheme(const VlTheme& theme) {
    const VlPalette& p = theme.palette();
    return {stroke(vlAlpha(p.muted, 0.32), {3, 4}), vlAlpha(p.accent, 0.14)};
}

// The width goes into the line as given, whatever scale is passed, so a caller that wants thicker
// lines has to scale it first.
ChartSeriesStyle indicatorLineTheme(const VlTheme&, const QColor& color, qreal, qreal width, bool dashed) {
    ChartSeriesStyle s;
    s.line = {color, width, dashed ? QList<qreal>{3, 3} : QList<qreal>{}};
    s.pointFill = color;
    return s;
}

ChartMarkerStyle startLineTheme(const VlTheme& theme) {
    const VlPalette& p = theme.palette();
    return lineMarker(p, stroke(vlAlpha(p.faint, 0.5), {2, 5}));
}

ChartMarkerStyle costLineTheme(const VlTheme& theme) {
    const VlPalette& p = theme.palette();
    return lineMarker(p, stroke(vlAlpha(p.accent, 0.85), {4, 4}));
}

ChartMarkerStyle refLineTheme(const VlTheme& theme) {
    const VlPalette& p = theme.palette();
    return lineMarker(p, stroke(vlAlpha(p.text, 0.75)));
}

ChartMarkerStyle strategyLevelLineTheme(const VlTheme& theme, qreal scale) {
    const VlPalette& p = theme.palette();
    ChartMarkerStyle m = lineMarker(p, stroke(vlAlpha(p.text, 0.55), {6, 3}));
    m.label = tag(vlCanvasText(10 * scale, p.muted), vlAlpha(p.surface, 0.9), 2);
    return m;
}

ChartMarkerStyle fibTheme(const VlTheme& theme, qreal scale) {
    const VlPalette& p = theme.palette();
    ChartMarkerStyle m = lineMarker(p, stroke(vlAlpha(p.text, 0.45), {3, 3}));
    m.label = tag(vlCanvasText(10 * scale, p.text), vlAlpha(p.surface, 0.9), 2);
    return m;
}

ChartMarkerStyle waveLabelTheme(const VlTheme& theme, const QColor& color, qreal scale) {
    const VlPalette& p = theme.palette();
    return shapeMarker(p, color, tag(vlCanvasText(9 * scale, p.onTrend, 700), vlAlpha(color, 0.85), 2));
}

// `forced` is tested before `buy`, so a forced fill takes the accent colour on either side: forced
// and buy together give accent, not up.
ChartMarkerStyle fillMarkTheme(const VlTheme& theme, bool forced, bool buy, qreal scale) {
    const VlPalette& p = theme.palette();
    const QColor color = forced ? p.accent : buy ? p.up : p.down;
    return shapeMarker(p, color, tag(vlCanvasText(9 * scale, p.onTrend, 700), color, 2));
}

// Here the colour goes to the text and the outline over a nearly opaque surface, while the wave
// and fill tags put it behind the text.
ChartMarkerStyle extremeLabelTheme(const VlTheme& theme, const QColor& color, qreal scale, qreal dodgeX) {
    const VlPalette& p = theme.palette();
    ChartLabelStyle label = tag(vlCanvasText(10 * scale, color, 700), vlAlpha(p.surface, 0.94), 3);
    label.outline = stroke(vlAlpha(color, 0.55));
    label.dodgeX = dodgeX;
    return shapeMarker(p, color, label);
}

ChartMarkerStyle panelTitleTheme(const VlTheme& theme, qreal scale) {
    const VlPalette& p = theme.palette();
    return shapeMarker(p, p.faint, tag(vlCanvasText(9 * scale, p.faint, 600), vlAlpha(p.bg, 0.7), 2));
}

// Built without tag(), so padding, fill and radius keep the label's defaults, and the text size of
// 8 follows no scale.
ChartMarkerStyle minuteDayDotTheme(const VlTheme& theme) {
    const VlPalette& p = theme.palette();
    ChartLabelStyle label;
    label.text = vlCanvasText(8, vlAlpha(p.muted, 0.85), 700);
    return shapeMarker(p, p.muted, label);
}

// The line is transparent, so the band shows by its fill alone.
ChartMarkerStyle selectedRowTheme(const VlTheme& theme) {
    const VlPalette& p = theme.palette();
    ChartMarkerStyle m = lineMarker(p, stroke(Qt::transparent));
    m.fill = vlAlpha(p.accent, 0.16);
    return m;
}

ChartMarkerStyle tailFrameTheme(const VlTheme& theme) {
    const VlPalette& p = theme.palette();
    ChartMarkerStyle m = lineMarker(p, stroke(vlAlpha(p.muted, 0.8), {4, 3}));
    m.fill = vlAlpha(p.muted, 0.06);
    return m;
}

// The test looks at the unrounded magnitude: in a default session -1.5 gets 2 decimals, while
// 0.9996 gets 3 and reads 1.000. NaN fails the comparison and so lands on 3.
int vlPriceDigits(double x, VlPriceDigits session) {
    return session.digits(std::abs(x) >= 1 ? 2 : 3);
}

QString vlPrice(double x, VlPriceDigits session) {
    return session.text(x, vlPriceDigits(x));
}

QString vlVolumeText(double x) {
    // NaN would fail both comparisons below and reach formatFixed, so it has to be caught first.
    if (std::isnan(x)) return QStringLiteral("—");
    // The larger unit is tested first, on the unrounded value: 123,456,789 gives 1.23亿 and 25,000
    // gives 2.5万, but 99,999,999 stays in the smaller unit and rounds to 10000.0万. Negative values
    // fail both tests and are written whole.
    if (x >= 1e8) return formatFixed(x / 1e8, 2) + QStringLiteral("亿");
    if (x >= 1e4) return formatFixed(x / 1e4, 1) + QStringLiteral("万");
    return formatFixed(x, 0);
}

}  // namespace vl
