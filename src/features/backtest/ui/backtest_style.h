#pragma once
// The look of the backtest views: the page, the form, the report cards, the net-asset chart, the
// run conditions card and the saved reports, built per theme through vlStyle.

#include "design/theme/vl_style.h"

#include <QColor>
#include <QFont>
#include <QMargins>

namespace vl {

struct BacktestStyle {
    // Text
    QFont pageTitle;  // app bars, 18 semi-bold
    QFont heading;    // form card titles
    QFont f10, f11, f12, f13, f14, f15, f16;
    QFont f12Strong, f13Strong, f14Medium, f14Strong, f15Strong;

    // Boxes
    qreal borderWidth = 0;
    qreal radius = 0;
    QMargins cardPadding;      // report and saved-run cards
    QMargins formPaddingWide;  // form cards from 600 wide
    QMargins formPaddingNarrow;
    QMargins pillPadding;
    QMargins barPadding;  // error bar
    QMargins appBarPadding;
    QMargins pagePadding;
    int compactWidth = 0;  // form cards pad less below this window width

    // Gaps
    int gapHair = 0, gapTiny = 0, gapSmall = 0, gapTitle = 0, gapMedium = 0, gapLarge = 0, gapSection = 0;
    qreal warningLineHeight = 0;       // the warnings' lines, times their size
    qreal headlineNoteLineHeight = 0;  // the note under the headline figure, times its size
    qreal manifestNoteLineHeight = 0;  // the run conditions' notice and data note, times their size

    // Colours
    QColor surface, border;
    QColor errorTint;    // the error bar
    QColor warningTint;  // the warnings card

    // Net-asset chart
    int navHeight = 0;
    int navLabelWidth = 0;  // the right edge that holds the scale labels
    int navMinWidth = 0;
    int navInset = 0;       // above the top and below the bottom value
    int navLabelGap = 0;    // between the plot and a scale label
    int navLabelRise = 0;   // a label's top above its value
    qreal navLineWidth = 0, navReferenceWidth = 0;
    QColor navLine, navFill, navBand, navReference, navLabel;

    // Progress and stalled views
    int progressWidth = 0;
    int stalledIconSize = 0;

    // Run conditions card
    qreal kvLabelWidth = 0;
    int chevronSize = 0;
    int toggleMinHeight = 0;
    int maxPills = 0;

    // Sheets
    qreal confirmHeightFactor = 0;
    int snackMs = 0;

    static BacktestStyle build(const VlStyleContext& c);
};

}  // namespace vl
