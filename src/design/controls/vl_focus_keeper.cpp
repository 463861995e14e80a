#include "design/controls/vl_focus_keeper.h"

#include "design/controls/vl_interaction.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace vl {

namespace {

QList<VlFocusKeeper*>& keepers() {
    static QList<VlFocusKeeper*> all;
    return all;
}

}  // namespace

VlFocusKeeper* VlFocusKeeper::install(QWidget* root) {
    if (auto* existing = root->findChild<VlFocusKeeper*>(QString(), Qt::FindDirectChildrenOnly)) return existing;
    return new VlFocusKeeper(root);
}

VlFocusKeeper::VlFocusKeeper(QWidget* root) : QObject(root), _root(root) {
    static QPointer<QCoreApplication> heard;
    if (heard != QCoreApplication::instance()) {
        heard = QCoreApplication::instance();
        connect(qApp, &QApplication::focusChanged, qApp, &VlFocusKeeper::focusChanged);
    }
    keepers().append(this);
}

VlFocusKeeper::~VlFocusKeeper() { keepers().removeAll(this); }

void VlFocusKeeper::setFirstControl(std::function<QWidget*()> first) { _first = std::move(first); }

void VlFocusKeeper::focusFirstControl(bool keyboard) {
    if (!_root->isVisible()) return;
    _keyboard = keyboard;
    QWidget* target = _first ? _first() : firstTabStop(_root);
    if (!target) return _root->setFocus(Qt::OtherFocusReason);
    // Held already, but not as Tab gives it: taken anew, so that its ring shows.
    if (keyboard && target->hasFocus() && !VlInteraction::hasKeyboardFocus(target)) target->clearFocus();
    target->setFocus(keyboard ? Qt::TabFocusReason : Qt::OtherFocusReason);
}

void VlFocusKeeper::resume() {
    if (QApplication::focusWidget() != _root) return;
    QMetaObject::invokeMethod(this, [this] {
        if (QApplication::focusWidget() == _root) focusFirstControl(_keyboard);
    }, Qt::QueuedConnection);
}

bool VlFocusKeeper::reachedByTab(const QWidget* widget) {
    return widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus);
}

QWidget* VlFocusKeeper::firstTabStop(const QWidget* part) {
    for (QWidget* w = part->nextInFocusChain(); w && w != part; w = w->nextInFocusChain())
        if (part->isAncestorOf(w) && reachedByTab(w)) return w;
    return nullptr;
}

void VlFocusKeeper::focusChanged(QWidget* old, QWidget* now) {
    // A focused widget deleted while shown hands the focus to no one; so does a window left.
    if (!old || (old->isVisible() && now)) return;
    Loss loss{{}, VlInteraction::hadKeyboardFocus(old), old, now, old->window(), !now, old->objectName()};
    for (VlFocusKeeper* keeper : std::as_const(keepers()))
        if (keeper->_root->isAncestorOf(old)) loss.holders.append(keeper);
    // Decided on the next turn: the part or the page that replaces the one that went is shown by
    // then, and a move made on purpose meanwhile stands.
    if (!loss.holders.isEmpty()) QMetaObject::invokeMethod(qApp, [loss] { takeBack(loss); }, Qt::QueuedConnection);
}

void VlFocusKeeper::takeBack(const Loss& loss) {
    if (loss.toNoOne && loss.old && loss.old->isVisible()) return;  // the window was left; nothing went
    QWidget* focus = QApplication::focusWidget();
    VlFocusKeeper* keeper = innermostShown(loss.holders, nullptr);
    const bool rootWent = !keeper;
    if (rootWent && loss.window) keeper = successor(loss.window, focus);
    if (!keeper) return;
    const bool inRoot = focus && (focus == keeper->_root || keeper->_root->isAncestorOf(focus));
    const bool leftOutside = focus == loss.now.data() && !inRoot;
    // Qt hands the focus on to a page that replaced the one that held it, but never as Tab would.
    const bool handedOverPlain = rootWent && loss.keyboard && inRoot && !VlInteraction::hasKeyboardFocus(focus);
    // Where Qt put the focus (outside, on the root, on the next control) is not a choice; the control
    // built in place of the one that went is.
    const bool whereQtPutIt = focus == loss.now.data() || focus == keeper->_root;
    if (!rootWent && whereQtPutIt && keeper->focusNamesake(loss.name, loss.keyboard)) return;
    if (leftOutside || handedOverPlain) keeper->focusFirstControl(loss.keyboard);
}

// A part built anew names its controls as before: the one that took the place of the control that
// held the focus takes it on, so a card picked with Space keeps the focus when its form is rebuilt.
bool VlFocusKeeper::focusNamesake(const QString& name, bool keyboard) {
    if (name.isEmpty()) return false;
    QWidget* namesake = nullptr;
    for (QWidget* w : _root->findChildren<QWidget*>(name)) {
        if (!reachedByTab(w)) continue;
        if (namesake) return false;  // not one alone: which one took its place is a guess
        namesake = w;
    }
    if (!namesake) return false;
    _keyboard = keyboard;
    namesake->setFocus(keyboard ? Qt::TabFocusReason : Qt::OtherFocusReason);
    return true;
}

// Of the keepers whose roots are shown (in `window` when given), the one whose root lies innermost.
VlFocusKeeper* VlFocusKeeper::innermostShown(const QList<QPointer<VlFocusKeeper>>& candidates, const QWidget* window) {
    VlFocusKeeper* best = nullptr;
    for (VlFocusKeeper* keeper : candidates)
        if (keeper && keeper->_root->isVisible() && (!window || keeper->_root->window() == window) &&
            (!best || best->_root->isAncestorOf(keeper->_root)))
            best = keeper;
    return best;
}

// The root shown in `window` after the one that held the focus went: the one Qt handed the focus
// on to, else the newest.
VlFocusKeeper* VlFocusKeeper::successor(const QWidget* window, const QWidget* focus) {
    QList<QPointer<VlFocusKeeper>> holding;
    for (VlFocusKeeper* keeper : std::as_const(keepers()))
        if (focus && keeper->_root->isAncestorOf(focus)) holding.append(keeper);
    VlFocusKeeper* found = innermostShown(holding, window);
    for (auto it = keepers().crbegin(); !found && it != keepers().crend(); ++it)
        found = innermostShown({*it}, window);
    return found;
}

}  // namespace vl
