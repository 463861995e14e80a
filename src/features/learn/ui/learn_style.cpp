#include "features/learn/ui/learn_style.h"

#include "design/theme/vl_fonts.h"
#include "design/theme/vl_theme.h"

#include <map>
#include <memory>
#include <utility>

namespace vl {
namespace {

QFont sized(qreal px, qreal scale, int weight = 400) { return vlFontUnscaled(px * scale, weight); }

LearnChartStyle buildChart(const VlPalette& p, qreal scale) {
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
    c.violet = p.ma20;
    c.radius = p.radius;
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
    c.legendFont = sized(12, scale);
    c.unboundedWidth = 320;
    return c;
}

std::unique_ptr<LearnStyle> build(const VlPalette& p, qreal scale) {
    auto s = std::make_unique<LearnStyle>();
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
    s->pillRadius = 999;

    s->body = sized(14, scale);
    s->small = sized(12, scale);
    s->smallBold = sized(12, scale, 600);
    s->label = sized(14, scale);
    s->labelBold = sized(14, scale, 600);
    s->intro = sized(15, scale);
    s->gist = sized(15, scale);
    s->lessonTitle = sized(21, scale, 600);
    s->notFoundTitle = sized(17, scale, 600);
    s->heading = sized(16, scale, 600);
    s->stageHeading = sized(16, scale, 600);
    s->appBarTitle = sized(20, scale, 600);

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
    s->wideLessonMin = 1200;
    s->nearEnd = 80;
    s->twoOptionsMin = 720;
    s->dotSize = 4;
    s->bodyLine = 22.4 * scale;
    s->stripeWidth = 4;
    s->playSize = 44;
    s->refIconColumn = 22;
    s->refIconNarrowHeight = 44;
    s->refIconWideHeight = 14;
    s->refIconBottom = 6;
    s->searchFocusBorder = 2;
    s->tableUnit = qRound(12 * scale);
    s->tableCellExtra = 18;
    s->tableFirstColumnChars = 6;
    s->tableColumnChars = 4;
    s->tableMinFlex = 2;
    s->tableMaxFlex = 14;
    s->pillPadX = 8;
    s->pillPadY = 2;
    s->sideTagPadX = 4;
    s->sideTagPadY = 1;

    s->chart = buildChart(p, scale);
    return s;
}

}  // namespace

const LearnStyle& LearnStyle::forPalette(const VlPalette& palette, qreal textScale) {
    static std::map<std::pair<const VlPalette*, qreal>, std::unique_ptr<LearnStyle>> cache;
    auto& slot = cache[{&palette, textScale}];
    if (!slot) slot = build(palette, textScale);
    return *slot;
}

const LearnStyle& LearnStyle::of(const QWidget* widget) {
    return forPalette(VlTheme::of(widget).palette(), VlThemeController::instance().textScale());
}

}  // namespace vl
