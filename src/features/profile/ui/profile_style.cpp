/*
 * Fills a ProfileStyle with the fonts of the given style context and with fixed numbers for
 * spacing, figures, radar and loading placeholder. Widgets do not call build() themselves; they
 * read the result through ProfileStyle::of(). Only the fonts come from the context here, while the
 * measures are plain constants.
 */
#include "features/profile/ui/profile_style.h"

namespace vl {

ProfileStyle ProfileStyle::build(const VlStyleContext& c) {
    ProfileStyle s;
    s.appBarTitle = c.font(20, 600);
    // Set before the next line, which reads it. It is also kept as a bare number because
    // profileTextButton hands a size, not a font, to its button.
    s.smallSize = 12;
    s.small = c.font(s.smallSize);
    s.smallBold = c.font(12, 600);
    s.smallHeavy = c.font(12, 700);
    s.body = c.font(14);
    s.bodyBold = c.font(14, 600);
    s.sectionTitle = c.text(VlTextRole::titleMedium).font;
    s.habitTitle = c.font(17, 600);
    s.axisName = c.font(10, 500);
    s.axisNameWeak = c.font(10, 600);

    // Each step is named after its value, and callers pick steps by name, so a changed number
    // would make every use misleading.
    s.s1 = 1;
    s.s2 = 2;
    s.s3 = 3;
    s.s4 = 4;
    s.s8 = 8;
    s.s12 = 12;
    s.s14 = 14;
    s.s16 = 16;
    s.s24 = 24;
    s.s32 = 32;
    s.icon13 = 13;
    s.icon14 = 14;
    s.icon16 = 16;
    s.icon18 = 18;
    s.icon20 = 20;

    s.jumpMs = 220;
    s.appBarPadding = 8;
    s.readingWidth = 720;
    s.sideWidth = 560;
    s.tapMin = 44;
    s.minTapWidth = 48;
    s.markSize = 12;
    s.markRadius = 2;
    s.hatchStep = 4;
    s.hatchStroke = 1.2;
    s.hatchOutlineAlpha = 0.45;
    s.tileMin = 300;
    s.tileMax = 460;
    s.tileColumns = 3;
    s.tileSpacing = 8;
    s.statMin = 150;
    s.statMax = 300;
    s.statColumns = 5;
    s.trendHeight = 72;
    s.trendStroke = 2;
    s.noteRadius = 10;
    s.drillRadius = 6;
    s.lineHeight = 1.4;
    s.reasonLineHeight = 1.5;
    s.verdictLineHeight = 1.5;
    s.familySkeletonOpacity = 0.35;

    s.progressBar = 8;
    s.rateBar = 12;
    s.evidenceBar = 8;
    s.progressHatchStroke = 1.5;
    s.progressHatchStep = 5;
    s.intervalAlpha = 0.45;
    s.tickOverhang = 2;
    s.splitBar = 8;
    s.splitRadius = 4;
    s.splitSeparator = 2;
    s.legendDot = 8;
    // These heights depend on each other: 84 stays under 87, 87 under 88, and 90 under the total
    // of 106. Changing one means keeping that order.
    s.histHeight = 106;
    s.histBars = 88;
    s.histBarMax = 84;
    s.histBaseline = 87;
    s.histTickTop = 90;
    s.histSwatch = 10;
    s.histZeroWidth = 1.5;
    s.histBarMin = 2;
    s.histBarCap = 14;
    s.histBarGap = 8;
    s.histReadoutMax = 240;

    s.radarMax = 520;
    s.radarRadius = 0.6;
    s.radarNameAt = 1.1;
    s.radarDash = 4;
    s.radarDashGap = 3;
    s.radarDashWidth = 1.2;
    s.radarLine = 1;
    s.radarGlowWidth = 6;
    s.radarGlowBlur = 3;
    s.radarScoreWidth = 2.2;
    s.radarPlateDot = 4;
    s.radarDot = 2.6;
    s.radarTargetAlpha = 0.12;
    s.radarFillAlpha = 0.18;
    s.radarGlowAlpha = 0.22;
    s.radarOuterAlpha = 0.55;
    s.radarInnerAlpha = 0.25;
    s.radarTickPlate = 1.5;
    s.radarNamePlate = 2;
    s.radarNameShift = 2;
    s.radarMargin = 1.5;
    s.radarNudge = 4;
    s.legendWidth = 16;
    s.legendHeight = 10;
    s.abilityCardUnit = 112;

    s.skTocLabel = QSizeF(24.5, 17);
    s.skTocChips = {42.5, 54.75, 67, 67, 67};
    // Both heights equal the label height of 17 plus twice a spacing step: 17 + 2 × 14 = 45 and 17
    // + 2 × 3 = 23.
    s.skChipNarrow = 45;
    s.skChipWide = 23;
    // The index is the card's position in the placeholder, from top to bottom; profileSkeleton
    // reads exactly these three.
    s.skCardNarrow[0] = 204;
    s.skCardNarrow[1] = 932;
    s.skCardNarrow[2] = 202;
    s.skCardWide[0] = 166;
    s.skCardWide[1] = 604;
    s.skCardWide[2] = 145;
    return s;
}

}  // namespace vl
