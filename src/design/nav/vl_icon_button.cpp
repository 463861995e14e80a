#include "design/nav/vl_icon_button.h"

#include "design/theme/vl_icons.h"
#include "design/theme/vl_theme.h"

#include <QPainter>

namespace vl {

VlIconButton::VlIconButton(QString iconName, int iconSize, const QString& tooltip, QWidget* parent)
    : QAbstractButton(parent), _iconName(std::move(iconName)), _iconSize(iconSize) {
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
}

QSize VlIconButton::sizeHint() const {
    const int side = std::max(40, _iconSize + 16);
    return {side, side};
}

void VlIconButton::paintEvent(QPaintEvent*) {
    const VlPalette& p = VlTheme::of(this).palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (underMouse() || isDown() || hasFocus()) {
        QColor wash = hasFocus() ? p.focus : p.text;
        wash.setAlphaF(hasFocus() ? 0.22 : (isDown() ? 0.10 : 0.08));
        painter.setPen(Qt::NoPen);
        painter.setBrush(wash);
        painter.drawEllipse(rect().adjusted(2, 2, -2, -2));
    }
    QRectF icon(0, 0, _iconSize, _iconSize);
    icon.moveCenter(QRectF(rect()).center());
    vlPaintIcon(painter, icon, _iconName, p.text);
}

}  // namespace vl
