#include "design/controls/vl_interaction.h"

#include <QAbstractButton>
#include <QFocusEvent>

namespace vl {

namespace {
const char* const kKeyboardFocus = "vlKeyboardFocus";
}

bool VlInteraction::hasKeyboardFocus(const QWidget* control) {
    return control && control->hasFocus() && control->property(kKeyboardFocus).toBool();
}

bool VlInteraction::hadKeyboardFocus(const QWidget* control) { return control && control->property(kKeyboardFocus).toBool(); }

void VlInteraction::track(QAbstractButton* control, QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        _keyboardFocus = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                         reason == Qt::ShortcutFocusReason;
        control->setProperty(kKeyboardFocus, _keyboardFocus);
        control->update();
        break;
    }
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::FocusOut:
    case QEvent::EnabledChange: control->update(); break;
    default: break;
    }
}

VlControlState VlInteraction::stateOf(const QAbstractButton* control) const {
    VlControlState s;
    s.enabled = control->isEnabled();
    s.focused = control->hasFocus() && _keyboardFocus;
    s.hovered = control->underMouse();
    s.pressed = control->isDown();
    s.selected = control->isChecked();
    return s;
}

}  // namespace vl
