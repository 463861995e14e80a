// The strategies feature in the whole program, offscreen, against the stub server's strategy
// store: create and land on the detail page (with no focus ring after the mouse), copy a
// template, edit (the examples are fetched again), archive after confirming, pick a strategy for
// training, and one editor for two fast presses. With VL_SCREENSHOT_DIR set it also saves the
// pages in both themes, wide and narrow.

#include <QtTest>

#include "e2e/app_driver.h"
#include "app/shell/vl_shell_view.h"
#include "core/auth/auth_controller.h"
#include "core/network/api_providers.h"
#include "design/controls/vl_interaction.h"
#include "design/sheets/vl_sheet.h"
#include "design/theme/theme_mode.h"
#include "features/strategy/model/strategy_texts.h"
#include "features/strategy/ui/strategy_picker_sheet.h"
#include "support/find_by_key.h"
#include "support/stub_server.h"
#include "support/task_probe.h"

#include <QAbstractButton>
#include <QLineEdit>

using namespace vl;

// Drives the running program through the strategy list, detail page, editor and picker, and checks
// widgets, the router's location and the stub server's request log. One session serves the whole
// run: initTestCase signs in and plays games, and the slots then run in the order they are
// declared. That order matters, because createLandsOnDetail makes s-new-1, editRefetchesExamples
// renames it and archiveAsksThenRemoves takes it away. Most steps wait with shown or settle before
// they press or compare, since pages and sheets fill in after the call that opens them. Tests that
// open a sheet also see it closed, so the next one starts from a bare page.
class StrategyEndToEnd : public test::AppDriver {
    Q_OBJECT

public:
    StrategyEndToEnd() : AppDriver(test::Lookup::first) {}

private:
    // Counts by exact path over the whole log, so for s-new-1 only
    // /api/train/strategies/s-new-1/examples matches and requests for the strategy itself do not.
    // The log keeps requests from earlier tests, so callers compare two counts rather than trust
    // one.
    int examplesRequests(const QString& id) {
        int n = 0;
        for (const test::StubRequest& r : _stub.requests())
            if (r.path == QStringLiteral("/api/train/strategies/") + id + QStringLiteral("/examples")) ++n;
        return n;
    }
    void typeName(const QString& name) {
        auto* field = window()->findChild<QLineEdit*>(QStringLiteral("st-name"));
        QVERIFY(field);
        // insert() replaces the selection. Without this the new name would be joined to the one
        // already in the field when an existing strategy is edited.
        field->selectAll();
        field->insert(name);  // typed text; key clicks carry only ASCII
    }
    void saveSheet() {
        // Looks the button up afresh on each try, and waits for it to be enabled as well as
        // present, so that the click is not spent on a button that cannot take it yet.
        QVERIFY(settle([&] {
            QWidget* save = find(QStringLiteral("st-save"));
            return save && save->isEnabled();
        }));
        clickNow(QStringLiteral("st-save"));
    }

private slots:
    void initTestCase() {
        startApp();
        // A failed check returns only from the function it stands in, so a failure inside startApp
        // has to be asked for here before signing in to a program that may not be running.
        if (QTest::currentTestFailed()) return;
        signIn();
        QCOMPARE(appContainer().read(authControllerProvider).status, AuthStatus::authenticated);
        // A record long enough to judge, and one still short of it.
        playStrategyGames(QStringLiteral("builtin-turtle"), 5);
        playStrategyGames(QStringLiteral("builtin-boll"), 3);
    }

    void cleanupTestCase() { stopApp(); }

    void pageListsBothGroups() {
        router().go(QStringLiteral("/strategy"));
        QVERIFY(shown(QStringLiteral("strategy-builtin-turtle")));
        QVERIFY(find(QStringLiteral("strategy-s-demo-7")));
        // The two templates differ in the games played at setup: five bring the details button for
        // this one, three leave it out for the other.
        QVERIFY(find(QStringLiteral("strategy-details-builtin-turtle")));   // a reliable record
        QVERIFY(!find(QStringLiteral("strategy-details-builtin-boll")));
        // Only one's own strategy can be edited in place; a built-in one has no edit button in the
        // list.
        QVERIFY(find(QStringLiteral("strategy-edit-s-demo-7")));
        QVERIFY(!find(QStringLiteral("strategy-edit-builtin-turtle")));
    }

