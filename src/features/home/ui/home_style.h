#pragma once
// Every size, font and colour of the home page and its cards, built once per theme and text
// scale. Widgets read fields; they hold no literals.

#include "design/theme/vl_style.h"

#include <QColor>
#include <QFont>
#include <QMarginsF>

namespace vl {

struct HomeStyle {
    // Colours, by the palette role they show.
    QColor text, muted, faint, border, accent, onAccent, surface, surface2, up, down;
    qreal radius = 0;      // the palette's base radius
    qreal pillRadius = 0;
    VlWash wash;           // tappable surfaces

    // Type.
    QFont appTitle;        // "Vorlane"
    QFont heading;         // the theme's medium title style
    QFont small, smallSemi, smallBold;
    QFont label, labelMedium, labelSemi, labelBold;
    qreal detailLineHeight = 0;  // the learn card's detail line
    qreal noteLineHeight = 0;    // the leaderboard's scope note

    // Spacing steps.
    int s2 = 0, s4 = 0, s8 = 0, s12 = 0, s16 = 0, s32 = 0;

    // Icons.
    int iconDaily = 0, iconResume = 0, iconChevron = 0, iconChevronSmall = 0, iconCheck = 0, iconLearnChevron = 0;

    // Measures.
    int sideColumn = 0;        // the wide grid's side column and the status row's recent box
    int statusRowMin = 0;      // window width from which the status row stands side by side
    int rankBox = 0;           // the daily board's rank column at text scale 1
    int stepMarker = 0;        // the guide's step circle at text scale 1
    qreal stepBorder = 0;
    int progressBar = 0;       // the guide's progress bar height
    qreal progressRadius = 0;
    int progressMs = 0;
    int demoHeight = 0;        // the guide's demo chart box
    int demoCycleMs = 0;
    int demoRuns = 0;
    int demoBadgeMs = 0;
    int demoFrameMs = 0;       // between two frames of the demo and its badge's fade
    qreal demoRadius = 0;
    qreal tickAlpha = 0;
    qreal demoInset = 0;       // room above and below the demo's candles
    qreal demoTick = 0;        // a tick's height where a bar is still to come
    qreal demoWick = 0;        // how far a wick reaches past its body
    qreal demoBodyShare = 0;   // half a body's width against its slot
    qreal rankFillAlpha = 0;
    qreal ctaNoteAlpha = 0;
    int pillPadX = 0, pillPadY = 0;
    int dotSize = 0;           // a mode's colour dot
    int narrowTapMin = 0;      // a mode row's height on narrow windows
    int trendHeight = 0;       // the verdict's trend line
    qreal trendStroke = 0;
    int barHeight = 0;         // a report bar
    qreal barRadius = 0;
    int dividerWidth = 0, dividerHeight = 0;
    int labelWide = 0, labelNarrow = 0, labelWideFrom = 0;  // a bar row's label column
    int oneLineReserve = 0;    // a bar row's room besides its value text
    int skeletonLine = 0;

    // Sheets and their parts.
    qreal sheetHeight = 0;
    QMarginsF sheetPadding;
    QFont sheetTitle;          // the theme's large title style
    QFont nameLarge;
    int rankBox28 = 0;         // a leaderboard row's rank column
    int leaderRowsWide = 0, leaderRowsNarrow = 0, leaderWideFrom = 0;
    int tableFrom = 0;         // the sheet shows the board as a table from this width
    int colRank = 0, colTier = 0, colCount = 0, colNet = 0;
    qreal meFillAlpha = 0, meRadius = 0;
    qreal tierFillAlpha = 0;
    int iconSmall = 0, iconMedium = 0, iconRadio = 0;
    int medalStrip = 0, medalShelf = 0, medalShadowBlur = 0, medalShadowY = 0;
    qreal medalIconShare = 0, medalShadowAlpha = 0, medalDimAlpha = 0, medalRing = 0;
    int shelfSlot = 0, shelfGap = 0, shelfRowGap = 0;
    int shelfTitleLines = 0;  // a series title keeps to one line, cut with an ellipsis
    int nodeDot = 0, nodeDotTile = 0, nodeDotGap = 0;
    int tilesTwoFrom = 0, tilesGap = 0, tileIndent = 0;
    qreal chipFillAlpha = 0;
    qreal scopeLine = 0;

    // The wallet page.
    QFont balanceUnit, pageTitle;
    int ruleDot = 0;
    int logLimit = 0;

    static HomeStyle build(const VlStyleContext& c);
    static const HomeStyle& of() { return vlStyle<HomeStyle>(); }
};

}  // namespace vl
