#include "design/controls/vl_interaction.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <optional>

namespace vl {

namespace {

const char* const kKeyboardFocus = "vlKeyboardFocus";

// The focus just lost, while Qt moves it on.
struct HandOn {
    bool fromGone;  // the widget that had it hid or was disabled
    bool keyboard;
};
std::optional<HandOn> handOn;

// Qt hands the focus of a widget that hides or is disabled on to the next one as if Tab had been
// pressed (a page rebuilt, a sheet closed, a control that narrowing the window hid, a button that
// turns busy when pressed); that hand-on keeps the ring only when the focus it replaces had one.
bool fromKeyboard(const QFocusEvent& event) {
    const Qt::FocusReason reason = event.reason();
    const bool keys = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
    if (keys && handOn && handOn->fromGone) return handOn->keyboard;
    return keys;
}

// Records on every widget that gains the focus whether the keyboard moved it there.
class FocusOrigin : public QObject {
public:
    static void watch() {
        static QPointer<QCoreApplication> watched;
        if (watched == QCoreApplication::instance() || !qApp) return;
        watched = QCoreApplication::instance();
        auto* origin = new FocusOrigin(qApp);
        qApp->installEventFilter(origin);
        // The focus has settled in its new place: the hand-on is over.
        connect(qApp, &QApplication::focusChanged, origin, [] { handOn.reset(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::FocusOut)
            handOn = HandOn{!widget->isVisible() || !widget->isEnabled(),
                            widget->property(kKeyboardFocus).toBool()};
        else if (event->type() == QEvent::FocusIn)
            widget->setProperty(kKeyboardFocus, fromKeyboard(*static_cast<QFocusEvent*>(event)));
        return false;
    }

private:
    using QObject::QObject;
};

}  // namespace

bool VlInteraction::hasKeyboardFocus(const QWidget* control) {
    return control && control->hasFocus() && control->property(kKeyboardFocus).toBool();
}

bool VlInteraction::hadKeyboardFocus(const QWidget* control) { return control && control->property(kKeyboardFocus).toBool(); }

bool VlInteraction::byKeyboard(const QFocusEvent& event) {
    return fromKeyboard(event);
}

bool VlInteraction::pressOnEnter(QAbstractButton* control, const QKeyEvent& key) {
    if ((key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) || key.modifiers() != Qt::NoModifier) return false;
    control->click();
    return true;
}

void VlInteraction::track(QAbstractButton* control, QEvent* event) {
    FocusOrigin::watch();  // a control's first events come long before its first focus
    switch (event->type()) {
    case QEvent::FocusIn:
        _keyboardFocus = control->property(kKeyboardFocus).toBool();
        control->update();
        break;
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
