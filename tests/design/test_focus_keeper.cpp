// The focus keeper: a focused part of a root that goes gives the focus back to the root's first
// control (never to what comes next in the window's Tab chain), ringed only when the keyboard had
// it; moves made on purpose stand; a page replaced, or a sheet that closes after the part it would
// give the focus back to went, leaves it to the page shown.

#include "design/controls/vl_button.h"
#include "design/controls/vl_focus_keeper.h"
#include "design/controls/vl_interaction.h"
#include "design/sheets/vl_sheet.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtTest>

using namespace vl;

namespace {

VlButton* button(const QString& key) {
    auto* b = new VlButton(VlButtonVariant::secondary, key);
    b->setObjectName(key);
    return b;
}

// A window with a rail button ahead of a page in the Tab chain, as the navigation rail stands
// ahead of the pages.
struct Stage {
    QWidget window;
    VlButton* rail = button(QStringLiteral("rail"));
    QWidget* root = new QWidget;
    QVBoxLayout* column = new QVBoxLayout(root);
    VlFocusKeeper* keeper = VlFocusKeeper::install(root);
    QHBoxLayout* row = new QHBoxLayout(&window);

    Stage() {
        root->setObjectName(QStringLiteral("root"));
        row->addWidget(rail);
        row->addWidget(root);
        window.resize(600, 400);
    }
    bool show() {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
    // Brings the focus to `control` with a click, or with Tab from the rail.
    void focus(QWidget* control, bool byKeyboard) {
        if (!byKeyboard) return QTest::mouseClick(control, Qt::LeftButton);
        rail->setFocus(Qt::OtherFocusReason);
        for (int i = 0; i < 10 && QApplication::focusWidget() != control; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
};

// Lets queued calls and the shows of widgets added to shown layouts run.
void turn() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

QString focusName() {
    const QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("none");
}

}  // namespace

class FocusKeeperTest : public QObject {
    Q_OBJECT

private slots:
    void focusComesBackIntoTheRoot_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("byKeyboard");
        QTest::addColumn<QString>("expected");
        QTest::newRow("part hidden, nothing left") << "hide" << false << "root";
        QTest::newRow("part deleted, nothing left") << "delete" << true << "root";
        QTest::newRow("part built anew, by mouse") << "rebuild" << false << "fresh";
        QTest::newRow("part built anew, by keyboard") << "rebuild" << true << "fresh";
        QTest::newRow("part built anew with the control, by keyboard") << "rebuild same" << true << "old";
        QTest::newRow("part built anew with the control, by mouse") << "rebuild same" << false << "old";
        QTest::newRow("part built anew with the control, Qt hands on inside") << "rebuild same after" << true << "old";
        QTest::newRow("part of a root inside the root") << "inner" << true << "inner";
    }
    void focusComesBackIntoTheRoot() {
        QFETCH(QString, how);
        QFETCH(bool, byKeyboard);
        QFETCH(QString, expected);
        Stage stage;
        QWidget* holder = stage.root;
        if (how == QLatin1String("inner")) {
            // An inner root first, a control of the outer one after it: where Qt sends the focus.
            holder = new QWidget;
            holder->setObjectName(QStringLiteral("inner"));
            new QVBoxLayout(holder);
            VlFocusKeeper::install(holder);
            stage.column->addWidget(holder);
            stage.column->addWidget(button(QStringLiteral("outer")));
        }
        auto* part = new QWidget;
        (new QVBoxLayout(part))->addWidget(button(QStringLiteral("old")));
        holder->layout()->addWidget(part);
        // A control after the part: where Qt hands the focus on when the part hides.
        if (how.endsWith(QLatin1String("after"))) stage.column->addWidget(button(QStringLiteral("after")));
        QVERIFY(stage.show());
        stage.focus(part->findChild<QWidget*>(QStringLiteral("old")), byKeyboard);
        QCOMPARE(focusName(), QStringLiteral("old"));

        if (how == QLatin1String("delete")) {
            delete part;
        } else if (how == QLatin1String("rebuild")) {
            // As views are built anew: the new part goes in, then the old one hides and goes.
            stage.column->addWidget(button(QStringLiteral("fresh")));
            part->hide();
            part->deleteLater();
        } else if (how.startsWith(QLatin1String("rebuild same"))) {
            // Built anew with a control of the same name behind another.
            auto* fresh = new QWidget;
            auto* freshColumn = new QVBoxLayout(fresh);
            freshColumn->addWidget(button(QStringLiteral("fresh")));
            freshColumn->addWidget(button(QStringLiteral("old")));
            stage.column->addWidget(fresh);
            part->hide();
            part->deleteLater();
        } else {
            part->hide();
        }
        turn();
        QCOMPARE(focusName(), expected);
        const bool control = expected == QLatin1String("fresh") || expected == QLatin1String("old");
        QCOMPARE(VlInteraction::hasKeyboardFocus(QApplication::focusWidget()), byKeyboard && control);
        QVERIFY(!stage.rail->hasFocus());
    }

    // A part read again behind a placeholder shows its controls turns later: the control of the
    // name that held the focus takes it back from where Qt left it, unless it was moved meanwhile.
    void aNamedControlShownLateTakesTheFocusBack_data() {
        QTest::addColumn<bool>("byKeyboard");
        QTest::addColumn<bool>("movedMeanwhile");
        QTest::addColumn<QString>("expected");
        QTest::newRow("by keyboard") << true << false << "chip";
        QTest::newRow("by mouse") << false << false << "chip";
        QTest::newRow("moved meanwhile") << true << true << "first";
    }
    void aNamedControlShownLateTakesTheFocusBack() {
        QFETCH(bool, byKeyboard);
        QFETCH(bool, movedMeanwhile);
        QFETCH(QString, expected);
        Stage stage;
        stage.column->addWidget(button(QStringLiteral("first")));
        auto* part = new QWidget;
        (new QVBoxLayout(part))->addWidget(button(QStringLiteral("chip")));
        stage.column->addWidget(part);
        stage.column->addWidget(button(QStringLiteral("after")));
        QVERIFY(stage.show());
        stage.focus(part->findChild<QWidget*>(QStringLiteral("chip")), byKeyboard);

        auto* placeholder = new QWidget;
        stage.column->insertWidget(1, placeholder);
        part->hide();
        part->deleteLater();
        turn();
        QVERIFY(QApplication::focusWidget() && stage.root->isAncestorOf(QApplication::focusWidget()));
        if (movedMeanwhile) stage.root->findChild<QWidget*>(QStringLiteral("first"))->setFocus(Qt::TabFocusReason);

        auto* fresh = new QWidget;
        (new QVBoxLayout(fresh))->addWidget(button(QStringLiteral("chip")));
        stage.column->insertWidget(1, fresh);
        delete placeholder;
        turn();
        QCOMPARE(focusName(), expected);
        QCOMPARE(VlInteraction::hasKeyboardFocus(QApplication::focusWidget()), byKeyboard);
    }

    // A page replaced with the focus inside leaves it to the page that comes, ringed when the
    // keyboard had it (Qt's own hand-over between stacked pages never rings).
    void aPageReplacedLeavesTheFocusToTheNext_data() {
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("by mouse") << false;
        QTest::newRow("by keyboard") << true;
    }
    void aPageReplacedLeavesTheFocusToTheNext() {
        QFETCH(bool, byKeyboard);
        Stage stage;
        auto* pages = new QStackedWidget;  // no root of its own, as the shell's pages
        stage.row->addWidget(pages);
        for (const QString& key : {QStringLiteral("going"), QStringLiteral("coming")}) {
            auto* page = new QWidget;
            (new QVBoxLayout(page))->addWidget(button(key));
            VlFocusKeeper::install(page);
            pages->addWidget(page);
        }
        QVERIFY(stage.show());
        stage.focus(pages->widget(0)->findChild<QWidget*>(QStringLiteral("going")), byKeyboard);
        pages->setCurrentIndex(1);
        turn();
        QCOMPARE(focusName(), QStringLiteral("coming"));
        QCOMPARE(VlInteraction::hasKeyboardFocus(QApplication::focusWidget()), byKeyboard);
    }

    // Focus taken elsewhere on purpose, or a window left, is no part going: the keeper stays out.
    void movesOnPurposeStand_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("the rail clicked") << "click";
        QTest::newRow("another window activated") << "window";
    }
    void movesOnPurposeStand() {
        QFETCH(QString, how);
        Stage stage;
        stage.column->addWidget(button(QStringLiteral("first")));
        VlButton* focused = button(QStringLiteral("focused"));
        stage.column->addWidget(focused);
        QVERIFY(stage.show());
        stage.focus(focused, false);
        if (how == QLatin1String("click")) {
            QTest::mouseClick(stage.rail, Qt::LeftButton);
            turn();
            QCOMPARE(focusName(), QStringLiteral("rail"));
        } else {
            QWidget other;
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
            turn();
            QCOMPARE(stage.window.focusWidget(), focused);
        }
    }

