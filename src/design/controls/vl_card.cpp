#include "design/controls/vl_card.h"

#include "design/theme/vl_styles.h"

#include <QPainter>
#include <QPainterPath>

namespace vl {

VlCard::VlCard(bool alt, QWidget* parent) : QFrame(parent), _alt(alt) {
    setContentsMargins(1, 1, 1, 1);  // the border; the layout adds the padding
}

void VlCard::paintEvent(QPaintEvent*) {
    const VlBoxDecoration card = vlCard(this, _alt);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), card.radius, card.radius);
    painter.fillPath(path, card.color);
    painter.setPen(QPen(card.borderColor, card.borderWidth));
    painter.drawPath(path);
}

}  // namespace vl
