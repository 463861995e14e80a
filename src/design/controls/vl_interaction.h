#pragma once
// The interaction state of our hand-painted controls: hover, press, and focus that came from the
// keyboard (a click that focuses a control shows no focus wash).

#include "design/theme/vl_theme_builder.h"

class QAbstractButton;
class QWidget;
class QEvent;
class QFocusEvent;
class QKeyEvent;

namespace vl {

class VlInteraction {
public:
    // Whether `control`'s focus came from the keyboard (so a part built anew can hand it on as such).
    static bool hasKeyboardFocus(const QWidget* control);
    // Whether the focus `control` got last came from the keyboard, also once it has lost it.
    static bool hadKeyboardFocus(const QWidget* control);
    // Whether the focus arriving with `event` comes from the keyboard: Tab, Backtab or a shortcut,
    // but a hand-on from a control that hid or was switched off only when that one had it so.
    static bool byKeyboard(const QFocusEvent& event);

    // Enter or Return without modifiers presses `control` as Space does; true when it did.
    static bool pressOnEnter(QAbstractButton* control, const QKeyEvent& key);

    // Call from the control's event(); repaints it when its interaction state changes.
    void track(QAbstractButton* control, QEvent* event);
    VlControlState stateOf(const QAbstractButton* control) const;

private:
    bool _keyboardFocus = false;
};

}  // namespace vl
