// Backtests in the whole program, offscreen, against the stub server: a run reaches its report with
// the job in the address, is saved and opened; failed polls stall the job until a re-query; an
// address with the job resumes it; a 401 on save offers sign-in and comes back to the job; the
// saved list pages and deletes; a malformed id and an unknown one. With VL_SCREENSHOT_DIR set it
// also saves the form, a report and the saved reports in both themes, wide and narrow.

#include <QtTest>

#include "e2e/app_driver.h"
#include "core/auth/auth_controller.h"
#include "core/network/api_providers.h"
#include "core/router/vl_location.h"
#include "design/controls/vl_button.h"
#include "design/controls/vl_text_label.h"
#include "design/feedback/vl_async_view.h"
#include "design/feedback/vl_snackbar.h"
#include "design/theme/theme_mode.h"
#include "features/backtest/ui/run_manifest_card.h"
#include "support/text_geometry.h"

#include <QScrollArea>

using namespace vl;

// Drives the backtest pages of one running program that is started and signed in once, while the
// stub server is reset before each test and each data row. Tests move by address or by click and
// then wait for a widget, an address or a notice before they check anything. The job id in the
// address links the steps: runToReport() leaves it there with the report on screen, and other
// tests read it to build a path or to return to the run. Polls move on as tick() advances the
// clock. Window, router and session carry over between tests, so a test that changes one must put
// it back or the next must set its own.
class BacktestEndToEnd : public test::AppDriver {
    Q_OBJECT

public:
    BacktestEndToEnd() : AppDriver(test::Lookup::visibleElseFirst) {}

private:
    // Looks the widget up afresh at each try, so the wait also covers a control that does not
    // exist yet or is still hidden or disabled.
    bool enabled(const QString& key) {
        return settle([&] {
            QWidget* w = find(key);
            return w && w->isVisible() && w->isEnabled();
        });
    }
    // Clicks `key`, which must be on screen already, scrolled into the page's view first.
    void clickInView(const QString& key) {
        // This does not wait: a key that has yet to appear needs enabled() or shown() first. A
        // failure here returns from this helper alone, and the calling test runs on, already
        // marked as failed.
        QWidget* w = find(key);
        QVERIFY2(w && w->isVisible(), qPrintable(key));
        // The scroll area is looked for by name in the widget's own window. Where there is none,
        // the widget is pressed where it stands.
        if (auto* area = qobject_cast<QScrollArea*>(w->window()->findChild<QScrollArea*>(QStringLiteral("backtest-page-content"))))
            area->ensureWidgetVisible(w);
        press(w);
    }
    // An empty string means the address carries no job, so callers test it with isEmpty().
    QString jobInAddress() const { return VlLocation::parse(router().currentLocation()).param(QStringLiteral("job")).value_or(QString()); }
    // Ticks the poll beat until `done`, at most `seconds` times; each beat waits for the answer of
    // the poll it sent.
    bool tick(const std::function<bool()>& done, int seconds = 10) {
        // The condition is read before each beat, so one that already holds costs no beat. With
        // `seconds` at 5 the clock moves by 5000 ms at most.
        for (int i = 0; i < seconds && !done(); ++i) {
            _clock->advance(1000);
            if (!settle([&] { return _network->unanswered() == 0; })) return false;
        }
        // The last answer may be in before the page has redrawn, so the condition gets one more
        // wait without moving the clock.
        return settle(done);
    }
    // On success the address holds the job's id and the save bar is visible; callers read
    // jobInAddress() or click in the report straight afterwards. The job is awaited first, because
    // the ticks that follow are for its polls.
    void runToReport() {
        router().go(QStringLiteral("/backtest"));
        QVERIFY(enabled(QStringLiteral("bt-run")));
        clickInView(QStringLiteral("bt-run"));
        QVERIFY(settle([&] { return !jobInAddress().isEmpty(); }));
        QVERIFY(tick([&] { return find(QStringLiteral("bt-save-bar")) && find(QStringLiteral("bt-save-bar"))->isVisible(); }));
    }

private slots:
    void initTestCase() {
        startApp();
        // A failed check inside startApp() returns only from startApp(), so this stops the sign-in
        // from running in a program that did not start.
        if (QTest::currentTestFailed()) return;
        signIn();
    }
    // Qt Test calls this before each test function and each data row. emptyList() and the exact
    // row counts in savedListPagesAndDeletes() hold only if no reports are left from an earlier
    // test.
    void init() { QVERIFY(_stub.reset()); }
    void cleanupTestCase() { stopApp(); }

