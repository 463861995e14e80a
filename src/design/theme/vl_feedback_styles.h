#pragma once
// The styles of feedback and overlays: snackbars, loading and error views, skeleton placeholders,
// the pull-to-refresh indicator and sheets. Each is built once per theme through vlStyle.

#include "design/theme/vl_style.h"
#include "design/theme/vl_styles.h"

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QMarginsF>

namespace vl {

// The snackbar: a bordered bar `margin` above the window's bottom edge, at most `maxWidth` wide.
struct VlSnackbarStyle {
    QColor bg, border;
    qreal borderWidth = 0;
    qreal radius = 0;
    QMargins padding;
    int spacing = 0;  // between the message and the action
    int margin = 0;
    int maxWidth = 0;
    QFont font, actionFont;
    // The action is the one tap button, drawn as the flat accent-coloured words it stands for and as
    // tall as they are: a taller bar would find no free band over a narrow page and cover its controls.
    VlButtonLook actionLook;

    static VlSnackbarStyle build(const VlStyleContext& c);
};

// The loading spinner and the error card of an asynchronous view.
struct VlAsyncViewStyle {
    int padding = 0;  // around the spinner and the error card
    int spinnerDiameter = 0;
    qreal spinnerStroke = 0;
    QFont codeFont, messageFont, noteFont;
    int messageMaxLines = 0;
    int gapAfterCode = 0, gapAfterMessage = 0, gapAfterNote = 0;
    // The note over data kept after a failed refresh: its padding, and the gap between its text
    // and its button and below it.
    QMargins stalePadding;
    int staleGap = 0;

    static VlAsyncViewStyle build(const VlStyleContext& c);
};

// Grey placeholders: shimmering bars, flat blocks, cards of lines and stacked columns. The
// shimmer is a highlight band (stops `bandFrom`..`bandTo` of the bar's width) swept from
// `sweepFrom` to `sweepTo` bar widths over one period.
struct VlSkeletonStyle {
    QColor fill, highlight;
    qreal barHeight = 0;
    qreal barRadius = 0;
    int hintWidth = 0;  // the width bars and blocks ask for; they take what their layout gives
    qreal bandFrom = 0, bandMid = 0, bandTo = 0;
    qreal sweepFrom = 0, sweepTo = 0;
    int cardLineGap = 0;
    int columnGap = 0;

    static VlSkeletonStyle build(const VlStyleContext& c);
};

// The round pull-to-refresh indicator: a bordered disc with an accent ring inside.
struct VlRefreshStyle {
    QColor disc, border, ring;
    int size = 0;
    qreal borderWidth = 0;
    qreal discInset = 0;
    qreal ringInset = 0;
    qreal ringStroke = 0;

    static VlRefreshStyle build(const VlStyleContext& c);
};

// Sheets and dialogs: a `margin` around a bordered panel of radius 3r over a scrim; dialogs keep
// `dialogInset` from the window edge. The panel is at most `maxWidthWide` (window at least
// `wideFrom` wide) or `maxWidthNarrow`.
struct VlSheetStyle {
    QColor panel, border, scrim;
    qreal borderWidth = 0;
    qreal radius = 0;
    qreal margin = 0;
    int dialogInset = 0;
    QMarginsF padding;  // the body's default padding
    int footerPadding = 0;
    qreal maxWidthWide = 0, maxWidthNarrow = 0;
    qreal wideFrom = 0;
    qreal fitMinWidth = 0;  // the narrowest panel of a sheet as wide as its content

    static VlSheetStyle build(const VlStyleContext& c);
};

}  // namespace vl
