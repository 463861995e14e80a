/*
 * Fills the style values of snackbars, asynchronous views, skeletons, the refresh indicator and
 * sheets from a style context. Colours come from the context's palette and fonts from its font
 * functions, while most sizes are plain pixel constants. The builders share no state, so each can
 * be changed alone.
 */
#include "design/theme/vl_feedback_styles.h"

#include <QFontMetricsF>

namespace vl {

namespace {

// Paints `top` over an opaque `bottom`.
QColor over(const QColor& top, const QColor& bottom) {
    // Each channel is mixed by the top colour's alpha: at 0.08 the result is 8 % top and 92 %
    // bottom. The result is opaque, so it can be painted without the bottom colour behind it.
    const qreal a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + bottom.redF() * (1 - a), top.greenF() * a + bottom.greenF() * (1 - a),
                            top.blueF() * a + bottom.blueF() * (1 - a));
}

}  // namespace

VlSnackbarStyle VlSnackbarStyle::build(const VlStyleContext& c) {
    const VlPalette& p = c.palette;
    VlSnackbarStyle s;
    s.bg = p.surface2;
    s.border = p.border;
    s.borderWidth = 1;
    s.radius = p.radius;
    s.padding = QMargins(16, 10, 8, 10);
    s.spacing = 8;
    s.margin = 16;
    s.maxWidth = 560;
    s.font = c.font(14);
    s.actionFont = c.font(14, 600);
    s.actionLook.label = &VlPalette::accent;
    s.actionLook.fontSize = 14;
    s.actionLook.fontWeight = 600;
    // Measured from the action's font, which must therefore be set first; the padding below
    // likewise reads the spacing.
    s.actionLook.minHeight = QFontMetricsF(s.actionFont).height();
    s.actionLook.padding = QMarginsF(s.spacing, 0, s.spacing, 0);
    return s;
}

VlAsyncViewStyle VlAsyncViewStyle::build(const VlStyleContext& c) {
    VlAsyncViewStyle s;
    s.padding = 32;
    s.spinnerDiameter = 36;
    s.spinnerStroke = 2;
    s.codeFont = c.numFont(12);
    s.messageFont = c.font(14);
    s.noteFont = c.font(12);
    s.messageMaxLines = 4;
    s.gapAfterCode = 8;
    s.gapAfterMessage = 4;
    s.gapAfterNote = 12;
    s.stalePadding = QMargins(12, 8, 12, 8);
    s.staleGap = 12;
    return s;
}

VlSkeletonStyle VlSkeletonStyle::build(const VlStyleContext& c) {
    const VlPalette& p = c.palette;
    VlSkeletonStyle s;
    s.fill = p.surface2;
    s.highlight = over(vlAlpha(p.text, 0.08), p.surface2);
    s.barHeight = 12;
    s.barRadius = 2;
    s.hintWidth = 40;
    s.bandFrom = 0.35;
    s.bandMid = 0.5;
    s.bandTo = 0.65;
    // The band starts and ends outside the bar: shifted by -2.2 it covers -1.85 to -1.55 bar
    // widths, and shifted by 1.0 it covers 1.35 to 1.65. The sweep can thus restart without a
    // visible jump.
    s.sweepFrom = -2.2;
    s.sweepTo = 1.0;
    s.cardLineGap = 10;
    s.columnGap = 16;
    return s;
}

VlRefreshStyle VlRefreshStyle::build(const VlStyleContext& c) {
    const VlPalette& p = c.palette;
    // The values go by position: size, border width, disc inset, ring inset and ring stroke follow
    // the three colours. Reordering the fields of the struct would silently swap them.
    return VlRefreshStyle{p.surface, p.border, p.accent, 40, 1, 1, 11, 2.5};
}

VlSheetStyle VlSheetStyle::build(const VlStyleContext& c) {
    const VlPalette& p = c.palette;
    VlSheetStyle s;
    s.panel = p.bg;
    s.border = p.border;
    s.scrim = QColor(0, 0, 0, 138);  // black at 54 %
    s.borderWidth = 1;
    s.radius = c.theme.brSheet();
    s.margin = 12;
    s.dialogInset = 24;
    s.padding = QMarginsF(24, 24, 24, 24);
    s.footerPadding = 24;
    s.maxWidthWide = 960;
    s.maxWidthNarrow = 560;
    s.wideFrom = 600;
    s.fitMinWidth = 280;
    return s;
}

}  // namespace vl
