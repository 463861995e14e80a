#pragma once
// The look of the strategy views: one style for the pages, cards, rule controls, editor and picker,
// built per theme through vlStyle.

#include "design/theme/vl_paragraph_style.h"
#include "design/theme/vl_theme_builder.h"
#include "design/theme/vl_style.h"

#include <QColor>
#include <QFont>
#include <QMargins>

namespace vl {

struct StrategyStyle {
    // Text
    QFont pageTitle;    // app bars
    QFont heading;      // group and card titles, sheet titles
    QFont tileTitle;    // 15, semi-bold
    QFont body;         // 14
    VlParagraphStyle detail;  // 14, lines 1.6 apart: detail bodies and playbook items
    QFont bodyStrong;   // 14, semi-bold
    QFont value;        // 13
    QFont note;         // 12
    VlParagraphStyle explain;  // 12, lines 1.4 apart: a picker's why and the lead of a rule's line
    QFont small;        // 11

    // Boxes
    VlWash tapWash;  // over a box that is one tap target, clipped to its radius
    qreal borderWidth = 0;
    qreal selectedBorderWidth = 0;
    qreal radiusSmall = 0;
    qreal radiusMedium = 0;
    QMargins cardPadding;      // detail cards and tiles
    QMargins compactPadding;   // example and option cards, picker rows
    QMargins badgePadding;
    QMargins appBarPadding;
    QMargins pagePadding;      // above and below the scrolling column

    // Gaps
    int gapHair = 0, gapTiny = 0, gapSmall = 0, gap = 0, gapMedium = 0, gapLarge = 0, gapSection = 0, gapEnd = 0;

    // Tiles and option cards
    qreal tileMinWidth = 0, tileMaxWidth = 0;
    int tileMaxColumns = 0;
    qreal tileSpacing = 0;
    qreal optionMinWidth = 0;
    qreal optionSpacing = 0;
    int titleLines = 0, statLines = 0, noteLines = 0, descriptionLines = 0;

    // Charts
    qreal chartMaxWidth = 0;
    qreal chartHeight = 0;
    qreal chartStroke = 0;
    qreal referenceStroke = 0;
    qreal markerStroke = 0;
    qreal markerDot = 0;
    QSize winBarSize;
    qreal winBandOpacity = 0;

    // Text fields: the tile surface inside a border, which takes the focus colour while typing
    QColor fieldFill, fieldBorder, fieldFocusBorder;
    qreal fieldFocusBorderWidth = 0;
    QMargins fieldPadding;

    // Rule controls
    qreal formLabelWidth = 0;
    qreal formValueWidth = 0;
    int holdMin = 0, holdMax = 0;
    int nameMaxLength = 0, memoMaxLength = 0;
    int swapIconSize = 0;

    // Sheets
    qreal editorHeightFactor = 0;
    qreal pickerHeightFactor = 0;
    qreal detailsHeightFactor = 0;

    static StrategyStyle build(const VlStyleContext& c);
};

}  // namespace vl
