#include "design/controls/vl_focus_keeper.h"

#include "design/controls/vl_interaction.h"
#include "design/layout/vl_reading_order.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <optional>

namespace vl {

namespace {

QList<VlFocusKeeper*>& keepers() {
    static QList<VlFocusKeeper*> all;
    return all;
}

// Hears every widget shown in the program while it lives.
class ShowWatch : public QObject {
public:
    explicit ShowWatch(std::function<void(QWidget*)> shown) : _shown(std::move(shown)) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) _shown(static_cast<QWidget*>(watched));
        return false;
    }

private:
    std::function<void(QWidget*)> _shown;
};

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

VlFocusKeeper::~VlFocusKeeper() {
    endAwait();
    keepers().removeAll(this);
}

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
    // A focused widget deleted while shown hands the focus to no one; so does a window left. A part
    // about to go may park it on what holds it, which is no control: that counts as lost too.
    if (!old) return;
    const bool parkedOnHolder = now && now->isAncestorOf(old) && !reachedByTab(now);
    if (old->isVisible() && now && !parkedOnHolder) return;
    Loss loss{{}, VlInteraction::hadKeyboardFocus(old), old, now, old->window(), !now, old->objectName(),
              old->property("text").toString(), {}, 2};
    for (QWidget* w = old; w && !w->isWindow(); w = w->parentWidget())
        loss.path.append({w, QRect(w->mapTo(loss.window, QPoint(0, 0)), w->size())});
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
    if (!rootWent && whereQtPutIt && (keeper->focusNamesake(loss) || keeper->focusInPlaceOf(loss))) return;
    // What replaces the part may show a turn later; meanwhile the focus waits where Qt put it.
    if (!rootWent && whereQtPutIt && focus && focus != keeper->_root && !reachedByTab(focus) && loss.turnsLeft > 0) {
        Loss later = loss;
        --later.turnsLeft;
        QMetaObject::invokeMethod(qApp, [later] { takeBack(later); }, Qt::QueuedConnection);
        return;
    }
    if (leftOutside || handedOverPlain) keeper->focusFirstControl(loss.keyboard);
    if (!rootWent && whereQtPutIt && !loss.name.isEmpty()) keeper->awaitNamesake(loss);
}

