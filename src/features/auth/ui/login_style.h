#pragma once
// The look of the sign-in page, its dialog and the QR column they share: one style, built per
// theme through vlStyle.

#include "design/theme/vl_paragraph_style.h"
#include "design/theme/vl_style.h"
#include "design/theme/vl_styles.h"

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QMarginsF>
#include <QSize>

namespace vl {

struct LoginStyle {
    // Boxes (the card, the QR box and its slot): a palette fill, a border, the small radius.
    QColor boxBorder;
    qreal boxBorderWidth = 0;
    qreal boxRadius = 0;

    // The page: an app bar over a centred column.
    qreal pageMaxWidth = 0;
    QMarginsF pagePadding;

    // The dialog: a card of at most `dialogMaxCard`, `dialogWindowInset` from the window's edges.
    QColor dialogCard, dialogBorder;
    qreal dialogBorderWidth = 0;
    qreal dialogRadius = 0;
    QSize dialogMaxCard;
    int dialogWindowInset = 0;
    QMargins dialogPadding;
    QFont dialogTitleFont;
    VlParagraphStyle dialogNote;  // under the title: 12, lines 1.6 apart
    int dialogCloseIconSize = 0;

    // The card beside the QR column (below it on narrow windows).
    int columnGap = 0;
    int sideWidth = 0;
    QMargins cardPadding;
    QFont headlineFont, noteFont;
    VlParagraphStyle fromLine;  // 14, lines 1.6 apart
    // The sign-in steps, the hint under the QR code and the legal note: 12, lines 1.7 apart.
    VlParagraphStyle noteParagraph;
    int wechatMinHeight = 0;
    VlButtonLook wechat;  // its logo icon 18
    int skipMinHeight = 0;

    // The QR column.
    QMargins qrBoxPadding;
    int qrSlotSize = 0;
    int spinnerDiameter = 0;
    qreal spinnerStroke = 0;
    int qrIconSize = 0;
    int successIconSize = 0;
    QFont doneFont;
    VlParagraphStyle statusLine;  // 14, lines 1.6 apart
    int hintMaxLines = 0;

    // Gaps between the blocks of a column.
    int gapSmall = 0, gap = 0, gapLarge = 0;

    static LoginStyle build(const VlStyleContext& c);
};

}  // namespace vl
