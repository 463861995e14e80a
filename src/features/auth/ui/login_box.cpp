/*
 * Draws a rounded box with a border and keeps its content off that border through the widget's own
 * margins.
 */
#include "features/auth/ui/login_box.h"

#include "design/theme/vl_theme.h"
#include "design/theme/vl_styles.h"
#include "features/auth/ui/login_style.h"

#include <QPainter>
#include <QtMath>

namespace vl {

LoginBox::LoginBox(VlColorRole fill, QWidget* parent) : QWidget(parent), _fill(fill) {
    // The border; the layout adds the padding inside it.
    const int border = qCeil(_st->boxBorderWidth);
    // Margins are whole pixels, so the width is rounded up: a border of 1.5 reserves 2.
    setContentsMargins(border, border, border, border);
}

void LoginBox::paintEvent(QPaintEvent*) {
    const LoginStyle& st = *_st;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(st.boxBorder, st.boxBorderWidth));
    // _fill names a palette member rather than a colour, so each paint takes the colour from the
    // current theme.
    painter.setBrush(VlTheme::of(this).palette().*_fill);
    painter.drawPath(vlBorderPath(QRectF(rect()), st.boxRadius, st.boxBorderWidth));
}

}  // namespace vl
