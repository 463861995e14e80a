/*
 * Turns a palette and a chart text scale into one complete ChartStyle value. The cached entry,
 * ChartStyle::build, hands its theme to buildChartTheme, which takes the palette and fills the
 * style part by part through the helpers above it. Each text size is multiplied by the scale
 * before it reaches vlCanvasText, which scales nothing itself. Besides text, only the width of the
 * value axis follows the scale; strokes, paddings and radii stay in fixed pixels.
 */
#include "design/theme/chart_style.h"

#include <QFontMetricsF>

#include "design/theme/vl_fonts.h"
#include "design/theme/vl_style.h"
#include "design/theme/vl_theme.h"

namespace vl {

namespace {

// The crosshair's label text on the dark palette's amber accent.
constexpr QRgb kDarkCrosshairText = 0xFF2A1C02;

QColor rgb(QRgb value) { return QColor::fromRgb(value); }

ChartLineStyle solid(const QColor& color, qreal width = 1) { return {color, width, {}}; }

ChartLineStyle dashed(const QColor& color, qreal on, qreal off) { return {color, 1, {on, off}}; }

ChartAxisStyle axisStyle(const VlPalette& p, qreal scale) {
    ChartAxisStyle a;
    a.line = solid(p.border);
    a.tickLength = 4;
    a.tick = solid(p.border);
    a.selectionFill = vlAlpha(p.accent, 0.22);
    a.selectionOutline = solid(vlAlpha(p.accent, 0.65));
    a.label.text = vlCanvasText(10 * scale, p.muted);
    a.label.padding = QMarginsF(2, 2, 2, 2);
    a.label.radius = 2;
    a.label.gap = 5;
    a.valueTickSpacing = 26;
    // Grows with the label text it has to hold: 60 px at scale 1, 73.2 px at 1.22. The point axis
    // below needs only one line's height and keeps its 24 px.
    a.valueAxisWidth = 60 * scale;
    a.pointAxisHeight = 24;
    return a;
}

ChartCrosshairStyle crosshairStyle(const VlPalette& p, qreal scale) {
    ChartCrosshairStyle c;
    c.line = dashed(p.muted, 4, 4);
    const QColor text = p.isDark() ? rgb(kDarkCrosshairText) : QColor(Qt::white);
    c.label.text = vlCanvasText(10 * scale, text);
    c.label.fill = p.accent;
    c.label.padding = QMarginsF(4, 2, 4, 2);
    c.label.radius = 2;
    c.label.gap = 5;
    c.labelInset = 3;
    c.highlight = {7, p.accent, solid(p.bg)};
    return c;
}

ChartMarkerStyle markerStyle(const VlPalette& p, qreal scale) {
    ChartMarkerStyle m;
    m.line = solid(p.accent);
    m.fill = vlAlpha(p.accent, 0.35);
    ChartLabelStyle label;
    label.text = vlCanvasText(10 * scale, p.text);
    label.fill = p.surface;
    label.padding = QMarginsF(3, 3, 3, 3);
    label.radius = p.radius;
    m.label = label;
    m.handle = {5, p.accent, solid(p.bg)};
    return m;
}

ChartSplitterStyle splitterStyle(const VlPalette& p) {
    ChartSplitterStyle s;
    s.line = solid(p.border);
    s.handleFill = p.surface2;
    s.handleOutline = p.border;
    s.handleLine = solid(p.muted);
    s.handleWidth = 30;
    s.handleRadius = p.radius;
    return s;
}

ChartSeriesColors seriesColors() {
    ChartSeriesColors c;
    c.ma = {rgb(0xFF4A9EFF), rgb(0xFFE0A33D), rgb(0xFFB07AE8)};
    c.ema = {rgb(0xFF58C9B9), rgb(0xFFF2A65A), rgb(0xFFD96BA0)};
    // A copy of the MA colours, so it has to come after they are filled.
    c.osc = c.ma;
    c.boll = rgb(0xFF6FA8A0);
    c.average = rgb(0xFF5BB8D4);
    c.benchmark = rgb(0xFF8A93A6);
    c.atr = rgb(0xFF7FB0E0);
    c.cci = rgb(0xFFC9A227);
    c.williamsR = rgb(0xFFB07AE8);
    c.extra = rgb(0xFF56B7C4);
    return c;
}

}  // namespace

// The unscaled font is needed because callers pass a size already multiplied by the chart's scale;
// vlNumFont would multiply it again by the application's text scale. The font rounds to whole
// pixels, so 10 * 1.22 = 12.2 is drawn at 12.
VlTextStyle vlCanvasText(qreal size, const QColor& color, int weight) {
    return {vlNumFontUnscaled(size, weight), color};
}

qreal chartLabelHeight(const ChartLabelStyle& style) {
    return QFontMetricsF(style.text.font).height() + style.padding.top() + style.padding.bottom();
}

ChartStyle ChartStyle::build(const VlStyleContext& c, qreal scale) { return buildChartTheme(c.theme, scale); }

ChartStyle buildChartTheme(const VlTheme& theme, qreal scale) {
    const VlPalette& p = theme.palette();
    ChartStyle s;
    s.scale = scale;
    s.background = Qt::transparent;
    s.panelFill = p.surface;
    s.panelOutline = solid(p.border);
    s.axis = axisStyle(p, scale);
    s.crosshair = crosshairStyle(p, scale);
    s.marker = markerStyle(p, scale);
    // Copied from the finished marker style, so it must follow that line.
    s.area = s.marker;
    s.splitter = splitterStyle(p);
    s.grid = {solid(p.grid), vlAlpha(p.accent, 0.14)};
    // Fill and outline are equal, so both directions draw solid bodies. At 0.72, a row 10 px wide
    // carries a body of 7.2 px.
    s.ohlc = {{p.up, p.up}, {p.down, p.down}, 1, 1, 0.72};
    s.bar = {vlAlpha(p.up, 0.55), vlAlpha(p.down, 0.55), 0.8};
    s.line = {solid(p.accent, 1.2), true, 0, p.accent, std::nullopt};
    s.series = seriesColors();
    s.placeholder = vlCanvasText(13 * scale, p.muted);
    return s;
}

}  // namespace vl
