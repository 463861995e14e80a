/*
 * Paints an icon button by hand on top of `QAbstractButton`, which still supplies the clicks. Each
 * event passes through the interaction tracker before the base class, and painting asks that
 * tracker for the state that picks the wash. Colours and sizes come from the style unless the
 * button's look overrides them.
 */
#include "design/nav/vl_icon_button.h"

#include "design/theme/vl_icons.h"
#include "design/theme/vl_theme.h"

#include <QKeyEvent>
#include <QPainter>

namespace vl {

VlIconButton::VlIconButton(QString iconName, int iconSize, const QString& tooltip, QWidget* parent)
    : QAbstractButton(parent), _iconName(std::move(iconName)), _iconSize(iconSize) {
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Has Qt repaint when the pointer enters or leaves, which the hover wash relies on.
    setAttribute(Qt::WA_Hover);
}

void VlIconButton::setIconName(const QString& name) {
    _iconName = name;
    update();
}

void VlIconButton::setLook(const VlIconButtonLook& look) {
    _look = look;
    update();
}

QSize VlIconButton::sizeHint() const {
    // Square, and never below the style's least side: with least side 40, icon 24 and padding 8 it
    // is 40, not 32.
    const int side = std::max(_st->minSide, _iconSize + _st->iconPadding);
    return {side, side};
}

void VlIconButton::paintEvent(QPaintEvent*) {
    const VlIconButtonStyle& st = *_st;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const VlControlState state = _interaction.stateOf(this);
    if (state.hovered || state.pressed || state.focused) {
        // Focus outranks a press, and a press the hover under it.
        const QColor wash = state.focused ? st.wash.focus : (state.pressed ? st.wash.pressed : st.wash.hover);
        const qreal inset = st.washInset;
        painter.setPen(Qt::NoPen);
        painter.setBrush(wash);
        const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        if (_look.washRadius) painter.drawRoundedRect(box, *_look.washRadius, *_look.washRadius);
        else painter.drawEllipse(box);
    }
    QRectF icon(0, 0, _iconSize, _iconSize);
    icon.moveCenter(QRectF(rect()).center());
    vlPaintIcon(painter, icon, _iconName, _look.icon ? VlTheme::of(this).palette().*_look.icon : st.icon);
}

bool VlIconButton::event(QEvent* event) {
    // Only observes: the event goes on to the base class either way.
    _interaction.track(this, event);
    return QAbstractButton::event(event);
}

void VlIconButton::keyPressEvent(QKeyEvent* event) {
    if (!VlInteraction::pressOnEnter(this, *event)) QAbstractButton::keyPressEvent(event);
}

}  // namespace vl
