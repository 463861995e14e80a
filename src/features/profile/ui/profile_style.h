#pragma once
// Every size and font of the profile page, built once per theme and text scale. Colours come from
// the palette by role at paint time, so the page follows the theme without being rebuilt.

#include "design/theme/vl_style.h"

#include <QFont>
#include <QList>
#include <QSizeF>

namespace vl {

struct ProfileStyle {
    // Type.
    QFont appBarTitle;
    QFont small;        // 12 px notes and captions
    qreal smallSize = 0; // their size unscaled, for the small text actions drawn as buttons
    QFont smallBold;    // 12 px, weight 600
    QFont smallHeavy;   // 12 px, weight 700
    QFont body;         // 14 px
    QFont bodyBold;     // 14 px, weight 600
    QFont sectionTitle; // the medium title style
    QFont habitTitle;   // 17 px, weight 600
    // Figures take their face from the figure piece (vlFigureLabel, vlFigureFont).
    QFont axisName;     // 10 px radar names
    QFont axisNameWeak;

    // Spacing steps.
    int s1 = 0, s2 = 0, s3 = 0, s4 = 0, s8 = 0, s12 = 0, s14 = 0, s16 = 0, s24 = 0, s32 = 0;
    // Icons.
    int icon13 = 0, icon14 = 0, icon16 = 0, icon18 = 0, icon20 = 0;

    // Page measures.
    int jumpMs = 0;             // the table of contents scrolls this long
    int appBarPadding = 0;
    int readingWidth = 0;       // most children stand at most this wide
    int sideWidth = 0;          // the side column of wide windows
    int tapMin = 0;             // tap targets on narrow windows
    int minTapWidth = 0;        // text buttons
    int markSize = 0;
    qreal markRadius = 0;
    qreal hatchStep = 0, hatchStroke = 0, hatchOutlineAlpha = 0;
    int tileMin = 0, tileMax = 0, tileColumns = 0, tileSpacing = 0;
    int statMin = 0, statMax = 0, statColumns = 0;
    int trendHeight = 0;
    qreal trendStroke = 0;
    int noteRadius = 0;         // the "not enough" box
    int drillRadius = 0;
    qreal lineHeight = 0;       // 1.4 of detail texts
    qreal reasonLineHeight = 0; // 1.5 of a reason's detail
    qreal verdictLineHeight = 0; // 1.5 of the verdict sentence and the family cards' bodies
    qreal familySkeletonOpacity = 0;

    // Figures.
    int progressBar = 0, rateBar = 0, evidenceBar = 0;
    qreal progressHatchStroke = 0, progressHatchStep = 0;
    qreal intervalAlpha = 0;
    qreal tickOverhang = 0;
    int splitBar = 0, splitRadius = 0, splitSeparator = 0, legendDot = 0;
    int histHeight = 0, histBars = 0, histBarMax = 0, histBaseline = 0, histTickTop = 0, histSwatch = 0;
    qreal histZeroWidth = 0, histBarMin = 0, histBarCap = 0, histBarGap = 0;
    int histReadoutMax = 0;

    // Radar.
    int radarMax = 0;
    qreal radarRadius = 0, radarNameAt = 0, radarDash = 0, radarDashGap = 0, radarDashWidth = 0;
    qreal radarLine = 0, radarGlowWidth = 0, radarGlowBlur = 0, radarScoreWidth = 0, radarPlateDot = 0, radarDot = 0;
    qreal radarTargetAlpha = 0, radarFillAlpha = 0, radarGlowAlpha = 0, radarOuterAlpha = 0, radarInnerAlpha = 0;
    qreal radarTickPlate = 0, radarNamePlate = 0, radarNameShift = 0, radarMargin = 0, radarNudge = 0;
    int legendWidth = 0, legendHeight = 0;
    int abilityCardUnit = 0;

    // The loading placeholder.
    QSizeF skTocLabel;
    QList<qreal> skTocChips;
    int skChipNarrow = 0, skChipWide = 0;
    int skCardNarrow[3] = {0, 0, 0};
    int skCardWide[3] = {0, 0, 0};

    static ProfileStyle build(const VlStyleContext& c);
    static const ProfileStyle& of() { return vlStyle<ProfileStyle>(); }
};

}  // namespace vl