namespace {

QRect rectInWindow(const QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

int distance(const QRect& a, const QRect& b) { return (a.topLeft() - b.topLeft()).manhattanLength(); }

}  // namespace

// A part built anew names its controls as before: the one that took the place of the control that
// held the focus takes it on, so a card picked with Space keeps the focus when its form is rebuilt.
// A control without a key is known by its words; of several, the one nearest where it stood. One
// that is no control any more (an answered question's option) hands it to the next control after it.
bool VlFocusKeeper::focusNamesake(const Loss& loss) {
    const bool byKey = !loss.name.isEmpty();
    if (!byKey && loss.text.isEmpty()) return false;
    const QRect was = loss.path.isEmpty() ? QRect() : loss.path.first().rect;
    QWidget* namesake = nullptr;
    for (QWidget* w : _root->findChildren<QWidget*>(byKey ? loss.name : QString())) {
        if (!w->isVisible() || w == loss.old) continue;
        if (!byKey && (w->property("text").toString() != loss.text || !(w->focusPolicy() & Qt::TabFocus))) continue;
        if (!namesake || distance(rectInWindow(w), was) < distance(rectInWindow(namesake), was)) namesake = w;
    }
    if (!namesake) return false;
    if (!reachedByTab(namesake)) {
        const QList<QWidget*> order = VlReadingOrder::controlsInOrder(_root, namesake);
        const qsizetype at = order.indexOf(namesake);
        for (qsizetype i = at + 1; at >= 0 && i < order.size(); ++i)
            if (reachedByTab(order[i])) {
                focusControl(order[i], loss.keyboard);
                if (!namesake->isEnabled() && (namesake->focusPolicy() & Qt::TabFocus)) waitFor(namesake, order[i], loss);
                return true;
            }
        return false;
    }
    focusControl(namesake, loss.keyboard);
    return true;
}

bool VlFocusKeeper::focusInPlaceOf(const Loss& loss) {
    // The outermost part that went while what held it stayed.
    std::optional<QRect> region;
    for (qsizetype i = 0; i + 1 < loss.path.size(); ++i) {
        const QWidget* part = loss.path[i].widget;
        const QWidget* holder = loss.path[i + 1].widget;
        if ((!part || !part->isVisible()) && holder && holder->isVisible()) region = loss.path[i].rect;
    }
    if (!region) return false;
    for (QWidget* control : VlReadingOrder::controlsInOrder(_root))
        if (reachedByTab(control) && rectInWindow(control).intersects(*region)) {
            focusControl(control, loss.keyboard);
            return true;
        }
    return false;
}

void VlFocusKeeper::waitFor(QWidget* namesake, QWidget* parkedOn, const Loss& loss) {
    endWait();
    _waitingFor = namesake;
    _parkedOn = parkedOn;
    _waitingAt = rectInWindow(namesake);
    _waitLoss = loss;
    namesake->installEventFilter(this);
    connect(namesake, &QObject::destroyed, this, qOverload<>(&VlFocusKeeper::resumeWait), Qt::QueuedConnection);
}

void VlFocusKeeper::endWait() {
    if (_waitingFor) {
        _waitingFor->removeEventFilter(this);
        disconnect(_waitingFor, &QObject::destroyed, this, qOverload<>(&VlFocusKeeper::resumeWait));
    }
    _waitingFor = nullptr;
    _parkedOn = nullptr;
}

bool VlFocusKeeper::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched != _waitingFor || (type != QEvent::EnabledChange && type != QEvent::Hide && type != QEvent::DeferredDelete))
        return QObject::eventFilter(watched, event);
    // Decided once the part built in its place, if any, is shown.
    QMetaObject::invokeMethod(this, qOverload<>(&VlFocusKeeper::resumeWait), Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void VlFocusKeeper::resumeWait() { resumeWait(2); }

void VlFocusKeeper::resumeWait(int turnsLeft) {
    const QPointer<QWidget> waiting = _waitingFor, parked = _parkedOn;
    if (!parked && !waiting) return;
    const Loss loss = _waitLoss;
    if (!parked || QApplication::focusWidget() != parked) return endWait();  // moved on purpose meanwhile
    if (waiting && reachedByTab(waiting)) {
        endWait();
        return focusControl(waiting, loss.keyboard);
    }
    if (waiting && waiting->isVisible()) return;  // still switched off
    for (QWidget* control : VlReadingOrder::controlsInOrder(_root))
        if (reachedByTab(control) && control != parked && rectInWindow(control).intersects(_waitingAt)) {
            endWait();
            return focusControl(control, loss.keyboard);
        }
    if (turnsLeft > 0) {
        QMetaObject::invokeMethod(this, [this, turnsLeft] { resumeWait(turnsLeft - 1); }, Qt::QueuedConnection);
        return;
    }
    endWait();
    focusNamesake(loss);
}

void VlFocusKeeper::awaitNamesake(const Loss& loss) {
    endAwait();
    _awaitOn = QApplication::focusWidget();
    if (!_awaitOn) return;
    _awaitLoss = loss;
    _showWatch = std::make_unique<ShowWatch>([this](QWidget* shown) {
        // Decided once the turn's shows are over: a part shows its children after itself.
        if (_awaitDue || !_root->isAncestorOf(shown)) return;
        _awaitDue = true;
        QMetaObject::invokeMethod(this, &VlFocusKeeper::checkAwait, Qt::QueuedConnection);
    });
}

void VlFocusKeeper::endAwait() {
    _showWatch.reset();
    _awaitOn = nullptr;
}

void VlFocusKeeper::checkAwait() {
    _awaitDue = false;
    if (!_awaitOn) return;
    if (QApplication::focusWidget() != _awaitOn || !_root->isVisible()) return endAwait();  // moved on purpose
    for (QWidget* w : _root->findChildren<QWidget*>(_awaitLoss.name))
        if (w != _awaitLoss.old && reachedByTab(w)) {
            endAwait();
            return focusControl(w, _awaitLoss.keyboard);
        }
}

void VlFocusKeeper::focusControl(QWidget* control, bool keyboard) {
    _keyboard = keyboard;
    control->setFocus(keyboard ? Qt::TabFocusReason : Qt::OtherFocusReason);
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
