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