    void runSaveAndOpen() {
        runToReport();
        QVERIFY(find(QStringLiteral("nav-chart-paint")));
        QVERIFY(find(QStringLiteral("run-manifest-card")));
        QVERIFY(find(QStringLiteral("bt-tweak"))->isVisible());
        clickInView(QStringLiteral("bt-save"));
        // clickInView() does not wait, so the wait for the save to finish and its button to become
        // usable stands here.
        QVERIFY(enabled(QStringLiteral("bt-save-open")));
        clickInView(QStringLiteral("bt-save-open"));
        QVERIFY(shown(QStringLiteral("saved-run-title")));
        QVERIFY(router().currentLocation().startsWith(QStringLiteral("/backtest/runs/")));
        QVERIFY(find(QStringLiteral("saved-run-detail-scroll")));
        QVERIFY2(!router().canPop(), "opening the saved report navigates: the stack holds it alone");
    }

    // "回测报告" and a saved report's row navigate: each replaces the whole stack.
    void myRunsAndRowsNavigate() {
        // With a single report seeded, the search for a row below has one report to find.
        QVERIFY(_stub.command(QStringLiteral("backtest/seed-runs"), Json{{"count", 1}}));
        router().go(QStringLiteral("/backtest"));
        clickInView(QStringLiteral("bt-my-runs"));
        QVERIFY(settle([&] { return router().currentLocation() == QStringLiteral("/backtest/runs"); }));
        QVERIFY(!router().canPop());
        QWidget* row = nullptr;
        QVERIFY(settle([&] {
            for (QWidget* w : window()->findChildren<QWidget*>())
                if (w->objectName().startsWith(QStringLiteral("saved-run-0")) && w->isVisible()) row = w;
            return row != nullptr;
        }));
        clickInView(row->objectName());
        QVERIFY(settle([&] { return router().currentLocation().startsWith(QStringLiteral("/backtest/runs/")); }));
        QVERIFY(!router().canPop());
    }

    void tweakReturnsToTheFilledForm() {
        runToReport();
        clickInView(QStringLiteral("bt-tweak"));
        QVERIFY(shown(QStringLiteral("bt-run")));
        // The job has to leave the address as well, since an address with a job brings its report
        // back, as addressWithTheJobResumes() checks.
        QVERIFY(jobInAddress().isEmpty());
    }

    void failedPollsStallUntilARequery() {
        router().go(QStringLiteral("/backtest"));
        QVERIFY(enabled(QStringLiteral("bt-run")));
        clickInView(QStringLiteral("bt-run"));
        QVERIFY(settle([&] { return !jobInAddress().isEmpty(); }));
        // The path needs the job's id, so the failures can be ordered only once the address has
        // it, and they must be in place before tick() moves the clock. Three polls are refused,
        // and the five beats allowed below leave room for the message to appear.
        QVERIFY(_stub.failNext(QStringLiteral("/api/train/backtest/") + jobInAddress(), 503, "忙", 3));
        QVERIFY(tick([&] { return find(QStringLiteral("bt-stalled-msg")) != nullptr; }, 5));
        QCOMPARE(static_cast<VlTextLabel*>(find(QStringLiteral("bt-stalled-msg")))->text(), QStringLiteral("进度暂时取不到，这次回测的状态还没确认"));
        QVERIFY(enabled(QStringLiteral("bt-recover")));
        clickInView(QStringLiteral("bt-recover"));
        QVERIFY(tick([&] { return find(QStringLiteral("bt-save-bar")) != nullptr; }));
    }

