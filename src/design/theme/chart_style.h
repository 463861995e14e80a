#pragma once
// The look of every candle chart: colours, line widths, text and sizes of the chart view kit's
// panels, axes, crosshair, graphs and overlay markers, built once per palette and chart text scale.
// Chart painters read these fields and hold no numbers or colours of their own.

#include <QColor>
#include <QList>
#include <QMarginsF>
#include <optional>

#include "design/theme/vl_theme_builder.h"

namespace vl {

class VlTheme;
struct VlStyleContext;

// A stroke; an empty dash list draws a solid line (dash lengths in pixels, on then off).
struct ChartLineStyle {
    QColor color;
    qreal width = 1;
    QList<qreal> dash;
};

// A text box: text, background (transparent: none), optional outline, padding and corner radius.
// `gap` is the distance from an axis line; `dodgeX` shifts the box sideways.
struct ChartLabelStyle {
    VlTextStyle text;
    QColor fill = Qt::transparent;
    std::optional<ChartLineStyle> outline;
    QMarginsF padding;
    qreal radius = 0;
    qreal gap = 0;
    qreal dodgeX = 0;
};

// A control handle on an overlay marker: a circle of `size` px.
struct ChartHandleStyle {
    qreal size = 6;
    QColor fill;
    ChartLineStyle outline;
};

// An overlay marker: its line (or shape outline), shape fill, optional label and handles.
struct ChartMarkerStyle {
    ChartLineStyle line;
    QColor fill = Qt::transparent;
    std::optional<ChartLabelStyle> label;
    ChartHandleStyle handle;
};

// One body direction of a candle: a hollow body has a transparent fill.
struct ChartBodyStyle {
    QColor fill;
    QColor outline;
};

// Candles: rising bodies close at or above their open. Widths of body are a part of a row's width.
struct ChartOhlcStyle {
    ChartBodyStyle rise;
    ChartBodyStyle fall;
    qreal outlineWidth = 1;
    qreal wickWidth = 1;
    qreal bodyWidth = 0.72;
};

// Bars grow from 0; rising bars are those at or above 0. Width is a part of a row's width.
struct ChartBarStyle {
    QColor rise;
    QColor fall;
    qreal width = 0.8;
};

// A series line, with optional dots at the rows (radius 0: none) that may be outlined.
struct ChartSeriesStyle {
    ChartLineStyle line;
    bool connect = true;
    qreal pointRadius = 0;
    QColor pointFill;
    std::optional<ChartLineStyle> pointOutline;
};

struct ChartAxisStyle {
    ChartLineStyle line;
    qreal tickLength = 4;
    ChartLineStyle tick;
    QColor selectionFill;
    ChartLineStyle selectionOutline;
    ChartLabelStyle label;
    qreal valueTickSpacing = 26;  // the default value ticker's distance between ticks
    qreal valueAxisWidth = 60;   // room right of every panel for its value labels
    qreal pointAxisHeight = 24;  // room under the panel that carries the point axis
};

struct ChartCrosshairStyle {
    ChartLineStyle line;
    ChartLabelStyle label;
    qreal labelInset = 3;  // value labels keep this far from their panel's edges and neighbours' labels
    ChartHandleStyle highlight;  // the dots on the values a graph highlights at the crosshair's row
};

struct ChartSplitterStyle {
    ChartLineStyle line;
    QColor handleFill;
    QColor handleOutline;
    ChartLineStyle handleLine;
    qreal handleWidth = 30;
    qreal handleRadius = 4;
};

struct ChartGridStyle {
    ChartLineStyle line;
    QColor selectionFill;
};

// The fixed colours of the indicator lines; the same in both palettes so a line keeps its colour.
struct ChartSeriesColors {
    QList<QColor> ma;    // MA 1..3
    QList<QColor> ema;   // EMA 1..3
    QList<QColor> osc;   // first, second, third line of an oscillator panel
    QColor boll;
    QColor average;
    QColor benchmark;
    QColor atr;
    QColor cci;
    QColor williamsR;
    QColor extra;
};

// How the pointer meets the chart: grab radius of a drawing's anchor, hit tolerance of a marker
// line, the wheel's zoom step, the press that still counts as a click, the row width limits.
struct ChartInputStyle {
    qreal anchorGrabRadius = 14;
    qreal markerHitTolerance = 4;
    qreal wheelZoomStep = 1.15;
    qreal dragThreshold = 3;
    qreal minRowWidth = 2;
    qreal maxRowWidth = 100;
    qreal axisDragZoom = 4;  // a drag along a value axis as long as its panel scales the values this much
};

struct ChartStyle {
    QColor background = Qt::transparent;
    QColor panelFill;
    ChartLineStyle panelOutline;
    ChartAxisStyle axis;
    ChartCrosshairStyle crosshair;
    ChartMarkerStyle marker;  // the default of every overlay marker and of plain graphs
    ChartSplitterStyle splitter;
    ChartGridStyle grid;
    ChartOhlcStyle ohlc;
    ChartBarStyle bar;
    ChartSeriesStyle line;
    ChartMarkerStyle area;
    ChartSeriesColors series;
    ChartInputStyle input;
    VlTextStyle placeholder;  // "no data" text of an empty chart
    qreal scale = 1;          // chart text scale the style was built for

    // The style of the current theme at a chart text scale, cached per theme and scale:
    // `vlStyle<ChartStyle>(scale)`.
    static ChartStyle build(const VlStyleContext& c, qreal scale);
};

// Text of chart canvases: the size in logical pixels, colour and weight, in the number face with the
// font fallback list behind it.
VlTextStyle vlCanvasText(qreal size, const QColor& color, int weight = 400);

// The kit theme of a palette at a chart text scale (1 up to 1.22 by window width).
ChartStyle buildChartTheme(const VlTheme& theme, qreal scale);

// The height of a label box for one line of text in the style: text and padding.
qreal chartLabelHeight(const ChartLabelStyle& style);

}  // namespace vl
