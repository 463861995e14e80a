// What assistive technology reads of a control that has no name of its own: a button its text, an
// icon its tooltip, a card or a chip the words it shows; a name given apart wins, and a button read
// this way is still pressed and checked through it.

#include <QtTest>

#include "design/controls/vl_control_names.h"
#include "design/controls/vl_tap_box.h"
#include "design/controls/vl_text_label.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QPushButton>

using namespace vl;

namespace {

// A chip that paints its words itself and offers them as its `text`.
class PaintedChip : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text)
public:
    explicit PaintedChip(QString text, QWidget* parent = nullptr) : QWidget(parent), _text(std::move(text)) {}
    // Read by property name through the meta-object, which is why the class needs Q_OBJECT and
    // Q_PROPERTY as well as the getter.
    QString text() const { return _text; }

private:
    QString _text;
};

// Asks for the name through Qt's accessibility interface. A widget with no interface gives an
// empty string, so a comparison with a real name fails instead of dereferencing null.
QString readName(QWidget* w) {
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(w);
    return node ? node->text(QAccessible::Name) : QString();
}

}  // namespace

class ControlNamesTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test function, so the names are installed before any
    // control is queried.
    void initTestCase() { vlInstallControlNames(); }

    // `kind` picks the branch that builds the control, `name` is the exact text expected from it.
    void aControlIsReadByWhatItShows_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::newRow("an icon button, by its tooltip") << "icon" << "K线设置";
        QTest::newRow("a button with words") << "words" << "重试";
        // Two labels stacked in a column, "今日一题" above "还没做", are expected as one name, in that
        // order with a single space between.
        QTest::newRow("a card a pointer presses, by its words") << "card" << "今日一题 还没做";
        QTest::newRow("a tap box with a painted chip in it") << "tap box" << "今天的一题 →";
        QTest::newRow("a card that Tab reaches, words before its tooltip") << "focus card" << "双盲 A";
        QTest::newRow("a name given apart") << "given" << "打开设置";
    }
    void aControlIsReadByWhatItShows() {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QWidget window;
        auto* row = new QHBoxLayout(&window);
        QWidget* control = nullptr;
        // Both kinds carry the same tooltip; only "given" adds an accessible name, so its row
        // shows that name winning over the tooltip.
        if (kind == u"icon" || kind == u"given") {
            auto* gear = new QPushButton;
            gear->setToolTip(QStringLiteral("K线设置"));
            if (kind == u"given") gear->setAccessibleName(QStringLiteral("打开设置"));
            control = gear;
        } else if (kind == u"words") {
            control = new QPushButton(QStringLiteral("重试"));
        } else if (kind == u"card") {
            control = new QWidget;
            // This plain widget has no click handler, focus policy or tooltip: the hand cursor is
            // what marks it as pressable.
            control->setCursor(Qt::PointingHandCursor);
            auto* column = new QVBoxLayout(control);
            column->addWidget(new VlTextLabel(QStringLiteral("今日一题"), QFont(), &VlPalette::text));
            column->addWidget(new VlTextLabel(QStringLiteral("还没做"), QFont(), &VlPalette::muted));
        } else if (kind == u"tap box") {
            control = new VlTapBox([] {});
            (new QHBoxLayout(control))->addWidget(new PaintedChip(QStringLiteral("今天的一题 →")));
        } else {
            // Any kind not matched above ends here, so a new data row needs its own branch or it
            // is tested as a focus card.
            control = new QWidget;
            control->setFocusPolicy(Qt::StrongFocus);
            control->setToolTip(QStringLiteral("名词解释"));
            (new QHBoxLayout(control))->addWidget(new VlTextLabel(QStringLiteral("双盲 A"), QFont(), &VlPalette::text));
        }
        // The layout reparents the control to `window`, which then deletes it when the test
        // returns.
        row->addWidget(control);
        window.show();
        QCOMPARE(readName(control), name);
    }

    void aButtonReadByItsTooltipIsPressedAndChecked() {
        QWidget window;
        auto* chip = new QPushButton(&window);
        chip->setToolTip(QStringLiteral("自动播放"));
        chip->setCheckable(true);
        int clicks = 0;
        // `clicked` is not emitted by setChecked(), so the count tells a real press from a mere
        // change of state.
        connect(chip, &QPushButton::clicked, chip, [&] { ++clicks; });
        window.show();
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(chip);
        QVERIFY(node && node->actionInterface());
        QVERIFY(node->state().checkable);
        // No event loop runs before the checks below, so the press must take effect before
        // doAction returns: one click, and unchecked becomes checked.
        node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicks, 1);
        QVERIFY(node->state().checked);
    }

    // A chosen card is read as checked and keeps the words it shows as its name.
    void aChosenCardKeepsItsNameAndReadsChecked() {
        QWidget window;
        auto* card = new VlTapBox([] {}, &window);
        (new QHBoxLayout(card))->addWidget(new VlTextLabel(QStringLiteral("箱体突破"), QFont(), &VlPalette::text));
        card->setCheckable(true);
        card->setChecked(true);
        window.show();
        QCOMPARE(readName(card), QStringLiteral("箱体突破"));
        // The name comparison above has already failed if there is no interface, so the pointer is
        // used here without a null test.
        QVERIFY(QAccessible::queryAccessibleInterface(card)->state().checked);
    }
};

QTEST_MAIN(ControlNamesTest)
#include "test_control_names.moc"