    void addressWithTheJobResumes() {
        runToReport();
        const QString job = jobInAddress();
        // Leaving for another page first means the report has to come back from the job in the
        // address.
        router().go(QStringLiteral("/"));
        router().go(QStringLiteral("/backtest?job=") + job);
        // The job finished in runToReport(), so two beats are enough here, against the default of
        // ten.
        QVERIFY(tick([&] { return find(QStringLiteral("bt-save-bar")) != nullptr; }, 2));
        QCOMPARE(jobInAddress(), job);
    }

    void goneJobShowsTheFormWithItsError() {
        // An id of 32 letters "e" stands for a job the server does not know.
        router().go(QStringLiteral("/backtest?job=") + QString(32, u'e'));
        QVERIFY(shown(QStringLiteral("bt-error-text")));
        QCOMPARE(static_cast<VlTextLabel*>(find(QStringLiteral("bt-error-text")))->text(),
                 QStringLiteral("这次回测已经不在了（服务可能重启过），重新发起一次"));
        // The page drops the dead job from the address by itself; the form stays usable under the
        // error.
        QVERIFY(settle([&] { return jobInAddress().isEmpty(); }));
        QVERIFY(find(QStringLiteral("bt-run")));
    }

    void unauthorizedSaveOffersSignInAndComesBack() {
        runToReport();
        const QString job = jobInAddress();
        QVERIFY(_stub.failNext(QStringLiteral("/api/train/backtest-runs"), 401, "请先登录", 5, QStringLiteral("POST")));
        clickInView(QStringLiteral("bt-save"));
        QVERIFY(shown(QStringLiteral("bt-save-login")));
        QVERIFY(shown(QStringLiteral("bt-save-error")));
        clickInView(QStringLiteral("bt-save-login"));
        // Either sign may come first: the address leaves the report, or the session stops being
        // authenticated. Waiting for just one of them could time out.
        QVERIFY(settle([&] { return !router().currentLocation().startsWith(QStringLiteral("/backtest?")) ||
                                    appContainer().read(authControllerProvider).status != AuthStatus::authenticated; }));
        // Signs in only if the session was really dropped; the return to the job's address is then
        // awaited in both cases.
        if (appContainer().read(authControllerProvider).status != AuthStatus::authenticated) signIn();
        QVERIFY(settle([&] { return router().currentLocation() == QStringLiteral("/backtest?job=") + job; }));
        QVERIFY(tick([&] { return find(QStringLiteral("bt-save")) != nullptr; }, 2));
    }

    void savedListPagesAndDeletes() {
        QVERIFY(_stub.command(QStringLiteral("backtest/seed-runs"), Json{{"count", 23}}));
        router().go(QStringLiteral("/backtest/runs"));
        QVERIFY(shown(QStringLiteral("saved-runs-more")));
        auto rows = [&] {
            int n = 0;
            // The condition counts as 1 or 0. The digit in the prefix keeps titles, delete buttons
            // and "saved-runs-more" out, so each visible report counts once.
            for (QWidget* w : window()->findChildren<QWidget*>())
                n += w->objectName().startsWith(QStringLiteral("saved-run-0")) && w->isVisible();
            return n;
        };
        // Of the 23 reports the first page holds 20; "more" adds the other 3 and then goes away,
        // as nothing is left to load.
        QCOMPARE(rows(), 20);
        clickInView(QStringLiteral("saved-runs-more"));
        QVERIFY(settle([&] { return rows() == 23; }));
        QVERIFY(!find(QStringLiteral("saved-runs-more")));
        QWidget* first = nullptr;
        for (QWidget* w : window()->findChildren<QWidget*>())
            if (w->objectName().startsWith(QStringLiteral("saved-run-delete-0")) && w->isVisible()) first = w;
        QVERIFY(first);
        const QString id = first->objectName().mid(QStringLiteral("saved-run-delete-").size());
        clickInView(first->objectName());
        QVERIFY(shown(QStringLiteral("saved-run-delete-ok")));
        clickInView(QStringLiteral("saved-run-delete-ok"));
        QVERIFY(settle([&] { return snack().endsWith(QStringLiteral("」删掉了")); }));
        // 22 reports remain, yet 20 rows are expected: after a delete the list starts again from
        // its first page instead of keeping the 22 that were loaded.
        QVERIFY(settle([&] { return rows() == 20 && !find(QStringLiteral("saved-run-") + id); }));
    }

