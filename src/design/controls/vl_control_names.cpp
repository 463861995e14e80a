#include "design/controls/vl_control_names.h"

#include "core/text/unbroken_text.h"
#include "design/controls/vl_tap_box.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>

namespace vl {
namespace {

// What a pointer can press or Tab can reach, editors and scrolling areas aside.
bool isControl(const QWidget* w) {
    if (qobject_cast<const QAbstractScrollArea*>(w) || vlIsEditor(w)) return false;
    return vlIsPressable(w) || (w->focusPolicy() & Qt::TabFocus);
}

// The words a widget draws itself: a button's or a label's text, or the `text` property of a
// widget that paints its words; as they are read, without the marks that only steer line breaks.
QString ownWords(const QWidget* w) {
    return spokenText(w->property("text").toString()).remove(QLatin1Char('&')).trimmed();
}

// The words shown inside `w`, in the order of its children, editors aside.
QString childWords(const QWidget* w) {
    QStringList words;
    for (const QObject* child : w->children()) {
        const auto* part = qobject_cast<const QWidget*>(child);
        if (!part || part->isHidden() || vlIsEditor(part)) continue;
        QString text = part->accessibleName().trimmed();
        if (text.isEmpty()) text = ownWords(part);
        if (text.isEmpty()) text = childWords(part);
        if (!text.isEmpty()) words << text;
    }
    return words.join(QLatin1Char(' '));
}

QString nameOf(const QWidget* w) {
    if (!w->accessibleName().isEmpty()) return w->accessibleName();
    QString words = ownWords(w);
    if (words.isEmpty()) words = childWords(w);
    return words.isEmpty() ? w->toolTip() : words;
}

// A control read as one node: its name, a press that clicks a button, and the checked state of a
// button that can be checked. What is pressed reads as a button, what Tab only reaches as a part of
// the window.
class NamedControl : public QAccessibleWidget {
public:
    explicit NamedControl(QWidget* w) : QAccessibleWidget(w, vlIsPressable(w) ? QAccessible::Button : QAccessible::Client) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return nameOf(widget());
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (const auto* b = button(); b && b->isCheckable()) {
            s.checkable = true;
            s.checked = b->isChecked();
        }
        return s;
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (button() && widget()->isEnabled()) names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& action) override {
        if (action == pressAction()) {
            if (QAbstractButton* b = button(); b && b->isEnabled()) b->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    QAbstractButton* button() const { return qobject_cast<QAbstractButton*>(widget()); }
};

// Steps in only where Qt would give a control no name; every other widget, editors included (their
// own interfaces carry their text or value), keeps Qt's interface.
QAccessibleInterface* namedControl(const QString&, QObject* object) {
    auto* w = qobject_cast<QWidget*>(object);
    if (!w || w->isWindow()) return nullptr;
    // A tap box without an action is a plain box: it holds what it shows and presses nothing.
    if (const auto* box = qobject_cast<const VlTapBox*>(w); box && !box->tappable()) return new QAccessibleWidget(w, QAccessible::Grouping);
    if (!w->accessibleName().isEmpty() || !isControl(w)) return nullptr;
    if (qobject_cast<const QAbstractButton*>(w) && !ownWords(w).isEmpty()) return nullptr;
    return new NamedControl(w);
}

}  // namespace

void vlInstallControlNames() {
    static const bool installed = [] {
        QAccessible::installFactory(namedControl);
        return true;
    }();
    Q_UNUSED(installed);
}

}  // namespace vl
