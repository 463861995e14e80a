/*
 * Fills one LoginStyle from the style context. Colours, fonts and corner radii come through that
 * context, while sizes and gaps are fixed numbers shared by the page, the dialog and the QR
 * column.
 */
#include "features/auth/ui/login_style.h"

namespace vl {

LoginStyle LoginStyle::build(const VlStyleContext& c) {
    const VlPalette& p = c.palette;
    LoginStyle s;
    s.boxBorder = p.border;
    s.boxBorderWidth = 1;
    s.boxRadius = c.theme.brSm();

    s.pageMaxWidth = 900;
    s.pagePadding = QMarginsF(16, 32, 16, 32);

    s.dialogCard = p.surface;
    s.dialogBorder = p.border;
    s.dialogBorderWidth = 1;
    s.dialogRadius = c.theme.brMd();
    s.dialogMaxCard = QSize(380, 560);
    s.dialogWindowInset = 24;
    // With 24 on each side, a card at its full width of 380 leaves 332 for the content, before the
    // border.
    s.dialogPadding = QMargins(24, 24, 24, 24);
    s.dialogTitleFont = c.font(17, 700);
    s.dialogNote = VlParagraphStyle{c.font(12), 1.6};
    s.dialogCloseIconSize = 20;

    s.columnGap = 32;
    s.sideWidth = 296;
    s.cardPadding = QMargins(24, 24, 24, 24);
    s.headlineFont = c.font(21, 600);
    s.noteFont = c.font(12);
    s.fromLine = VlParagraphStyle{c.font(14), 1.6};
    s.noteParagraph = VlParagraphStyle{c.font(12), 1.7};
    s.wechatMinHeight = 44;
    s.wechat.iconSize = 18;
    s.skipMinHeight = 40;

    s.qrBoxPadding = QMargins(16, 16, 16, 16);
    // With the box padding of 16 on each side the slot takes 164, well inside the 296 of
    // `sideWidth`.
    s.qrSlotSize = 132;
    s.spinnerDiameter = 18;
    s.spinnerStroke = 2;
    s.qrIconSize = 40;
    s.successIconSize = 44;
    s.doneFont = c.font(15);
    s.statusLine = VlParagraphStyle{c.font(14), 1.6};
    s.hintMaxLines = 4;

    s.gapSmall = 8;
    s.gap = 12;
    s.gapLarge = 16;
    return s;
}

}  // namespace vl