    // A delete still out when the list is left is told when its answer comes, by the report's
    // name: the report is gone, or the failure says it is not, in the app's words (never the
    // server's raw detail), whichever page the trainee is on by then, and they stay there.
    void aDeleteIsToldAfterTheListIsLeft_data() {
        QTest::addColumn<bool>("fails");
        QTest::newRow("deleted") << false;
        QTest::newRow("failed") << true;
    }
    void aDeleteIsToldAfterTheListIsLeft() {
        QFETCH(bool, fails);
        const std::optional<Json> seeded = _stub.command(QStringLiteral("backtest/seed-runs"), Json{{"count", 1}});
        QVERIFY(seeded);
        const QString id = toQString(seeded->at("ids").at(0));
        router().go(QStringLiteral("/backtest/runs"));
        QVERIFY(shown(QStringLiteral("saved-run-delete-") + id));
        // The title is read while its row is on screen; by the time the notice is checked the list
        // has been left.
        const QString title = textOf(QStringLiteral("saved-run-title-") + id);
        const QString path = QStringLiteral("/api/train/backtest-runs/") + id;
        if (fails) QVERIFY(_stub.failNext(path, 500, "stub failure", 1, QStringLiteral("DELETE")));
        // The failure and the hold must both be with the stub before the click. The hold keeps the
        // answer back until release(), which gives the test time to change pages.
        QVERIFY(_stub.holdNext(path));
        // Without this, a notice left from before could be taken for the delete's result.
        snackbars()->clear();
        clickInView(QStringLiteral("saved-run-delete-") + id);
        QVERIFY(shown(QStringLiteral("saved-run-delete-ok")));
        clickInView(QStringLiteral("saved-run-delete-ok"));
        // The request must have reached the stub before the page is left, or the test would not be
        // about a delete still under way.
        QVERIFY(settle([&] { return !requestsTo(QStringLiteral("DELETE"), path).isEmpty(); }));
        router().go(QStringLiteral("/practice"));
        // Gives a notice that comes too early the time to show, so that finding none means
        // something.
        settle(10);
        QVERIFY(!snackbars()->isShowing());
        QVERIFY(_stub.release());
        QVERIFY2(settle([&] { return snackbars()->isShowing() && !snack().isEmpty(); }), "the delete's result is told");
        turn();
        if (fails)
            QCOMPARE(snack(), QStringLiteral("删掉「") + title + QStringLiteral("」没成功：服务器没有正常答复（500）"));
        else
            QCOMPARE(snack(), QStringLiteral("「") + title + QStringLiteral("」删掉了"));
        QCOMPARE(router().currentLocation(), QStringLiteral("/practice"));
        snackbars()->clear();
    }