    void createLandsOnDetail() {
        router().go(QStringLiteral("/strategy"));
        QVERIFY(shown(QStringLiteral("strategy-new")));
        clickNow(QStringLiteral("strategy-new"));
        QVERIFY(shown(QStringLiteral("st-name")));
        typeName(QStringLiteral("回踩不破"));
        saveSheet();
        // The stub's id for the first strategy created in this run. Later tests open, edit and
        // archive it by this id, so no test that creates a strategy may be put before this one.
        QVERIFY(settle([&] { return router().currentLocation() == QStringLiteral("/strategy/s-new-1"); }));
        QVERIFY(shown(QStringLiteral("strategy-detail-edit")));
        // The new strategy's own title and record.
        QVERIFY(settle([&] { return textOf(QStringLiteral("strategy-detail-title")) == QStringLiteral("回踩不破"); }));
        QVERIFY(shown(QStringLiteral("strategy-stats")));
        QVERIFY(find(QStringLiteral("strategy-detail-stats-s-new-1")));
        // Takes the first POST to the collection path, which is this test's own as long as nothing
        // was created earlier. The lambda returns a copy, so the request stays valid however the
        // log grows.
        const test::StubRequest created = [&] {
            for (const test::StubRequest& r : _stub.requests())
                if (r.method == u"POST" && r.path == u"/api/train/strategies") return r;
            return test::StubRequest{};
        }();
        QCOMPARE(QString::fromStdString(created.json()["name"].get<std::string>()), QStringLiteral("回踩不破"));
        // The test typed only a name, so this mode is the one the editor starts with.
        QCOMPARE(QString::fromStdString(created.json()["spec"]["mode"].get<std::string>()), QStringLiteral("blind_a"));
    }

    // A strategy written and saved with the mouse opens its detail page with no focus ring: the
    // focus the page's first control takes came from no key.
    void savedWithTheMouseLandsWithoutARing() {
        router().go(QStringLiteral("/strategy"));
        // Qt reports a focus widget only while a window of the program is active, so without this
        // the focus check at the end would find null.
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        QVERIFY(shown(QStringLiteral("strategy-new")));
        clickNow(QStringLiteral("strategy-new"));
        QVERIFY(shown(QStringLiteral("st-name")));
        auto* name = window()->findChild<QLineEdit*>(QStringLiteral("st-name"));
        press(name);
        // Real key events, unlike typeName. The keyboard has thus been used before the mouse
        // saves, and a ring left over from those keys would be caught below.
        QTest::keyClicks(name, QStringLiteral("ma20"));
        const QString before = router().currentLocation();
        saveSheet();
        // The new id is not spelled out, so the test waits for any detail page. The slash at the
        // end of the prefix keeps the list page, /strategy, from matching.
        QVERIFY(settle([&] { return router().currentLocation() != before && router().currentLocation().startsWith(u"/strategy/"); }));
        QVERIFY(shown(QStringLiteral("strategy-detail-edit")));
        turn();
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        // On failure the message gives the class and object name of the focused widget, which
        // tells which control took the ring.
        QVERIFY2(!VlInteraction::hasKeyboardFocus(focus),
                 qPrintable(QString::fromLatin1(focus->metaObject()->className()) + u'/' + focus->objectName()));
    }

    // Two fast presses open one editor; saving the edit fetches the examples again.
    void editRefetchesExamples() {
        router().go(QStringLiteral("/strategy/s-new-1"));
        QVERIFY(shown(QStringLiteral("strategy-detail-edit")));
        const int before = examplesRequests(QStringLiteral("s-new-1"));
        clickNow(QStringLiteral("strategy-detail-edit"));
        // Nothing is awaited between the presses, so the second comes before the test has seen the
        // editor. The count of one sheet below shows that it opened no second editor.
        clickNow(QStringLiteral("strategy-detail-edit"));
        QVERIFY(shown(QStringLiteral("st-name")));
        QCOMPARE(openSheets(), 1);
        typeName(QStringLiteral("回踩不破二"));
        saveSheet();
        // Measured against the count taken before the edit: if 2 requests were logged by then,
        // saving must bring the log to 3.
        QVERIFY(settle([&] { return examplesRequests(QStringLiteral("s-new-1")) == before + 1; }));
        QVERIFY(settle([&] { return openSheets() == 0; }));
    }

