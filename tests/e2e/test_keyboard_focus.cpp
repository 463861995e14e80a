// Where the keyboard's focus goes when what it was on goes: a notice's action is the one tap control
// and hands the focus back where it came from, 加载更多 hands it to the first new row, an answered
// question to a control after it, a closed sheet back to what opened it, ringed. The whole program
// against the stub server.

#include <QtTest>

#include "e2e/keyboard_sweep.h"

using namespace vl;

class KeyboardFocus : public test::KeyboardSweep {
    Q_OBJECT

    // Gives `key` the focus as Tab does.
    QWidget* tabTo(const QString& key) {
        QWidget* w = waitFor(key);
        if (w) w->setFocus(Qt::TabFocusReason);
        settle(1);
        return w;
    }

private slots:
    void initTestCase() {
        startApp();
        if (QTest::currentTestFailed()) return;
        signIn();
        closeStartupSheets();
        atWidth(1360);
    }
    void cleanupTestCase() {
        if (_app) stopApp();
    }
    void cleanup() { closeAll(); }

    void aNoticesActionIsTheTapControl_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("key");
        QTest::newRow("知道了 by Enter") << QStringLiteral("知道了") << int(Qt::Key_Return);
        QTest::newRow("去登录 by Space") << QStringLiteral("去登录") << int(Qt::Key_Space);
    }
    void aNoticesActionIsTheTapControl() {
        QFETCH(QString, label);
        QFETCH(int, key);
        showPage(QStringLiteral("/practice"), QStringLiteral("lobby-title"));
        const QList<QWidget*> stops = expectedStops(page());
        QVERIFY(!stops.isEmpty());
        QPointer<QWidget> before = stops.first();
        before->setFocus(Qt::TabFocusReason);
        int pressed = 0;
        snackbars()->show(VlSnackBar{.message = QStringLiteral("登录已过期"), .durationMs = 0, .actionLabel = label,
                                     .onAction = [&pressed] { ++pressed; }, .key = QStringLiteral("keys-notice")});
        turn();
        QWidget* action = tabTo(QStringLiteral("vl-snackbar-action"));
        QVERIFY(action);
        QVERIFY2(VlInteraction::hasKeyboardFocus(action), "the action wears the ring");
        QTest::keyClick(action, Qt::Key(key));
        turn();
        QCOMPARE(pressed, 1);
        QVERIFY(!snackbars()->isShowing());
        QCOMPARE(QApplication::focusWidget(), before.data());
        QVERIFY2(VlInteraction::hasKeyboardFocus(before), "back where it was, ringed");
    }

    void loadMoreFocusesTheFirstNewRow() {
        QVERIFY(_stub.reset());
        showPage(QStringLiteral("/history"), QStringLiteral("history-load-more"));
        QSet<QString> rowsBefore;
        for (QWidget* w : page()->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^record-box-"))))
            rowsBefore << w->objectName();
        QWidget* more = tabTo(QStringLiteral("history-load-more"));
        QVERIFY(more);
        QTest::keyClick(more, Qt::Key_Return);
        turn();
        settle(3);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY2(focus && focus->objectName().startsWith(QStringLiteral("record-box-")), qPrintable(describe(focus)));
        QVERIFY2(!rowsBefore.contains(focus->objectName()), qPrintable(describe(focus)));
        QVERIFY(VlInteraction::hasKeyboardFocus(focus));
    }

    void answeringAQuestionKeepsTheFocusOnAControl() {
        showPage(QStringLiteral("/learn/shadows"), QStringLiteral("learn-option-0-0"));
        QWidget* option = tabTo(QStringLiteral("learn-option-0-0"));
        QVERIFY(option);
        QTest::keyClick(option, Qt::Key_Space);
        QCOMPARE(focusKept(QStringLiteral("answered"), QString()), QString());
        // The answered options are no controls now, and each is still read by its words.
        for (QWidget* w : page()->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^learn-option-0-")))) {
            if (!w->isVisible()) continue;
            QVERIFY2(!VlFocusKeeper::reachedByTab(w), qPrintable(describe(w)));
            QAccessibleInterface* node = QAccessible::queryAccessibleInterface(w);
            QVERIFY2(node && !node->text(QAccessible::Name).trimmed().isEmpty(), qPrintable(w->objectName()));
        }
    }

    void closingASheetGivesTheFocusBackRinged() {
        showPage(QStringLiteral("/training?mode=blind_a&pat=long_upper_shadow&new=1"), QStringLiteral("pattern-chip"));
        QPointer<QWidget> chip = tabTo(QStringLiteral("pattern-chip"));
        QVERIFY(chip);
        QTest::keyClick(chip, Qt::Key_Return);
        QVERIFY(shown(QStringLiteral("pattern-facts-sheet")));
        turn();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(settle([&] { return sheets().isEmpty(); }));
        settle(2);
        QCOMPARE(QApplication::focusWidget(), chip.data());
        QVERIFY(VlInteraction::hasKeyboardFocus(chip));
    }

    // A sheet's panel and its dim layer are no stops: Shift+Tab from the first control goes
    // straight round to the last.
    void aSheetsFrameIsNoStop() {
        openNamedSheet(vlSheetName(VlSheetId::chartSettings));
        QWidget* content = scope();
        QList<QWidget*> order = VlReadingOrder::controlsInOrder(content);
        order.removeIf([](const QWidget* w) { return !VlFocusKeeper::reachedByTab(w); });
        QVERIFY(order.size() > 1);
        order.first()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(order.first(), Qt::Key_Backtab);
        settle(1);
        QCOMPARE(describe(QApplication::focusWidget()), describe(order.last()));
        QVERIFY(!(content->focusPolicy() & Qt::TabFocus));
        QVERIFY(!(content->parentWidget()->focusPolicy() & Qt::TabFocus));
    }
};

QTEST_MAIN(KeyboardFocus)
#include "test_keyboard_focus.moc"