    // A delete the server carried out whose answer was then lost (the connection closed, or a
    // gateway's 504) is read back and told as done, and the list is read again.
    void aDeleteWhoseAnswerIsLostIsReadBack_data() {
        QTest::addColumn<bool>("closes");
        QTest::newRow("connection closed") << true;
        QTest::newRow("504") << false;
    }
    void aDeleteWhoseAnswerIsLostIsReadBack() {
        QFETCH(bool, closes);
        const std::optional<Json> seeded = _stub.command(QStringLiteral("backtest/seed-runs"), Json{{"count", 1}});
        QVERIFY(seeded);
        const QString id = toQString(seeded->at("ids").at(0));
        router().go(QStringLiteral("/backtest/runs"));
        QVERIFY(shown(QStringLiteral("saved-run-delete-") + id));
        const QString title = textOf(QStringLiteral("saved-run-title-") + id);
        const QString path = QStringLiteral("/api/train/backtest-runs/") + id;
        QVERIFY(_stub.loseAnswerOf(path, closes, QStringLiteral("DELETE")));
        snackbars()->clear();
        clickInView(QStringLiteral("saved-run-delete-") + id);
        QVERIFY(shown(QStringLiteral("saved-run-delete-ok")));
        clickInView(QStringLiteral("saved-run-delete-ok"));
        QVERIFY2(settle([&] { return snackbars()->isShowing() && !snack().isEmpty(); }), "the delete's result is told");
        turn();
        QCOMPARE(snack(), QStringLiteral("「") + title + QStringLiteral("」删掉了"));
        // This test never opens the report, so a GET of its own path is the read-back.
        QVERIFY(!requestsTo(QStringLiteral("GET"), path).isEmpty());
        QVERIFY(settle([&] { return !find(QStringLiteral("saved-run-") + id); }));
        snackbars()->clear();
    }

