/*
 * Paints one line of text in a font chosen afresh from the current width at each paint, so a
 * resize needs no stored state.
 */
#include "design/controls/vl_fit_label.h"

#include "design/layout/vl_fitted_font.h"
#include "design/theme/vl_theme.h"

#include <QFontInfo>
#include <QPainter>
#include <algorithm>

namespace vl {

VlFitLabel::VlFitLabel(const QString& text, const QFont& font, VlColorRole color, Qt::Alignment alignment, QWidget* parent)
    : VlTextLabel(text, font, color, 1, parent), _lineAlignment(alignment) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QFont VlFitLabel::fittedFont(int width) const {
    QFont fitted = vlFittedFont(textFont(), text(), width);
    // The floor is capped at the label's own font size: with 12 set and a 10 px font, least is 10,
    // so the line is never enlarged.
    const int least = std::min(_leastPx, QFontInfo(textFont()).pixelSize());
    if (QFontInfo(fitted).pixelSize() < least) fitted.setPixelSize(least);
    return fitted;
}

void VlFitLabel::setLeastPixelSize(int px) {
    _leastPx = px;
    update();
}

// It takes any width it is given: the line shrinks into it.
QSize VlFitLabel::minimumSizeHint() const { return {0, sizeHint().height()}; }

void VlFitLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(VlTheme::of(this).palette().*colorRole());
    const QRect room = contentsRect();
    const QFont font = fittedFont(room.width());
    painter.setFont(font);
    // With a floor set, the text can still be wider than the room, so it ends in an ellipsis; at 0
    // the fitted font alone must make it fit.
    const QString shown = _leastPx > 0 ? QFontMetrics(font).elidedText(text(), Qt::ElideRight, room.width()) : text();
    painter.drawText(room, (_lineAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

}  // namespace vl
