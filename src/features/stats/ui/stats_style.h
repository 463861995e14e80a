#pragma once
// Every size, font and colour of the statistics page, built once per theme and text scale.

#include "design/theme/vl_style.h"

#include <QColor>
#include <QFont>

namespace vl {

struct StatsStyle {
    QColor surface, border, accent, muted;
    qreal radius = 0;
    QFont title;       // the theme's medium title style
    QFont pageTitle;
    QFont small;
    QFont label;
    QFont group;
    int s2 = 0, s4 = 0, s8 = 0, s12 = 0, s16 = 0, s24 = 0;
    // The trend's span chips.
    QFont chip, chipSelected;
    qreal chipRadius = 0, chipFillAlpha = 0;
    int chipPadX = 0, chipPadYNarrow = 0, chipPadY = 0;
    int chipChangeMs = 0;  // how long the fill and frame take to follow a new selection
    int chipFrameMs = 0;
    qreal sayLineHeight = 0;   // sentences and card subtitles
    qreal lineLineHeight = 0;  // bucket, cell and note lines, the week's hint
    int sayMaxWidth = 0;
    int emptyMaxWidth = 0;
    int trendHeight = 0;
    qreal trendStroke = 0;

    static StatsStyle build(const VlStyleContext& c);
    static const StatsStyle& of() { return vlStyle<StatsStyle>(); }
};

}  // namespace vl