    void templateCopyIsNamedMine() {
        router().go(QStringLiteral("/strategy"));
        QVERIFY(shown(QStringLiteral("strategy-copy-builtin-boll")));
        clickNow(QStringLiteral("strategy-copy-builtin-boll"));
        QVERIFY(shown(QStringLiteral("st-name")));
        // The copy is named after its template with （我的） added, and the name is filled in before
        // anything is typed.
        QCOMPARE(window()->findChild<QLineEdit*>(QStringLiteral("st-name"))->text(), QStringLiteral("布林上轨突破（我的）"));
        QVERIFY(shown(QStringLiteral("st-ind-boll_break_upper")));  // the stored entry matches a block
        // Closed without saving, so no strategy is created and the location stays on the list.
        window()->findChild<VlSheetRoute*>()->dismiss();
        QVERIFY(settle([&] { return openSheets() == 0; }));
        QCOMPARE(router().currentLocation(), QStringLiteral("/strategy"));
    }

    void archiveAsksThenRemoves() {
        router().go(QStringLiteral("/strategy"));
        QVERIFY(shown(QStringLiteral("strategy-archive-s-new-1")));
        clickNow(QStringLiteral("strategy-archive-s-new-1"));
        QVERIFY(shown(QStringLiteral("strategy-archive-cancel")));
        clickNow(QStringLiteral("strategy-archive-cancel"));
        QVERIFY(settle([&] { return openSheets() == 0; }));
        // Cancelling must leave the strategy in the list; the second round then archives it for
        // real.
        QVERIFY(find(QStringLiteral("strategy-s-new-1")));
        clickNow(QStringLiteral("strategy-archive-s-new-1"));
        QVERIFY(shown(QStringLiteral("strategy-archive-confirm")));
        clickNow(QStringLiteral("strategy-archive-confirm"));
        // Both halves must hold at once: a list that is merely empty for a moment while it reloads
        // lacks s-new-1 too, but it also lacks s-demo-7.
        QVERIFY(settle([&] { return !find(QStringLiteral("strategy-s-new-1")) && find(QStringLiteral("strategy-s-demo-7")); }));
    }

    void tileOpensDetail() {
        router().go(QStringLiteral("/strategy"));
        QVERIFY(shown(QStringLiteral("strategy-open-builtin-turtle")));
        clickNow(QStringLiteral("strategy-open-builtin-turtle"));
        QCOMPARE(router().currentLocation(), QStringLiteral("/strategy/builtin-turtle"));
        QVERIFY(shown(QStringLiteral("strategy-ruler-card")));
        QVERIFY(find(QStringLiteral("strategy-backtest")));
        // Here the edit button exists but is hidden, so the pointer is used without a null check.
        // In the list, a built-in strategy has no such widget at all.
        QVERIFY(!find(QStringLiteral("strategy-detail-edit"))->isVisible());  // built in
        clickNow(QStringLiteral("strategy-detail-train"));
        QCOMPARE(router().currentLocation(), QStringLiteral("/training?mode=blind_a&strategy=builtin-turtle&new=1"));
        // Training was opened on top of the detail page, so there is a page to go back to.
        QVERIFY(router().pop());
    }

    // The fixture's own strategy: a ruler that cannot be drawn is left out.
    void ownStrategyWithoutRuler() {
        router().go(QStringLiteral("/strategy/s-demo-7"));
        QVERIFY(shown(QStringLiteral("strategy-detail-edit")));
        // Waiting for the examples first gives the page time to fill in, so the missing ruler card
        // below is not just one that has yet to appear.
        QVERIFY(shown(QStringLiteral("strategy-examples")));
        QVERIFY(!find(QStringLiteral("strategy-ruler-card")));
    }

