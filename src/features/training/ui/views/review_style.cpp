/*
 * Fills one ReviewStyle with the fonts, spacing, sizes and opacities of the review views. Fonts
 * and corner radii are drawn from the given context, and most other measures are fixed numbers.
 * The result is a plain value that does not follow later changes, so a new text scale or theme
 * needs another build.
 */
#include "features/training/ui/views/review_style.h"

#include "design/theme/vl_fonts.h"

namespace vl {

ReviewStyle ReviewStyle::build(const VlStyleContext& c) {
    ReviewStyle s;
    s.caption = c.font(12, 500, 0.6);
    s.heading = c.font(17, 700, 0.15);
    s.headingLarge = c.font(22, 400);
    s.revealTitle = c.font(21, 700, 0.15);
    s.body = c.font(14);
    s.bodySemi = c.font(14, 600);
    s.bodyBold = c.font(14, 700);
    s.note = c.font(12);
    s.noteSemi = c.font(12, 600);
    s.noteBold = c.font(12, 700);
    s.deadTitle = c.font(15);
    // The text scale is multiplied in here, because this helper is not handed the context.
    s.verdictFigure = vlNumFontUnscaled(32 * c.textScale, 600);
    s.verdictFigure.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
    s.lineHeightDetail = 1.6;
    s.lineHeightRule = 1.4;
    s.lineHeightSentence = 1.5;

    s.border = 1;
    s.wonBorder = 1.5;
    s.radiusSmall = c.theme.brSm();
    s.radiusMedium = c.theme.brMd();
    s.radiusPill = c.theme.brPill();
    s.radiusBadge = 3;
    s.radiusLink = 6;
    s.chipFillOpacity = 0.15;
    s.bannerFillOpacity = 0.12;
    s.cardPadding = QMargins(16, 16, 16, 16);
    s.boxPadding = QMargins(12, 12, 12, 12);
    s.rowPadding = QMargins(8, 8, 8, 8);
    s.cellPadding = QMargins(12, 8, 12, 8);
    s.chipPadding = QMargins(8, 2, 8, 2);
    s.badgePadding = QMargins(4, 1, 4, 1);
    s.tapPadding = QMargins(4, 8, 4, 8);
    s.linkPadding = QMargins(8, 4, 8, 4);
    s.sheetPadding = QMargins(24, 24, 24, 24);

    s.gapHair = 1;
    s.gapTiny = 2;
    s.gapRow = 4;
    s.gapSmall = 8;
    s.gapBox = 12;
    s.gapBlock = 16;
    s.gapLarge = 24;
    s.gapEnd = 32;

    s.iconSmall = 12;
    s.iconChip = 14;
    s.iconLine = 15;
    s.iconArrow = 16;
    s.iconGoal = 18;
    s.iconPin = 13;
    s.replay.padding = QMarginsF(8, 12, 8, 12);
    s.goalStanding.label = &VlPalette::muted;
    s.goalOpen.label = &VlPalette::text;
    s.drill.iconSize = 16;

    // Stored without the text scale. scoreGridColumns in review_lines.cpp has its own 118 and
    // scales it, so the two numbers have to be changed together.
    s.cellMinWidth = 118;
    // Grows with the text so that the labels keep their room.
    s.prevLabelWidth = 68 * c.textScale;
    s.curveHeightCompact = 190;
    s.curveHeight = 240;
    s.sheetHeightFactor = 0.86;
    s.tapMinSize = 44;
    s.topBarWide = 600;
    s.topBarIndent = 32;
    return s;
}

}  // namespace vl
