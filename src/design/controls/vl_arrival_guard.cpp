/*
 * Swallows presses, releases and keys aimed at a widget for a short time by filtering the events
 * of the whole application. hold() makes each guard a child of its widget, which bounds its
 * lifetime and lets remainingMs() find it again among the direct children up the parent chain. The
 * deadline is known at construction or set by the first Show the filter sees; once it has passed,
 * the next input event removes the filters.
 */
#include "design/controls/vl_arrival_guard.h"

#include "core/async/scheduler.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace vl {

namespace {

bool isInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return true;
    default:
        return false;
    }
}

}  // namespace

// A widget already on screen gets no further Show, so its time starts now; a hidden one keeps an
// empty deadline. Repeated calls add guards, and the longest one counts.
void VlArrivalGuard::hold(QWidget* widget, std::optional<qint64> sinceMs) {
    if (!widget) return;
    std::optional<qint64> until;
    if (sinceMs) until = *sinceMs + kHoldMs;
    else if (widget->isVisible()) until = Scheduler::current().nowMs() + kHoldMs;
    new VlArrivalGuard(widget, until);
}

VlArrivalGuard::VlArrivalGuard(QWidget* widget, std::optional<qint64> untilMs)
    : QObject(widget), _widget(widget), _untilMs(untilMs) {
    if (!_untilMs) _widget->installEventFilter(this);
    // Input goes to the part under the pointer or with the focus, anywhere inside the widget.
    QCoreApplication::instance()->installEventFilter(this);
}

int VlArrivalGuard::remainingMs(const QWidget* widget) {
    int longest = 0;
    for (const QWidget* w = widget; w; w = w->parentWidget())
        for (const VlArrivalGuard* guard : w->findChildren<VlArrivalGuard*>(QString(), Qt::FindDirectChildrenOnly))
            longest = qMax(longest, guard->remaining());
    return longest;
}

int VlArrivalGuard::dimLayerRemainingMs(const QWidget* route) {
    int longest = 0;
    for (const VlArrivalGuard* guard : route->findChildren<VlArrivalGuard*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!guard->_untilMs) continue;
        // Only the control deadline is stored, so the start is worked back from it: shown at 1000,
        // it holds 1400, and the dim layer waits until 1400 - 400 + 1500 = 2500.
        const qint64 until = *guard->_untilMs - kHoldMs + kDimLayerHoldMs;
        longest = qMax(longest, int(qMax<qint64>(0, until - Scheduler::current().nowMs())));
    }
    return longest;
}

int VlArrivalGuard::remaining() const {
    if (!_untilMs) return _widget->isVisible() ? kHoldMs : 0;
    return int(qMax<qint64>(0, *_untilMs - Scheduler::current().nowMs()));
}

void VlArrivalGuard::release() {
    QCoreApplication::instance()->removeEventFilter(this);
    _widget->removeEventFilter(this);
}

bool VlArrivalGuard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _widget && event->type() == QEvent::Show && !_untilMs) {
        _untilMs = Scheduler::current().nowMs() + kHoldMs;
        _widget->removeEventFilter(this);
    }
    // An application filter also sees objects that are no widgets, and the cast below needs this
    // check.
    if (!_untilMs || !isInput(event->type()) || !watched->isWidgetType()) return false;
    if (remaining() <= 0) {
        release();
        return false;
    }
    auto* target = static_cast<QWidget*>(watched);
    // True eats the event. isAncestorOf() stops at window borders, so a popup or dialog opened
    // from the widget still takes input.
    return target == _widget || _widget->isAncestorOf(target);
}

}  // namespace vl