    // A saved report's line under its title stands on its row's middle line, beside "删除", the
    // taller one: it was drawn at the row's top.
    void savedRowLineStandsBesideItsDeleteButton_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("1360") << 1360;
        QTest::newRow("700") << 700;
    }
    void savedRowLineStandsBesideItsDeleteButton() {
        QFETCH(int, width);
        const std::optional<Json> seeded = _stub.command(QStringLiteral("backtest/seed-runs"), Json{{"count", 1}});
        QVERIFY(seeded);
        const QString id = toQString(seeded->at("ids").at(0));
        window()->resize(width, 860);
        // Puts the width back even when a check below returns early, since later tests use the
        // same window.
        const auto wide = qScopeGuard([&] { window()->resize(1360, 860); });
        router().go(QStringLiteral("/backtest/runs"));
        QVERIFY(shown(QStringLiteral("saved-run-delete-") + id));
        turn();
        auto* line = qobject_cast<VlTextLabel*>(find(QStringLiteral("saved-run-meta-") + id));
        QWidget* remove = find(QStringLiteral("saved-run-delete-") + id);
        QVERIFY(line && remove);
        // The middles can be compared only while the text stands on one line, at 700 wide too.
        QCOMPARE(line->layoutLines(line->width()).size(), 1);
        QVERIFY2(qAbs(test::labelMiddle(line, window()) - test::middleOf(remove, window())) <= 1,
                 qPrintable(QStringLiteral("line %1, button %2").arg(test::labelMiddle(line, window())).arg(test::middleOf(remove, window()))));
    }

    // A saved report's line breaks only between its items: a narrow row split "成交 1860 笔" or the
    // date range over two lines.
    void savedRowLineBreaksOnlyBetweenItems() {
        const std::optional<Json> seeded = _stub.command(QStringLiteral("backtest/seed-runs"), Json{{"count", 1}});
        QVERIFY(seeded);
        const QString id = toQString(seeded->at("ids").at(0));
        router().go(QStringLiteral("/backtest/runs"));
        QVERIFY(shown(QStringLiteral("saved-run-meta-") + id));
        auto* line = qobject_cast<VlTextLabel*>(find(QStringLiteral("saved-run-meta-") + id));
        QVERIFY(line);
        // Takes out the word joiner (U+2060) and turns the no-break space (U+00A0) into a plain
        // one, in the items and in the laid-out lines alike, so that the two can be compared.
        const auto plain = [](QString text) { return text.remove(QChar(0x2060)).replace(QChar(0x00A0), u' '); };
        const QStringList items = plain(line->text()).split(QStringLiteral(" · "));
        QCOMPARE(items.size(), 4);
        const QFontMetricsF metrics(line->textFont());
        int checked = 0;
        // Tries each whole width below that of the unbroken text, since a bad break may show at a
        // few widths only.
        for (int width = 1; width < metrics.horizontalAdvance(line->text()); ++width) {
            if (line->isElided(width)) continue;  // past its two lines: the cut is another matter
            ++checked;
            // Lines are joined with "|", so a break inside an item hides it: "成交 1860|笔" does not
            // contain "成交 1860 笔".
            const QString lines = plain(line->layoutLines(width).join(u'|'));
            for (const QString& item : items) QVERIFY2(lines.contains(item), qPrintable(QStringLiteral("width %1: %2").arg(width).arg(lines)));
        }
        // If the text were cut at every width, the loop would pass without having checked one.
        QVERIFY(checked > 0);
    }

    void emptyList() {
        router().go(QStringLiteral("/backtest/runs"));
        QVERIFY(shown(QStringLiteral("saved-runs-empty")));
        QVERIFY(!find(QStringLiteral("saved-runs-refresh")));
    }

    void malformedAndUnknownIds() {
        router().go(QStringLiteral("/backtest/runs/NOT-AN-ID"));
        // A malformed id ends in the general error card, found by its type; the well-formed but
        // unknown id below gets a page of its own with a way back to the list.
        QVERIFY(settle([&] { return window()->findChild<VlAsyncErrorCard*>() != nullptr; }));
        router().go(QStringLiteral("/backtest/runs/00000000-0000-4000-8000-000000000999"));
        QVERIFY(shown(QStringLiteral("saved-run-missing")));
        clickInView(QStringLiteral("saved-run-missing-back"));
        QVERIFY(settle([&] { return router().currentLocation() == QStringLiteral("/backtest/runs"); }));
    }

    // Saves the form, a finished report with its chart and run conditions, and the saved reports.
    void screenshots() {
        const QString dir = qEnvironmentVariable("VL_SCREENSHOT_DIR");
        if (dir.isEmpty()) QSKIP("VL_SCREENSHOT_DIR not set");
        // Seeded once for all passes: runToReport() does not save its report, so the list looks
        // the same in each picture.
        QVERIFY(_stub.command(QStringLiteral("backtest/seed-runs"), Json{{"count", 4}}));
        // A failed check inside this function or inside grab() returns from that function only, so
        // the remaining pictures may still be taken.
        inEachThemeAndSize({QSize(1360, 860), QSize(480, 860)}, [&](const QString& themeName, const QSize& size) {
            const QString stem = dir + QStringLiteral("/backtest-") + themeName + u'-' + QString::number(size.width()) + u'-';
            auto grab = [&](const QString& name) { QVERIFY(saveGrab(stem + name + QStringLiteral(".png"))); };
            router().go(QStringLiteral("/backtest"));
            QVERIFY(enabled(QStringLiteral("bt-run")));
            grab(QStringLiteral("form"));
            runToReport();
            grab(QStringLiteral("report"));
            // Looked up after runToReport(), in the page as it stands now, and not used again once
            // the router leaves it.
            auto* area = window()->findChild<QScrollArea*>(QStringLiteral("backtest-page-content"));
            static_cast<RunManifestCard*>(find(QStringLiteral("run-manifest-card")))->toggle();
            area->ensureWidgetVisible(find(QStringLiteral("run-manifest-card")), 0, 0);
            grab(QStringLiteral("manifest"));
            area->ensureWidgetVisible(find(QStringLiteral("nav-chart")), 0, 40);
            grab(QStringLiteral("chart"));
            router().go(QStringLiteral("/backtest/runs"));
            QVERIFY(shown(QStringLiteral("saved-runs-refresh")));
            grab(QStringLiteral("runs"));
            router().push(QStringLiteral("/backtest/runs/00000000-0000-4000-8000-000000000999"));
            QVERIFY(shown(QStringLiteral("saved-run-missing")));
            grab(QStringLiteral("missing"));
        });
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated .moc has to be included
// after it.
QTEST_MAIN(BacktestEndToEnd)
#include "test_backtest.moc"
