/*
 * Paints a bordered panel from the card style and insets its contents by the border's width.
 */
#include "design/controls/vl_card.h"

#include "design/theme/vl_styles.h"

#include <QPainter>
#include <QPainterPath>

namespace vl {

VlCard::VlCard(bool alt, QWidget* parent) : QFrame(parent), _alt(alt) {
    // The border; the layout adds the padding.
    const int border = qCeil(_st->borderWidth);
    // Rounded up, so content stays clear of a fractional border: 1.5 gives 2 on each side.
    setContentsMargins(border, border, border, border);
}

void VlCard::paintEvent(QPaintEvent*) {
    const VlCardStyle& st = *_st;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = vlBorderPath(QRectF(rect()), st.radius, st.borderWidth);
    // Filled before the border is stroked, or the fill would cover the stroke's inner half.
    painter.fillPath(path, _alt ? st.bgAlt : st.bg);
    painter.setPen(QPen(st.border, st.borderWidth));
    painter.drawPath(path);
}

}  // namespace vl
