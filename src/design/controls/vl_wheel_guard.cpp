/*
 * Filters the events of the whole application to redirect the wheel from unfocused value controls.
 * On Polish it lowers a guarded control's wheel focus to strong focus; on Wheel it finds the
 * nearest scroll area among the parents and sends that area's viewport a copy of the event. Both
 * steps ask guards which widgets count.
 */
#include "design/controls/vl_wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QWheelEvent>

namespace vl {
namespace {

QAbstractScrollArea* scrollAreaAround(QWidget* widget) {
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(up)) return area;
    return nullptr;
}

// The same turn of the wheel, handed to the area's viewport as if the pointer stood there.
void scrollInstead(QAbstractScrollArea* area, QWidget* from, const QWheelEvent& wheel) {
    QWidget* viewport = area->viewport();
    const QPointF at = viewport->mapFromGlobal(from->mapToGlobal(wheel.position()));
    // Only the local position is recomputed; the deltas, phase and device carry over, so touchpad
    // scrolling keeps its fine steps.
    QWheelEvent moved(at, wheel.globalPosition(), wheel.pixelDelta(), wheel.angleDelta(), wheel.buttons(),
                      wheel.modifiers(), wheel.phase(), wheel.inverted(), wheel.source(), wheel.pointingDevice());
    QCoreApplication::sendEvent(viewport, &moved);
}

}  // namespace

void VlWheelGuard::install() {
    static VlWheelGuard* installed = nullptr;
    // Without an application nothing is recorded, so a later call can still install the guard.
    if (installed || !qApp) return;
    installed = new VlWheelGuard(qApp);
    qApp->installEventFilter(installed);
}

bool VlWheelGuard::guards(const QWidget* widget) {
    // A scroll bar is itself a QAbstractSlider, so it must be ruled out before the slider test
    // below.
    if (qobject_cast<const QScrollBar*>(widget)) return false;
    return qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QComboBox*>(widget);
}

bool VlWheelGuard::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::Polish && guards(widget) && widget->focusPolicy() == Qt::WheelFocus) {
        // A wheel that hands out the focus would hand the value over with it.
        widget->setFocusPolicy(Qt::StrongFocus);
        // Not consumed, since the widget still has to handle its own Polish event.
        return false;
    }
    if (event->type() != QEvent::Wheel || !guards(widget) || widget->hasFocus()) return false;
    QAbstractScrollArea* area = scrollAreaAround(widget);
    // With no scroll area around it, the control gets the wheel as usual.
    if (!area) return false;
    scrollInstead(area, widget, *static_cast<QWheelEvent*>(event));
    // Consuming the original event keeps the control's value as it was.
    return true;
}

}  // namespace vl
