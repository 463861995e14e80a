/*
 * Fills one StrategyStyle from the style context. Colours, radii and fonts go through the context,
 * while most measures are constants set here. Widgets read the result through vlStyle or
 * VlStyleRef, so a value changed here moves each view that reads it.
 */
#include "features/strategy/ui/strategy_style.h"

namespace vl {

StrategyStyle StrategyStyle::build(const VlStyleContext& c) {
    StrategyStyle s;
    s.pageTitle = c.font(18, 600);
    s.heading = c.text(VlTextRole::titleMedium).font;
    s.tileTitle = c.font(15, 600);
    s.body = c.font(14);
    s.detail = VlParagraphStyle{c.font(14), 1.6};
    s.bodyStrong = c.font(14, 600);
    s.value = c.font(13);
    s.note = c.font(12);
    s.explain = VlParagraphStyle{c.font(12), 1.4};
    s.small = c.font(11);

    s.tapWash = VlWash::standard(c.palette.focus, c.palette.text);
    s.borderWidth = 1;
    // StrategyBox insets its border by half this width, so selecting a box thickens the line
    // inwards and leaves the box's size alone.
    s.selectedBorderWidth = 2;
    s.radiusSmall = c.theme.brSm();
    s.radiusMedium = c.theme.brMd();
    s.cardPadding = QMargins(16, 16, 16, 16);
    s.compactPadding = QMargins(12, 12, 12, 12);
    s.badgePadding = QMargins(4, 2, 4, 2);
    s.appBarPadding = QMargins(16, 8, 8, 8);
    s.pagePadding = QMargins(0, 16, 0, 16);

    s.gapHair = 2;
    s.gapTiny = 4;
    s.gapSmall = 8;
    s.gap = 10;
    s.gapMedium = 12;
    s.gapLarge = 16;
    s.gapSection = 24;
    s.gapEnd = 32;

    s.tileMinWidth = 260;
    s.tileMaxWidth = 460;
    s.tileMaxColumns = 5;
    s.tileSpacing = 12;
    s.optionMinWidth = 220;
    s.optionSpacing = 8;
    s.titleLines = 1;
    s.statLines = 3;
    s.noteLines = 4;
    s.descriptionLines = 3;

    s.chartMaxWidth = 420;
    s.chartHeight = 56;
    s.chartStroke = 2;
    s.referenceStroke = 1;
    s.markerStroke = 1;
    s.markerDot = 7;
    s.winBarSize = QSize(64, 8);
    // The alpha put on the muted colour for the interval band of the win-rate bar.
    s.winBandOpacity = 0.45;

    s.fieldFill = c.palette.surface2;
    s.fieldBorder = c.palette.border;
    s.fieldFocusBorder = c.palette.focus;
    s.fieldFocusBorderWidth = 2;
    s.fieldPadding = QMargins(10, 6, 10, 6);

    // These two widths grow with the text scale so that larger text keeps its room: at a scale of
    // 1.5 they are 132 and 84.
    s.formLabelWidth = 88 * c.textScale;
    s.formValueWidth = 56 * c.textScale;
    s.holdMin = 1;
    s.holdMax = 60;
    s.nameMaxLength = 24;
    s.memoMaxLength = 60;
    s.swapIconSize = 18;

    s.editorHeightFactor = 0.9;
    s.pickerHeightFactor = 0.86;
    s.detailsHeightFactor = 0.8;
    return s;
}

}  // namespace vl
