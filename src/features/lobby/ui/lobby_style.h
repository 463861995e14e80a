#pragma once
// Sizes, fonts and colours of the lobby, the custom training sheet and the history page.

#include "design/theme/vl_style.h"
#include "design/theme/vl_styles.h"

#include <QColor>
#include <QFont>

namespace vl {

struct LobbyStyle {
    QColor text, muted, faint, accent, border, surface, surface2, bg, up, down;
    qreal radius = 0;

    QFont small, smallBold, body, label, labelBold, titleMedium, pageTitle, tiny, note;
    qreal smallPx = 12;  // the size of `small` before the text scale
    qreal lineHeightBlurb = 1.4, lineHeightNote = 1.5;

    int s2 = 2, s4 = 4, s8 = 8, s12 = 12, s16 = 16, s32 = 32;
    int cardPadding = 12, weekPadding = 16, chipPadX = 10, chipPadY = 4;
    int iconSmall = 14, iconMedium = 18, iconLarge = 20, topBarHeight = 56;
    int modeDot = 7, modeGap = 12, wideFrom = 600;
    qreal dimmed = 0.45, abandoned = 0.5, tagAlpha = 0.16, badgeAlpha = 0.14, hoverAlpha = 0.05, pressAlpha = 0.10;
    int badgePadX = 6, badgePadY = 1, tagPadX = 4, badgeRadius = 3;
    int patternChipWidth = 240, goalChipWidth = 262;
    int lessonRoom = 22, lessonInset = 11;  // a chip's lesson icon: the room kept beside its lines, its right inset
    int menuTextInset = 44;  // where a menu item's text starts, after the check column

    // History rows.
    int rowMinHeight = 47, rowPadX = 12, rowPadY = 8, rowDesktopFrom = 760;
    int modeButtonPadNarrow = 14;
    int dateWide = 64, dateNarrow = 56, scoreWidth = 118, resultWide = 92, resultNarrow = 78, holdWidth = 76, leadWidth = 64;
    int disclosure = 24, progressHeight = 3, progressRadius = 2;
    VlIconButtonLook disclosureLook;  // a muted icon over a small-radius wash
    int skeletonWideFrom = 760, skeletonRowsWide = 6, skeletonRowsNarrow = 4;
    int skeletonRowWide = 47, skeletonRowNarrow = 78, skeletonFilterWide = 48, skeletonFilterNarrow = 58;

    // Lobby skeleton.
    int skSuggestWide = 142, skSuggestNarrow = 178, skWeekWide = 227, skWeekNarrow = 249;
    int skStrategyWide = 192, skStrategyNarrow = 218, skTileNarrow = 92, skHeadRow = 26, skHeadBar = 86, skChip = 49;
    QList<int> skChipWidths{136, 122, 161};

    static LobbyStyle build(const VlStyleContext& c);
};

}  // namespace vl