    // The lesson link names a built-in strategy "这类战法" and one's own "自建战法", and opens the lesson.
    void lessonLinkOpensLesson_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("phrase");
        QTest::newRow("built in") << QStringLiteral("builtin-turtle") << QStringLiteral("这类战法");
        QTest::newRow("own, the user-strategy lesson") << QStringLiteral("s-demo-7") << QStringLiteral("自建战法");
    }
    void lessonLinkOpensLesson() {
        QFETCH(QString, id);
        QFETCH(QString, phrase);
        router().go(QStringLiteral("/strategy/") + id);
        QVERIFY(shown(QStringLiteral("strategy-learn")));
        auto* link = qobject_cast<QAbstractButton*>(find(QStringLiteral("strategy-learn")));
        QVERIFY(link);
        QVERIFY2(link->text().startsWith(phrase + QStringLiteral("在学习路线第 4 课讲过")), qPrintable(link->text()));
        clickNow(QStringLiteral("strategy-learn"));
        // Both rows lead to the same lesson; only the opening phrase of the link differs.
        QCOMPARE(router().currentLocation(), QStringLiteral("/learn/vol-break"));
        QVERIFY(router().pop());
    }

    void pickerLeadsToTraining() {
        router().go(QStringLiteral("/practice"));
        auto picked = test::probe(showStrategyPickerSheet(window()));
        QVERIFY(shown(QStringLiteral("pick-strategy-builtin-turtle")));
        QVERIFY(find(QStringLiteral("pick-strategy-note")));
        clickNow(QStringLiteral("pick-strategy-builtin-turtle"));
        QVERIFY(settle([&] { return picked->done; }));
        // Two layers are opened: the probe's own value, present once done is set, and the optional
        // inside it, which holds the strategy picked.
        const TrainStrategy chosen = picked->value->value();
        // The picker only hands back a choice; going to training is left to its caller. The
        // location built here equals the one the detail page's train button leads to.
        router().push(strategyTrainingLocation(chosen.id, chosen.spec->mode));
        QCOMPARE(router().currentLocation(), QStringLiteral("/training?mode=blind_a&strategy=builtin-turtle&new=1"));
    }

    void pickerDismissedGivesNone() {
        auto picked = test::probe(showStrategyPickerSheet(window()));
        QVERIFY(shown(QStringLiteral("pick-strategy-builtin-turtle")));
        window()->findChild<VlSheetRoute*>()->dismiss();
        QVERIFY(settle([&] { return picked->done; }));
        // Dismissing still finishes the call, so the outer value is there and the optional inside
        // it is empty.
        QVERIFY(!picked->value->has_value());
    }

    // With nothing to pick (a guest's empty book) as with a full one, the sheet has a button out.
    void pickerClosesFromItsButton() {
        auto picked = test::probe(showStrategyPickerSheet(window()));
        QVERIFY(shown(QStringLiteral("pick-strategy-close")));
        clickNow(QStringLiteral("pick-strategy-close"));
        QVERIFY(settle([&] { return picked->done; }));
        QVERIFY(!picked->value->has_value());
        QVERIFY(settle([&] { return openSheets() == 0; }));
    }

    // Saves the strategy page, a detail page, the editor and the picker for review.
    void screenshots() {
        const QString dir = qEnvironmentVariable("VL_SCREENSHOT_DIR");
        if (dir.isEmpty()) QSKIP("VL_SCREENSHOT_DIR not set");
        inEachThemeAndSize({QSize(1360, 860), QSize(480, 860)}, [&](const QString& themeName, const QSize& size) {
            // The file name carries theme and width, so the runs do not overwrite each other: a
            // grab at 1360 ends in -1360-strategy.png. Four grabs for each theme and size make 16
            // files for two themes.
            const QString stem = dir + u'/' + themeName + u'-' + QString::number(size.width()) + u'-';
            auto grab = [&](const QString& name) { QVERIFY(saveGrab(stem + name + QStringLiteral(".png"))); };
            router().go(QStringLiteral("/strategy"));
            QVERIFY(shown(QStringLiteral("strategy-builtin-turtle")));
            grab(QStringLiteral("strategy"));
            router().push(QStringLiteral("/strategy/builtin-turtle"));
            QVERIFY(shown(QStringLiteral("strategy-ruler-card")));
            grab(QStringLiteral("detail"));
            router().go(QStringLiteral("/strategy"));
            QVERIFY(shown(QStringLiteral("strategy-copy-builtin-boll")));
            clickNow(QStringLiteral("strategy-copy-builtin-boll"));
            QVERIFY(shown(QStringLiteral("st-save")));
            grab(QStringLiteral("editor"));
            window()->findChild<VlSheetRoute*>()->dismiss();
            // The editor must be gone before the picker opens, because the dismissal below takes
            // the first sheet route it finds in the window.
            QVERIFY(settle([&] { return openSheets() == 0; }));
            auto picked = test::probe(showStrategyPickerSheet(window()));
            QVERIFY(shown(QStringLiteral("pick-strategy-builtin-turtle")));
            grab(QStringLiteral("picker"));
            window()->findChild<VlSheetRoute*>()->dismiss();
            QVERIFY(settle([&] { return picked->done; }));
        });
    }
};

QTEST_MAIN(StrategyEndToEnd)
#include "test_strategy.moc"
