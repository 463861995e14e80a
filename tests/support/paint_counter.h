#pragma once
// Counts the paint passes over a window: each one reaches the window itself, whose children leave
// it uncovered.

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace vl::test {

class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* window) : QObject(window) { window->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

}  // namespace vl::test