    // A root that names its first control gets the focus there; while it names none, the root
    // holds the focus, and hands it on once the control it names is shown.
    void theRootNamesItsFirstControl() {
        Stage stage;
        QPointer<QWidget> named;
        stage.keeper->setFirstControl([&] { return named && named->isVisible() ? named.data() : nullptr; });
        VlButton* old = button(QStringLiteral("old"));
        stage.column->addWidget(old);
        QVERIFY(stage.show());
        stage.focus(old, true);
        old->hide();
        turn();
        QCOMPARE(focusName(), QStringLiteral("root"));

        stage.column->addWidget(button(QStringLiteral("before")));
        named = button(QStringLiteral("named"));
        stage.column->addWidget(named);
        stage.keeper->resume();
        turn();
        QCOMPARE(focusName(), QStringLiteral("named"));
        QVERIFY(VlInteraction::hasKeyboardFocus(named));
    }

    // A sheet that closes after the control it would give the focus back to went leaves the focus
    // in the page under it.
    void aSheetClosingLeavesTheFocusToThePage() {
        Stage stage;
        VlButton* opener = button(QStringLiteral("opener"));
        stage.column->addWidget(opener);
        stage.column->addWidget(button(QStringLiteral("first")));
        QVERIFY(stage.show());
        stage.focus(opener, true);
        VlSheetRoute* route = VlSheetRoute::open(&stage.window, [](VlSheetRoute*) {
            auto* content = new QWidget;
            (new QVBoxLayout(content))->addWidget(button(QStringLiteral("in-sheet")));
            return content;
        });
        turn();
        QTest::mouseClick(route->findChild<QWidget*>(QStringLiteral("in-sheet")), Qt::LeftButton);
        QCOMPARE(focusName(), QStringLiteral("in-sheet"));
        delete opener;  // the page built its view anew under the sheet
        route->dismiss();
        turn();
        QCOMPARE(focusName(), QStringLiteral("first"));
        QVERIFY(!VlInteraction::hasKeyboardFocus(QApplication::focusWidget()));
    }

