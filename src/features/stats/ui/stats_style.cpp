/*
 * Fills one struct with everything the statistics page draws and lays out with. Colours, radii and
 * fonts are taken from the given context, so they differ from one context to another, while
 * spacings, paddings, line heights, widths and durations are constants that come out the same for
 * each.
 */
#include "features/stats/ui/stats_style.h"

namespace vl {

StatsStyle StatsStyle::build(const VlStyleContext& c) {
    const VlPalette& p = c.palette;
    StatsStyle s;
    s.surface = p.surface;
    s.border = p.border;
    s.accent = p.accent;
    s.muted = p.muted;
    s.radius = p.radius;
    s.title = c.text(VlTextRole::titleMedium).font;
    s.pageTitle = c.font(20, 600);
    s.small = c.font(12);
    s.label = c.font(14);
    s.group = c.font(14, 600);
    s.s2 = 2;
    s.s4 = 4;
    s.s8 = 8;
    s.s12 = 12;
    s.s16 = 16;
    s.s24 = 24;
    s.chip = c.font(12);
    s.chipSelected = c.font(12, 600);
    s.chipRadius = c.theme.brSm();
    s.chipFillAlpha = 0.14;
    s.chipPadX = 12;
    s.chipPadYNarrow = 13;
    s.chipPadY = 4;
    s.chipChangeMs = 200;
    s.chipFrameMs = 16;
    s.sayLineHeight = 1.4;
    s.lineLineHeight = 1.5;
    s.sayMaxWidth = 720;
    s.emptyMaxWidth = 720;
    s.trendHeight = 72;
    s.trendStroke = 2;
    return s;
}

}  // namespace vl
