/*
 * Fills the table of colours, fonts and measures that the learning pages draw with. Colours are
 * copied from the context's palette, fonts come from its font and text functions, and most
 * measures are fixed numbers. LearnStyle::build does the page part and then has buildChart fill
 * the nested chart part from the same context, so both follow one theme. Widgets reach the result
 * by reference through LearnStyle::of.
 */
#include "features/learn/ui/learn_style.h"

namespace vl {
namespace {

LearnChartStyle buildChart(const VlStyleContext& ctx) {
    const VlPalette& p = ctx.palette;
    LearnChartStyle c;
    c.text = p.text;
    c.muted = p.muted;
    c.faint = p.faint;
    c.border = p.border;
    c.grid = p.grid;
    c.surface = p.surface;
    c.up = p.up;
    c.down = p.down;
    c.accent = p.accent;
    c.ma5 = p.ma5;
    // Taken from the palette's ma20 role, as LearnStyle::build does for its own violet; change
    // both together or page and chart differ in colour.
    c.violet = p.ma20;
    c.radius = p.radius;
    // LearnTapRow also paints its wash with these two: 0.04 when hovered or focused, 0.08 when
    // pressed.
    c.zoneAlphaEven = 0.04;
    c.zoneAlphaOdd = 0.08;
    c.labelBackgroundAlpha = 0.88;
    c.volumeAlpha = 0.55;
    c.lineWidth = 1.2;
    c.dashLength = 4;
    c.dashPeriod = 8;
    c.histogramShare = 0.6;
    c.legendSwatchWidth = 12;
    c.legendSwatchHeight = 2;
    c.legendGap = 12;
    c.legendSwatchGap = 4;
    c.legendRowGap = 2;
    c.legendBelow = 4;
    c.legendFont = ctx.font(12);
    c.unboundedWidth = 320;
    return c;
}

}  // namespace

LearnStyle LearnStyle::build(const VlStyleContext& c) {
    const VlPalette& p = c.palette;
    const qreal scale = c.textScale;
    LearnStyle style;
    LearnStyle* s = &style;
    s->text = p.text;
    s->muted = p.muted;
    s->faint = p.faint;
    s->border = p.border;
    s->accent = p.accent;
    s->surface = p.surface;
    s->surface2 = p.surface2;
    s->bg = p.bg;
    s->focus = p.focus;
    s->ma5 = p.ma5;
    s->violet = p.ma20;
    s->radius = p.radius;
    // Larger than any pill needs; LearnPill takes the smaller of this and half its height, so a
    // pill 20 high gets radius 10.
    s->pillRadius = 999;

    s->body = VlParagraphStyle{c.font(14), 1.6};
    s->small = c.font(12);
    s->rowGist = VlParagraphStyle{c.font(12), 1.45};
    s->smallProse = VlParagraphStyle{c.font(12), 1.5};
    s->cardProse = VlParagraphStyle{c.font(14), 1.5};
    s->railText = VlParagraphStyle{c.font(12), 1.45};
    s->railTextBold = VlParagraphStyle{c.font(12, 600), 1.45};
    s->lessonHeading = VlParagraphStyle{c.font(21, 600), 1.3};
    s->lessonGist = VlParagraphStyle{c.font(15), 1.5};
    s->videoHead = VlParagraphStyle{c.font(14, 600), 1.4};
    s->questionText = VlParagraphStyle{c.font(14, 600), 1.5};
    s->optionText = VlParagraphStyle{c.font(14), 1.4};
    s->tableCell = VlParagraphStyle{c.font(12), 1.45};
    s->tableHeadCell = VlParagraphStyle{c.font(12, 600), 1.45};
    s->smallBold = c.font(12, 600);
    s->label = c.font(14);
    s->labelBold = c.font(14, 600);
    s->intro = c.font(15);
    s->gist = c.font(15);
    s->lessonTitle = c.font(21, 600);
    s->notFoundTitle = c.font(17, 600);
    s->heading = c.text(VlTextRole::titleMedium).font;
    s->stageHeading = c.font(16, 600);
    s->appBarTitle = c.font(20, 600);

    s->s1 = 1;
    s->s2 = 2;
    s->s4 = 4;
    s->s8 = 8;
    s->s12 = 12;
    s->s16 = 16;
    s->s24 = 24;
    s->s32 = 32;
    s->iconSmall = 14;
    s->iconMedium = 17;
    s->iconSearch = 20;
    s->iconClear = 18;
    s->iconLarge = 21;
    s->playIcon = 27;

    s->barHeight = 4;
    s->barAnimationMs = 600;
    s->tapMinHeight = 44;
    s->railWidth = 328;
    s->proseMaxWidth = 720;
    // At exactly 1200 the rail's 328 and the gap of 12 leave at most 860 for the lesson.
    s->wideLessonMin = 1200;
    // Sets both where the reading bar jumps to full and where the read mark is requested.
    s->nearEnd = 80;
    s->twoOptionsMin = 720;
    s->dotSize = 4;
    s->stripeWidth = 4;
    s->playSize = 44;
    s->refIconColumn = 22;
    s->refIconNarrowHeight = 44;
    s->refIconWideHeight = 14;
    s->refIconBottom = 6;
    s->searchFocusBorder = 1.5;
    // The one measure multiplied by the text scale here, rounded to whole pixels: a scale of 1.25
    // gives 15.
    s->tableUnit = qRound(12 * scale);
    s->tableCellExtra = 18;
    s->tableFirstColumnChars = 6;
    s->tableColumnChars = 4;
    s->tableMinFlex = 2;
    s->tableMaxFlex = 14;
    s->pillPadX = 8;
    s->pillPadY = 2;
    s->headingLink.iconSize = 17;
    s->headingLink.fontSize = 12;
    s->lessonLink.iconSize = 17;
    s->sideTagPadX = 4;
    s->sideTagPadY = 1;

    s->chart = buildChart(c);
    return style;
}

const LearnStyle& LearnStyle::of(const QWidget*) { return vlStyle<LearnStyle>(); }

}  // namespace vl
