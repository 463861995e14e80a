/*
 * Fills a HomeStyle from the theme's style context. Colours and the base radius are copied from
 * the palette and the fonts come from the context. Measures are constants, except for boxes and
 * columns that must grow with their text: these are multiplied by the text scale.
 */
#include "features/home/ui/home_style.h"

namespace vl {

HomeStyle HomeStyle::build(const VlStyleContext& c) {
    const VlPalette& p = c.palette;
    HomeStyle s;
    s.text = p.text;
    s.muted = p.muted;
    s.faint = p.faint;
    s.border = p.border;
    s.accent = p.accent;
    s.onAccent = p.onAccent;
    s.surface = p.surface;
    s.surface2 = p.surface2;
    s.up = p.up;
    s.down = p.down;
    s.radius = p.radius;
    // An upper bound rather than a real radius: HomePill takes the smaller of this and half its
    // height, so an outline box 24 px high gets corners of 12.
    s.pillRadius = 999;
    s.wash = VlWash::standard(p.accent, p.text);

    s.appTitle = c.font(22, 700);
    s.heading = c.text(VlTextRole::titleMedium).font;
    s.small = c.font(12);
    s.smallBold = c.font(12, 700);
    s.label = c.font(14);
    s.labelMedium = c.font(14, 500);
    s.labelSemi = c.font(14, 600);
    s.labelBold = c.font(14, 700);
    s.big = c.font(34, 700);
    s.progress = c.font(17, 700);

    s.s2 = 2;
    s.s4 = 4;
    s.s8 = 8;
    s.s12 = 12;
    s.s16 = 16;
    s.s32 = 32;

    s.iconDaily = 20;
    s.iconResume = 18;
    s.iconChevron = 18;
    s.iconChevronSmall = 16;
    s.iconCheck = 14;
    s.iconLearnChevron = 17;

    s.sideColumn = 336;
    s.statusRowMin = 600;
    s.rankBox = qRound(20 * c.textScale);
    // Scaled so that the circle keeps up with larger text, then rounded to whole pixels: at a text
    // scale of 1.25, 27.5 becomes 28.
    s.stepMarker = qRound(22 * c.textScale);
    s.stepBorder = 1.5;
    s.progressBar = 8;
    s.progressRadius = 4;
    // HomeProgressBar uses this both as the length of its animation and as the age from which a
    // growth counts as over.
    s.progressMs = 600;
    s.demoHeight = 120;
    s.demoCycleMs = 1300;
    s.demoRuns = 3;
    s.demoBadgeMs = 200;
    s.demoRadius = 4;
    s.tickAlpha = 0.35;
    s.rankFillAlpha = 0.15;
    s.ctaNoteAlpha = 0.72;
    s.pillPadX = 8;
    s.pillPadY = 2;
    s.dotSize = 8;
    s.narrowTapMin = 44;
    s.trendHeight = 64;
    s.trendStroke = 2;
    s.barHeight = 10;
    s.barRadius = 3;
    s.dividerWidth = 1;
    s.dividerHeight = 16;
    s.labelWide = 150;
    s.labelNarrow = 96;
    s.labelWideFrom = 600;
    s.oneLineReserve = 192;
    s.skeletonLine = 12;
    s.sheetHeight = 0.86;
    s.sheetPadding = QMarginsF(24, 24, 24, 24);
    s.sheetTitle = c.text(VlTextRole::titleLarge).font;
    s.rankLarge = c.font(15, 700);
    s.nameLarge = c.font(15);
    s.rankBox28 = qRound(28 * c.textScale);
    s.leaderRowsWide = 5;
    s.leaderRowsNarrow = 3;
    s.leaderWideFrom = 900;
    s.tableFrom = 640;
    // The four columns take 284 px at text scale 1 and 426 at 1.5, while tableFrom stays at 640,
    // so larger text leaves less room for the rest of the table.
    s.colRank = qRound(44 * c.textScale);
    s.colTier = qRound(72 * c.textScale);
    s.colCount = qRound(72 * c.textScale);
    s.colNet = qRound(96 * c.textScale);
    s.meFillAlpha = 0.08;
    s.meRadius = 4;
    s.tierFillAlpha = 0.12;
    s.iconSmall = 16;
    s.iconMedium = 20;
    s.iconRadio = 18;
    s.medalStrip = 40;
    s.medalShelf = 36;
    s.medalShadowBlur = 6;
    s.medalShadowY = 2;
    s.medalIconShare = 0.55;
    s.medalShadowAlpha = 0.35;
    s.medalDimAlpha = 0.55;
    s.medalRing = 1.5;
    s.shelfSlot = qRound(52 * c.textScale);
    s.shelfGap = 12;
    s.shelfRowGap = 8;
    s.nodeDot = 6;
    s.nodeDotTile = 7;
    s.nodeDotGap = 2;
    s.tilesTwoFrom = 720;
    s.tilesGap = 24;
    s.tileIndent = 48;
    // paintFrame also lays its accent fill at this strength, so a change here shows on
    // accent-framed tap cards too.
    s.chipFillAlpha = 0.12;
    s.scopeLine = 1.4;
    s.balance = c.font(40, 700);
    s.balanceUnit = c.font(13);
    s.delta = c.font(18, 700);
    s.pageTitle = c.font(20, 600);
    s.ruleDot = 6;
    s.logLimit = 30;
    return s;
}

}  // namespace vl
