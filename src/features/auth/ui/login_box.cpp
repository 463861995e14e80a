#include "features/auth/ui/login_box.h"

#include "design/theme/vl_theme.h"

#include <QPainter>

namespace vl {

LoginBox::LoginBox(VlColorRole fill, QWidget* parent) : QWidget(parent), _fill(fill) {}

void LoginBox::paintEvent(QPaintEvent*) {
    const VlTheme& theme = VlTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme.palette().border, 1));
    painter.setBrush(theme.palette().*_fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), theme.brSm(), theme.brSm());
}

}  // namespace vl
