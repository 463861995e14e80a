#pragma once
// Mouse gestures as the window system delivers them to a widget.

#include <QTest>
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

}  // namespace vl::test
