#pragma once
// Mouse gestures as the window system delivers them to a widget.

#include <QTest>
#include <QApplication>
#include <QWheelEvent>
#include <QWidget>

namespace vl::test {

// A double click: the first press and release, then the double-click event in place of the second
// press, and its release.
inline void doubleClick(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(widget, button, {}, at);
    QTest::mouseRelease(widget, button, {}, at);
    QTest::mouseDClick(widget, button, {}, at);
    QTest::mouseRelease(widget, button, {}, at);
}

// A wheel turned over `at` in `widget` as the application delivers it: to the widget under the
// pointer first, then to each parent in turn while the one before lets it through. Each delivery
// starts ignored, and counts as taken only when the widget (or a filter of it) handled it and
// accepted it. The widget that took it, or null when none did.
inline QWidget* wheelOver(QWidget* widget, QPoint at, QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = widget->childAt(at) ? widget->childAt(at) : widget;
    const QPointF global = widget->mapToGlobal(QPointF(at));
    for (QWidget* w = target; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        QWheelEvent wheel(w->mapFromGlobal(global), global, QPoint(), angle, Qt::NoButton, modifiers, Qt::NoScrollPhase,
                          false);
        wheel.ignore();
        const bool handled = QApplication::sendEvent(w, &wheel);
        if (handled && wheel.isAccepted()) return w;
    }
    return nullptr;
}

// Three notches of the wheel up near the top of `viewport`: a pull past the top of its list.
inline void wheelUpAtTop(QWidget* viewport, int notches = 3) {
    const QPointF at(viewport->width() / 2.0, 20);
    for (int notch = 0; notch < notches; ++notch) {
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
    }
}

}  // namespace vl::test
