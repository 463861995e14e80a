#include "design/controls/vl_tap_box.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <algorithm>

namespace vl {

VlTapBoxStyle VlTapBoxStyle::build(const VlStyleContext& c) {
    VlTapBoxStyle s;
    s.focusRing = c.palette.focus;
    s.focusRingWidth = 2;
    s.radius = c.theme.brSm();
    return s;
}

VlTapBox::VlTapBox(std::function<void()> onTap, QWidget* parent) : QAbstractButton(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Read at the moment of the click: the tap may rebuild the view that holds this box.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (const auto onTap = _onTap) onTap();
    });
    setOnTap(std::move(onTap));
}

void VlTapBox::setOnTap(std::function<void()> onTap) {
    _onTap = std::move(onTap);
    setFocusPolicy(tappable() ? Qt::StrongFocus : Qt::NoFocus);
    setAttribute(Qt::WA_Hover, tappable());
    showsHand();
    update();
}

// The pointing hand only over a box that acts now: a disabled one shows the arrow.
void VlTapBox::showsHand() { setCursor(tappable() && isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor); }

QSize VlTapBox::sizeHint() const { return layout() ? layout()->sizeHint() : QSize(); }
QSize VlTapBox::minimumSizeHint() const { return layout() ? layout()->minimumSize() : QSize(); }
bool VlTapBox::hasHeightForWidth() const { return layout() && layout()->hasHeightForWidth(); }
int VlTapBox::heightForWidth(int width) const { return layout() ? layout()->totalHeightForWidth(width) : -1; }

bool VlTapBox::event(QEvent* event) {
    _interaction.track(this, event);
    if (event->type() == QEvent::EnabledChange) showsHand();
    // A plain box lets the pointer through to what holds it.
    if (!tappable() && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
                        event->type() == QEvent::MouseButtonDblClick)) {
        event->ignore();
        return false;
    }
    const bool handled = QAbstractButton::event(event);
    if (event->type() == QEvent::Paint) paintFocusRing();
    return handled;
}

// Enter and Space press the box; every other key goes on to what holds it (a button's arrow keys
// would move the focus out of a card, and a plain box holding a chart must not take its keys).
void VlTapBox::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (!tappable() || !plain || !(enter || event->key() == Qt::Key_Space)) {
        event->ignore();
        return;
    }
    if (enter) {
        if (!event->isAutoRepeat()) click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void VlTapBox::keyReleaseEvent(QKeyEvent* event) {
    if (!tappable() || event->key() != Qt::Key_Space) {
        event->ignore();
        return;
    }
    QAbstractButton::keyReleaseEvent(event);
}

void VlTapBox::paintEvent(QPaintEvent*) {}

// Over whatever the subclass painted, so every tap box shows the same ring.
void VlTapBox::paintFocusRing() {
    if (!state().focused || _st->focusRingWidth <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal half = _st->focusRingWidth / 2;
    const QRectF box = QRectF(rect()).adjusted(half, half, -half, -half);
    const qreal radius = std::min({_st->radius, box.width() / 2, box.height() / 2});
    painter.setPen(QPen(_st->focusRing, _st->focusRingWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, radius, radius);
}

bool vlIsEditor(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QComboBox*>(w) || (qobject_cast<const QAbstractSlider*>(w) && !qobject_cast<const QScrollBar*>(w));
}

bool vlIsPressable(const QWidget* w) {
    if (const auto* box = qobject_cast<const VlTapBox*>(w)) return box->tappable();
    return qobject_cast<const QAbstractButton*>(w) ||
           (w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor);
}

bool vlIsControl(const QWidget* w) { return vlIsPressable(w) || vlIsEditor(w); }

}  // namespace vl
