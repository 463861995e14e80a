#pragma once
// The look of the reveal sheet, the review body, the review page and their parts: one style built
// per theme through vlStyle.

#include "design/theme/vl_style.h"
#include "design/theme/vl_styles.h"

#include <QFont>
#include <QMargins>

namespace vl {

struct ReviewStyle {
    // Text (figures take the number face from vlFigureFont)
    QFont caption;      // the theme's small label
    QFont heading;      // the theme's medium title
    QFont headingLarge; // the theme's large title
    QFont revealTitle;  // 21
    QFont body;         // 14
    QFont bodySemi;     // 14, weight 600
    QFont bodyBold;     // 14, weight 700
    QFont note;         // 12
    QFont noteSemi;     // 12, weight 600
    QFont noteBold;     // 12, weight 700
    QFont deadTitle;    // 15
    QFont verdictFigure;  // the game's return: the small display style at 32, in the number face

    // Line heights, as factors of the font's size
    qreal lineHeightDetail = 0;    // 1.6, the verdict's detail
    qreal lineHeightRule = 0;      // 1.4, what the rule would have done
    qreal lineHeightSentence = 0;  // 1.5, the pattern's verdict and the habit line

    // Boxes
    qreal border = 0;
    qreal wonBorder = 0;
    qreal radiusSmall = 0;
    qreal radiusMedium = 0;
    qreal radiusPill = 0;
    qreal radiusBadge = 0;
    qreal radiusLink = 0;
    qreal chipFillOpacity = 0;
    qreal bannerFillOpacity = 0;
    QMargins cardPadding;   // 16
    QMargins boxPadding;    // 12
    QMargins rowPadding;    // 8
    QMargins cellPadding;   // 12 × 8
    QMargins chipPadding;   // 8 × 2
    QMargins badgePadding;  // 4 × 1
    QMargins tapPadding;    // 4 × 8
    QMargins linkPadding;   // 8 × 4
    QMargins sheetPadding;  // 24

    // Gaps
    int gapHair = 0, gapTiny = 0, gapRow = 0, gapSmall = 0, gapBox = 0, gapBlock = 0, gapLarge = 0, gapEnd = 0;

    // Icons
    int iconSmall = 0;   // 12
    int iconChip = 0;    // 14
    int iconLine = 0;    // 15
    int iconArrow = 0;   // 16
    int iconGoal = 0;    // 18
    int iconPin = 0;     // 13
    VlButtonLook replay;                       // 8 across, 12 down
    VlButtonLook goalStanding, goalOpen;      // muted while standing, else the ink
    VlButtonLook drill;                        // its flag 16

    // Sizes
    qreal cellMinWidth = 0;
    qreal prevLabelWidth = 0;
    qreal curveHeightCompact = 0;
    qreal curveHeight = 0;
    qreal sheetHeightFactor = 0;
    qreal tapMinSize = 0;
    qreal topBarWide = 0;
    int topBarIndent = 0;

    static ReviewStyle build(const VlStyleContext& c);
};

}  // namespace vl
