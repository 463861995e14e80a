// The wheel over a value control inside a scroll area scrolls the area unless the control has the
// keyboard focus; outside a scroll area the control keeps the wheel.

#include "design/controls/vl_wheel_guard.h"

#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>
#include <functional>
#include <memory>

using namespace vl;

namespace {

// Names the controls under test; makeControl and valueOf have to cover each entry.
enum class Kind { slider, spinBox, comboBox };

// Returns a control without a parent, which the caller has to place in a layout. The starting
// values lie away from both ends, such as 10 in 1 to 60 or index 1 of 4, so a notch either way can
// show as a change.
QWidget* makeControl(Kind kind) {
    switch (kind) {
        case Kind::slider: {
            auto* slider = new QSlider(Qt::Horizontal);
            slider->setRange(1, 60);
            slider->setValue(10);
            return slider;
        }
        case Kind::spinBox: {
            auto* spin = new QSpinBox;
            spin->setRange(0, 100);
            spin->setValue(10);
            return spin;
        }
        case Kind::comboBox: {
            auto* combo = new QComboBox;
            combo->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
            combo->setCurrentIndex(1);
            return combo;
        }
    }
    // Reached only with a value outside the enumerators.
    return nullptr;
}

int valueOf(QWidget* control) {
    if (auto* slider = qobject_cast<QSlider*>(control)) return slider->value();
    if (auto* spin = qobject_cast<QSpinBox*>(control)) return spin->value();
    // The last cast is not checked, so the control has to be one of the three kinds made above.
    return qobject_cast<QComboBox*>(control)->currentIndex();
}

// A form taller than its scroll area with the control near its top.
struct Form {
    // Owns the whole form: the layouts make the other widgets its descendants, so the raw pointers
    // below must not be deleted or outlive it.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    // Stays null when the form is built without a scroll area.
    QScrollArea* area = nullptr;
    QWidget* control = nullptr;

    Form(Kind kind, bool scrolled) {
        auto* outer = new QVBoxLayout(window.get());
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->addSpacing(60);
        control = makeControl(kind);
        column->addWidget(control);
        // With 800 px below the control the content is far taller than the 240 px window, so the
        // area has something to scroll.
        column->addSpacing(scrolled ? 800 : 0);
        if (scrolled) {
            area = new QScrollArea;
            area->setWidgetResizable(true);
            area->setWidget(content);
            outer->addWidget(area);
        } else {
            outer->addWidget(content);
        }
        window->resize(320, 240);
        window->show();
    }
};

// One notch down, to the widget under the pointer, as the platform delivers it.
void wheelDown(QWidget* target) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    // An angle delta of 120 is one notch of a common wheel, and the minus sign turns it down,
    // towards the end of the page.
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // sendEvent returns only after the event is handled, so the caller can read the result at
    // once.
    QApplication::sendEvent(target, &event);
}

}  // namespace

// Lets the enum travel through QVariant in the test table. The macro has to stand outside any
// namespace and before the first use of the type.
Q_DECLARE_METATYPE(Kind)

class WheelGuardTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first form is created.
    void initTestCase() { VlWheelGuard::install(); }

    void wheelOverAValueControl_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("inScrollArea");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("valueMoves");
        // Three kinds with three cases each make nine rows. Focus is varied only inside a scroll
        // area, where it decides who gets the wheel.
        for (const auto& [name, kind] : {std::pair{"slider", Kind::slider}, std::pair{"spin box", Kind::spinBox},
                                         std::pair{"combo box", Kind::comboBox}}) {
            QTest::addRow("%s in a scroll area, not focused: the page scrolls", name) << kind << true << false << false;
            QTest::addRow("%s in a scroll area, focused: the value moves", name) << kind << true << true << true;
            QTest::addRow("%s outside a scroll area: the value moves", name) << kind << false << false << true;
        }
    }

    void wheelOverAValueControl() {
        QFETCH(Kind, kind);
        QFETCH(bool, inScrollArea);
        QFETCH(bool, focused);
        QFETCH(bool, valueMoves);
        Form form(kind, inScrollArea);
        QVERIFY(QTest::qWaitForWindowExposed(form.window.get()));
        if (focused) {
            // Keyboard focus takes effect only in the active window, so the test waits for
            // activation before relying on hasFocus.
            form.window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(form.window.get()));
            form.control->setFocus();
            QVERIFY(form.control->hasFocus());
        }
        // A wheel never hands the focus, and so the value, to the control.
        QVERIFY(form.control->focusPolicy() != Qt::WheelFocus);
        const int before = valueOf(form.control);

        wheelDown(form.control);

        // Either the value or the page moves, never both. The scroll bar starts at 0, so a
        // position above 0 means that the page took the notch.
        QCOMPARE(valueOf(form.control) != before, valueMoves);
        if (inScrollArea) QCOMPARE(form.area->verticalScrollBar()->value() > 0, !valueMoves);
    }
};

QTEST_MAIN(WheelGuardTest)
#include "test_wheel_guard.moc"
