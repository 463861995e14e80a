/*
 * Fills in the fonts, sizes and colours of the training screen from a style context, which brings
 * the palette, the theme and the text scale. TrainingStyle is written field by field, while the
 * two chip styles copy the general chip look first and then change what differs. The chip looks
 * are handed out through vlStyle as references to their common base.
 */
#include "features/training/ui/game/training_style.h"

#include "design/controls/vl_figure.h"

namespace vl {

// Sizes that must hold text are multiplied by textScale and rounded; the others are plain pixels
// and stay the same at any scale. At a scale of 1.25, sideWidth becomes 328 × 1.25 = 410 and
// fitLeastPx 13.75, rounded to 14.
TrainingStyle TrainingStyle::build(const VlStyleContext& c) {
    TrainingStyle s;
    s.f11 = c.font(11);
    s.f12 = c.font(12);
    s.f13 = c.font(13);
    s.f14 = c.font(14);
    s.f15 = c.font(15);
    s.f12Strong = c.font(12, 600);
    s.f14Strong = c.font(14, 600);
    s.f15Strong = c.font(15, 600);
    s.title = c.text(VlTextRole::titleMedium).font;
    s.labelSmall = c.text(VlTextRole::labelSmall).font;
    s.keycap = c.font(9, 600);
    s.fitLeastPx = qRound(11 * c.textScale);
    s.mono12 = c.font(12);
    // The hint steers the choice of a substitute when the system has no family called monospace.
    s.mono12.setStyleHint(QFont::Monospace);
    s.mono12.setFamilies({QStringLiteral("monospace")});

    s.radius = c.theme.brSm();
    s.radiusMd = c.theme.brMd();
    s.tierPadding = QMargins(12, 10, 12, 12);
    s.cardPadding = QMargins(16, 16, 16, 16);
    // 8 above and below the text, and 1 more each side: the cell is as tall as its text, 2 px of
    // room, its 16 px of margin and its two 1 px borders.
    s.statCellPadding = QMargins(12, 10, 12, 10);
    s.chipPadding = QMargins(8, 4, 8, 4);
    s.pillPadding = QMargins(8, 2, 8, 2);
    s.pagePadding = QMargins(24, 24, 24, 24);
    s.tierGap = 10;
    s.gapHair = 2;
    s.gapTiny = 4;
    s.gapSmall = 8;
    s.gapMedium = 12;
    s.gapLarge = 16;
    s.gapSection = 24;

    s.actionHeight = 46;
    s.autoplayWidth = 84;
    s.sideWidth = qRound(328 * c.textScale);
    s.deskColumnMin = qRound(260 * c.textScale);
    s.chartCompactBelow = 700;
    s.legendRightInset = 70;
    s.toolsHomeTop = 24;
    s.toolsHomeTopCompact = 4;
    s.prepColumn = 420;
    // These two belong together: at 880 px, less 48 of page padding, 420 for the column and 24
    // between, the guide has 388 px left. A wider column or a lower limit squeezes it.
    s.prepGuideFrom = 880;
    s.foldHeadNarrow = 44;
    s.tapTarget = 44;
    s.iconSmall = 13;
    s.iconMedium = 16;
    s.iconLarge = 32;
    s.termWidth = qRound(76 * c.textScale);
    s.hotkeyWidth = qRound(96 * c.textScale);
    s.snackMs = 1920;
    s.patternChipWide = 240;
    s.patternChipNarrow = 104;
    s.patternChipLines = 2;
    s.patternChipLineHeight = 1.2;
    s.patternInfoIcon = 12;
    s.patternInfoGap = 3;
    s.appBarTitleGap = 4;
    s.bannerIcon = 14;
    s.bannerActionHeight = 32;
    // This is a pointer to a palette member, not a colour, unlike the QColor fields below, which
    // are copies and hold the palette of this build only.
    s.bannerLogin.label = &VlPalette::up;
    s.glossaryOpen.iconSize = 18;
    s.prevStripHeight = 30;
    s.reasonPadding = QMargins(8, 4, 8, 4);
    s.reasonPaddingNarrow = QMargins(8, 13, 8, 13);
    s.reasonLeastWidthNarrow = 44;
    s.reasonFadeMs = 200;
    s.frameMs = 16;
    s.busyMarkAfterMs = 300;
    s.busySpinner = 14;
    s.busyStroke = 2;

    s.surface = c.palette.surface;
    s.tile = c.palette.surface2;
    s.border0 = c.palette.border;
    s.ink = c.palette.text;
    s.muted = c.palette.muted;
    s.faint = c.palette.faint;
    s.accent = c.palette.accent;
    s.rise = c.palette.up;
    s.fall = c.palette.down;
    s.accentTint = vlAlpha(c.palette.accent, 0.14);
    s.riseTint = vlAlpha(c.palette.up, 0.12);
    s.keycapOnFill = vlAlpha(c.palette.onTrend, 0.7);
    s.keycapOnBare = vlAlpha(c.palette.muted, 0.7);
    return s;
}

TrSpeedChipStyle TrSpeedChipStyle::build(const VlStyleContext& c) {
    TrSpeedChipStyle s;
    // Assigns just the base part of s. It has to come first, as it would overwrite any field set
    // before it.
    static_cast<VlChipStyle&>(s) = VlChipStyle::build(c);
    s.bgSelected = vlAlpha(c.palette.accent, 0.14);
    s.borderSelected = c.palette.accent;
    s.text = c.palette.muted;
    s.font = vlFigureFont({12});
    s.fontSelected = vlFigureFont({12, 600});
    s.inset = 0;  // the label's 8 px each side and the 1 px borders: 18 in all
    return s;
}

// The derived types add no fields, so a base reference carries the whole look. They are separate
// types so that vlStyle can build each with its own function.
const VlChipStyle& trSpeedChipStyle() { return vlStyle<TrSpeedChipStyle>(); }
const VlChipStyle& trPresetChipStyle() { return vlStyle<TrPresetChipStyle>(); }

TrPresetChipStyle TrPresetChipStyle::build(const VlStyleContext& c) {
    TrPresetChipStyle s;
    static_cast<VlChipStyle&>(s) = VlChipStyle::build(c);
    s.text = c.palette.muted;
    s.textDisabled = c.palette.faint;
    // Only the strike-out is added; size and weight stay those of the general chip's disabled
    // font.
    s.fontDisabled.setStrikeOut(true);
    s.inset = 0;
    s.labelPadding = QMarginsF(8, 5, 8, 5);
    s.minHeight = 28;
    return s;
}

}  // namespace vl
