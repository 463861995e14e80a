/*
 * Fills one BacktestStyle from a style context, so that the views take their fonts, paddings, gaps
 * and colours from one place. Text fonts come from the context's font calls and colours from its
 * palette, while the box and chart measures are mostly constants in pixels. Nothing is kept
 * between calls: the result depends on the context alone.
 */
#include "features/backtest/ui/backtest_style.h"

namespace vl {

BacktestStyle BacktestStyle::build(const VlStyleContext& c) {
    BacktestStyle s;
    s.pageTitle = c.font(18, 600);
    s.heading = c.text(VlTextRole::titleMedium).font;
    s.f10 = c.font(10);
    s.f11 = c.font(11);
    s.f12 = c.font(12);
    s.f13 = c.font(13);
    s.f14 = c.font(14);
    s.f15 = c.font(15);
    s.f16 = c.font(16);
    s.f12Strong = c.font(12, 600);
    s.f13Strong = c.font(13, 600);
    s.f14Medium = c.font(14, 500);
    s.f14Strong = c.font(14, 600);
    s.f15Strong = c.font(15, 600);

    s.borderWidth = 1;
    s.radius = c.theme.brSm();
    s.cardPadding = QMargins(12, 12, 12, 12);
    s.formPaddingWide = QMargins(16, 16, 16, 16);
    s.formPaddingNarrow = QMargins(8, 8, 8, 8);
    s.pillPadding = QMargins(6, 2, 6, 2);
    s.barPadding = QMargins(12, 10, 12, 10);
    s.appBarPadding = QMargins(16, 8, 8, 8);
    s.pagePadding = QMargins(0, 8, 0, 24);
    s.compactWidth = 600;

    s.gapHair = 2;
    s.gapTiny = 4;
    s.gapSmall = 8;
    s.gapTitle = 10;
    s.gapMedium = 12;
    s.gapLarge = 16;
    s.gapSection = 24;
    s.warningLineHeight = 1.4;
    s.headlineNoteLineHeight = 1.5;
    s.manifestNoteLineHeight = 1.4;

    s.surface = c.palette.surface;
    s.border = c.palette.border;
    s.errorTint = vlAlpha(c.palette.*vlErrorRole, 0.12);
    s.warningTint = vlAlpha(c.palette.down, 0.10);

    // With the inset of 8 set below, a 160 px chart plots its values between y 8 and y 152.
    s.navHeight = 160;
    s.navLabelWidth = 44;
    s.navMinWidth = 84;
    s.navInset = 8;
    s.navLabelGap = 4;
    s.navLabelRise = 6;
    s.navLineWidth = 1.6;
    s.navReferenceWidth = 1.0;
    s.navLine = c.palette.up;
    s.navFill = vlAlpha(c.palette.up, 0.12);
    // The caption under the chart calls the drawdown stretch red: the up colour is the red one.
    s.navBand = vlAlpha(c.palette.up, 0.16);
    s.navReference = c.palette.border;
    s.navLabel = c.palette.muted;

    s.progressWidth = 220;
    s.stalledIconSize = 28;

    // Scales with the text so that labels keep fitting their column: 92 at scale 1, 138 at 1.5.
    // kvRow() rounds it to whole pixels.
    s.kvLabelWidth = 92 * c.textScale;
    s.chevronSize = 18;
    s.toggleMinHeight = 44;
    s.maxPills = 8;

    s.confirmHeightFactor = 0.8;
    s.snackMs = 4000;
    return s;
}

}  // namespace vl
