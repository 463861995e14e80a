// Results told where the trainee is, over the writes of the app, each tried the ways its answer can
// go wrong: answered late after its page was left, failed, and lost after the server carried it
// out. The trainee stays where they went, the words name the action and its object and are true,
// and what they wrote is kept for a retry.

#include <QtTest>

#include "core/auth/auth_controller.h"
#include "core/state/providers.h"
#include "design/feedback/vl_snackbar.h"
#include "e2e/app_driver.h"

#include <QAbstractButton>
#include <QLineEdit>

using namespace vl;

class ResultsSweep : public test::AppDriver {
    Q_OBJECT

private:
    QString path() const { return router().current().parsed.path; }
    // Presses the action of the bar on show ("重试", "去打").
    bool pressBarAction(const QString& label) {
        QWidget* bar = snackbars()->currentBar();
        if (!bar) return false;
        for (QAbstractButton* button : bar->findChildren<QAbstractButton*>())
            if (button->text() == label && button->isVisible()) {
                button->click();
                return true;
            }
        return false;
    }
    bool said(const QString& words) {
        return settle([&] { return snack() == words; });
    }
    void leaveTo(const QString& location) {
        router().go(location);
        QVERIFY(settle([&] { return path() == location; }));
    }
    void typeInto(const QString& key, const QString& text) {
        auto* field = window()->findChild<QLineEdit*>(key);
        QVERIFY(field);
        field->selectAll();
        field->insert(text);  // typed text; key clicks carry only ASCII
    }
    bool sent(const QString& method, const QString& to) {
        return settle([&] { return !requestsTo(method, to).isEmpty(); });
    }

private slots:
    void initTestCase() {
        startApp();
        if (QTest::currentTestFailed()) return;
        signIn();
        QCOMPARE(appContainer().read(authControllerProvider).status, AuthStatus::authenticated);
        closeStartupSheets();
    }
    void cleanupTestCase() { stopApp(); }
    void init() { snackbars()->clear(); }

    // 重打 · 同一只票, then 回记录 at once: the game opened is not shown over the record; the
    // trainee is told there, with the way to it.
    void aReplayAnsweredAfterTheReviewWasLeft() {
        router().go(QStringLiteral("/review?session=h-fin-3"));
        QVERIFY(shown(QStringLiteral("review-same")));
        const QString replay = QStringLiteral("/api/train/sessions/h-fin-3/replay");
        QVERIFY(_stub.holdNext(replay));
        clickNow(QStringLiteral("review-same"));
        QVERIFY(sent(QStringLiteral("POST"), replay));
        clickNow(QStringLiteral("review-back"));
        QVERIFY(settle([&] { return path() == QStringLiteral("/history"); }));
        QVERIFY(_stub.release());
        QVERIFY(said(QStringLiteral("重打的这一局开好了")));
        settle(20);
        QCOMPARE(path(), QStringLiteral("/history"));
        QVERIFY(pressBarAction(QStringLiteral("去打")));
        QVERIFY(settle([&] { return router().currentLocation().startsWith(QStringLiteral("/training?session=s-")); }));
    }

    // 写一个战法 → 保存战法, then another tab: the new strategy does not open over it.
    void aStrategyWrittenAfterItsPageWasLeft() {
        router().go(QStringLiteral("/strategy"));
        QVERIFY(shown(QStringLiteral("strategy-new")));
        clickNow(QStringLiteral("strategy-new"));
        QVERIFY(shown(QStringLiteral("st-name")));
        typeInto(QStringLiteral("st-name"), QStringLiteral("缩量回踩"));
        QVERIFY(settle([&] {
            QWidget* save = find(QStringLiteral("st-save"));
            return save && save->isEnabled();
        }));
        QVERIFY(_stub.holdNext(QStringLiteral("/api/train/strategies")));
        clickNow(QStringLiteral("st-save"));
        QVERIFY(sent(QStringLiteral("POST"), QStringLiteral("/api/train/strategies")));
        leaveTo(QStringLiteral("/home"));
        QVERIFY(_stub.release());
        QVERIFY(said(QStringLiteral("战法「缩量回踩」保存好了")));
        settle(20);
        QCOMPARE(path(), QStringLiteral("/home"));
    }

    // A note saved with 记下, the review left, and the save fails: the words say which note did not
    // go, in the app's words, and 重试 sends what was written.
    void aNoteThatFailsAfterTheReviewWasLeft() {
        router().go(QStringLiteral("/review?session=h-fin-3"));
        QVERIFY(shown(QStringLiteral("note-input")));
        typeInto(QStringLiteral("note-input"), QStringLiteral("先看量再看价"));
        const QString note = QStringLiteral("/api/train/sessions/h-fin-3/note");
        QVERIFY(_stub.failNext(note, 500, "stub failure", 1, QStringLiteral("PUT")));
        QVERIFY(_stub.holdNext(note));
        clickNow(QStringLiteral("note-save"));
        QVERIFY(sent(QStringLiteral("PUT"), note));
        leaveTo(QStringLiteral("/home"));
        QVERIFY(_stub.release());
        QVERIFY(said(QStringLiteral("记下笔记「先看量再看价」没成功：服务器没有正常答复（500）")));
        QVERIFY(pressBarAction(QStringLiteral("重试")));
        QVERIFY(said(QStringLiteral("笔记「先看量再看价」记下了")));
        QCOMPARE(path(), QStringLiteral("/home"));
        const test::StubRequest last = requestsTo(QStringLiteral("PUT"), note).last();
        QCOMPARE(QString::fromStdString(last.json()["note"].get<std::string>()), QStringLiteral("先看量再看价"));
    }

    // An archive that fails, then one whose answer is lost after the server archived: the first is
    // said as not done with the app's cause, never the server's detail; the second is read back and
    // said as done.
    void anArchiveFailsThenIsLostAfterItWasMade() {
        router().go(QStringLiteral("/strategy"));
        QVERIFY(shown(QStringLiteral("strategy-archive-s-demo-7")));
        const QString archive = QStringLiteral("/api/train/strategies/s-demo-7/archive");
        QVERIFY(_stub.failNext(archive, 500));
        clickNow(QStringLiteral("strategy-archive-s-demo-7"));
        QVERIFY(shown(QStringLiteral("strategy-archive-confirm")));
        clickNow(QStringLiteral("strategy-archive-confirm"));
        QVERIFY(said(QStringLiteral("归档「我的回踩单」没成功：服务器没有正常答复（500）")));
        QVERIFY(_stub.loseAnswerOf(archive, true));
        QVERIFY(pressBarAction(QStringLiteral("重试")));
        QVERIFY(said(QStringLiteral("「我的回踩单」归档了")));
        QCOMPARE(requestsTo(QStringLiteral("POST"), archive).size(), 2);
        QVERIFY(gone(QStringLiteral("strategy-s-demo-7")));
    }
};

QTEST_MAIN(ResultsSweep)
#include "test_results_sweep.moc"
