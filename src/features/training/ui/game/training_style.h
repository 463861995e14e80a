#pragma once
// The look of the training screen: the page frame, the prep screen, the header, the order panel
// with its tiers, rows and cards, and the small sheets, built per theme through vlStyle.

#include "design/theme/vl_style.h"
#include "design/theme/vl_styles.h"

#include <QColor>
#include <QFont>
#include <QMargins>

namespace vl {

struct TrainingStyle {
    // Text (figures take the number face from vlFigureFont)
    QFont f11, f12, f13, f14, f15;
    QFont f12Strong, f14Strong, f15Strong;
    QFont title;        // the page and header title
    QFont labelSmall;   // small captions over a figure
    QFont keycap;       // the key label on a button
    QFont mono12;       // pattern conditions
    int fitLeastPx = 0; // a line drawn smaller to fit stops at this size

    // Boxes
    qreal border = 1;
    qreal radius = 0, radiusMd = 0;
    QMargins tierPadding;
    QMargins cardPadding;
    QMargins statCellPadding;
    QMargins chipPadding;
    QMargins pillPadding;
    QMargins pagePadding;
    int tierGap = 0;
    int gapHair = 0, gapTiny = 0, gapSmall = 0, gapMedium = 0, gapLarge = 0, gapSection = 0;

    // Sizes
    int actionHeight = 0;       // tier-1 buttons
    int autoplayWidth = 0;      // the autoplay button
    int sideWidth = 0;          // the order column of the wide layout, scaled
    int deskColumnMin = 0;      // each of the two columns of a stacked order panel, at least
    int prepColumn = 0;         // prep screen main column
    int prepGuideFrom = 0;      // width from which the guide shows
    int foldHeadNarrow = 0;     // minimum fold head height on narrow windows
    int tapTarget = 0;          // 44
    int iconSmall = 0, iconMedium = 0, iconLarge = 0;
    int termWidth = 0;          // the glossary's title column, scaled
    int hotkeyWidth = 0;        // the hotkey sheet's key column, scaled
    int snackMs = 0;
    // The header's pattern chip: its widest (in the wide row and in the app bar), its name's lines
    // and their height (times the font size), and the info icon after the name.
    int patternChipWide = 0, patternChipNarrow = 0;
    int patternChipLines = 0;
    qreal patternChipLineHeight = 0;
    int patternInfoIcon = 0, patternInfoGap = 0;
    int appBarTitleGap = 0;     // between the back button and the title of the app bar
    int bannerIcon = 0;         // the signed-out banner's lock
    int bannerActionHeight = 0; // and its "去登录", at least
    VlButtonLook bannerLogin;   // "去登录" in the rise colour
    VlButtonLook glossaryOpen;  // its help icon 18
    int prevStripHeight = 0;    // the previous game's strip under the app bar, its 8 px below included
    // Order reason chips: inner margins (taller in a narrow window, where a finger taps them), the
    // least width there, and how long a chip takes to change its colours.
    QMargins reasonPadding, reasonPaddingNarrow;
    int reasonLeastWidthNarrow = 0;
    int reasonFadeMs = 0;
    int frameMs = 0;  // between two frames of an animation
    int busyMarkAfterMs = 0;    // a slow answer shows the working mark after this long
    int busySpinner = 0;        // its spinner's diameter
    qreal busyStroke = 0;       // and stroke
    // The chart frame: below this width the legend is an inline line above the chart, otherwise a
    // box over the chart's top left, clear of the value axis by `legendRightInset`.
    int chartCompactBelow = 0;
    int legendRightInset = 0;
    int toolsHomeTop = 0, toolsHomeTopCompact = 0;

    // Colours
    QColor surface, tile, border0, ink, muted, faint, accent, rise, fall;
    QColor accentTint;   // selected speed chip
    QColor riseTint;     // signed-out banner
    QColor keycapOnFill; // key cap on a filled button
    QColor keycapOnBare; // key cap on a disabled filled button, which has lost its fill

    static TrainingStyle build(const VlStyleContext& c);
};

// The autoplay speed chips: as wide as the label and 18, figures in the number face, the selected
// one filled with the accent at 14 %, the others labelled in the muted colour.
struct TrSpeedChipStyle : VlChipStyle {
    static TrSpeedChipStyle build(const VlStyleContext& c);
};

// The bracket sheet's preset chips: a compact action chip labelled in the muted colour; one that
// cannot be used is labelled in the faint colour and struck through.
struct TrPresetChipStyle : VlChipStyle {
    static TrPresetChipStyle build(const VlStyleContext& c);
};

// The two chip looks, for VlOptionChip.
const VlChipStyle& trSpeedChipStyle();
const VlChipStyle& trPresetChipStyle();

}  // namespace vl
