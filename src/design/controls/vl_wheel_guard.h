#pragma once
// Keeps the mouse wheel for the page: a slider, spin box or combo box inside a scroll area takes
// the wheel only while it has the keyboard focus; otherwise the wheel scrolls the area around it,
// so moving the pointer down a form never changes a value on the way.

#include <QObject>

class QWidget;

namespace vl {

class VlWheelGuard : public QObject {
    Q_OBJECT
public:
    // Installs the one guard on the application; later calls do nothing.
    static void install();

    // Whether `widget` is a value control that the guard keeps the wheel from.
    static bool guards(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

}  // namespace vl