    // A sheet whose button first switches itself off (one action at a time) and then closes the
    // sheet, after the page built its view anew under it: the focus the page gets back shows a ring
    // only when the keyboard pressed the button, wherever the button stands in the sheet.
    void aSheetClosedByItsButtonRingsOnlyForTheKeyboard_data() {
        QTest::addColumn<bool>("last");  // the button is the sheet's last control
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("clicked, a control after it") << false << false;
        QTest::newRow("clicked, the last control") << true << false;
        QTest::newRow("pressed from the keyboard") << false << true;
        QTest::newRow("pressed from the keyboard, the last control") << true << true;
    }
    void aSheetClosedByItsButtonRingsOnlyForTheKeyboard() {
        QFETCH(bool, last);
        QFETCH(bool, byKeyboard);
        Stage stage;
        VlButton* opener = button(QStringLiteral("opener"));
        stage.column->addWidget(opener);
        stage.column->addWidget(button(QStringLiteral("step")));
        QVERIFY(stage.show());
        stage.focus(opener, byKeyboard);
        VlSheetRoute* route = VlSheetRoute::open(&stage.window, [last](VlSheetRoute* r) {
            auto* content = new QWidget;
            auto* row = new QHBoxLayout(content);
            VlButton* replay = button(QStringLiteral("replay"));
            QObject::connect(replay, &QAbstractButton::clicked, replay, [replay, r] {
                replay->setEnabled(false);
                QMetaObject::invokeMethod(
                    r, [r] { r->dismiss(); }, Qt::QueuedConnection);
            });
            if (!last) row->addWidget(replay);
            row->addWidget(button(QStringLiteral("done")));
            if (last) row->addWidget(replay);
            return content;
        });
        turn();
        delete opener;  // the page built its view anew under the sheet
        auto* replay = route->findChild<QWidget*>(QStringLiteral("replay"));
        if (byKeyboard) {
            for (int i = 0; i < 10 && QApplication::focusWidget() != replay; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(focusName(), QStringLiteral("replay"));
            QTest::keyClick(replay, Qt::Key_Space);
        } else {
            QTest::mouseClick(replay, Qt::LeftButton);
        }
        turn();
        QWidget* focus = QApplication::focusWidget();
        QVERIFY2(focus && stage.window.isAncestorOf(focus) && !focus->objectName().isEmpty(),
                 qPrintable(focusName()));
        QCOMPARE(VlInteraction::hasKeyboardFocus(focus), byKeyboard);
    }
};

QTEST_MAIN(FocusKeeperTest)
#include "test_focus_keeper.moc"
