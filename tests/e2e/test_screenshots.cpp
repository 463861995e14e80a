// Pictures of every page and its main sheets, light and dark, 1360 and 700 wide, against the stub
// server, for a person to look at. Runs only with VL_SHOTS set to the folder that takes them.

#include <QtTest>

#include "e2e/app_driver.h"
#include "features/training/ui/chart_settings_sheet.h"
#include "features/training/ui/game/bracket_sheet.h"
#include "features/training/ui/game/help_sheets.h"
#include "features/strategy/ui/strategy_picker_sheet.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

using namespace vl;

// Drives one running app through its routes and sheets and saves a PNG at each stop; the checks
// ask whether a thing came up and its picture was saved, not how it looks. A test slot loops over
// themes and sizes, sets the file-name stem for that round, then opens pages, waits for a known
// key, lets the app take a turn and saves. The app, its window, the sign-in and the stub's state
// are shared by the slots. So a walk closes the sheets it opens, clears the notices it raises and
// signs in again after signing out, and a slot puts the window back to its first size.
class ScreenshotsEndToEnd : public test::AppDriver {
    Q_OBJECT

public:
    ScreenshotsEndToEnd() : AppDriver(test::Lookup::visible, test::WaitScope::window) {}

private:
    // The folder named by VL_SHOTS; empty means that the whole run is skipped.
    QString _dir;
    // Start of the path of every picture in the current round. It must be set before the first
    // shoot() of a round, or the pictures land under the round before.
    QString _stem;
    // Id of the game played once in initTestCase, used in the addresses of the review pages.
    QString _played;

    // Within one stem a name stands for one file, so a picture needs a name of its own to be kept
    // beside the others. A failed check here, as in the other helpers, returns from the helper
    // alone: the test is marked failed, but the caller goes on to its next step.
    void shoot(const QString& name) { QVERIFY2(saveGrab(_stem + name + QStringLiteral(".png")), qPrintable(name)); }
    // Opens `location` fresh, waits for `ready` and takes its picture.
    void page(const QString& name, const QString& location, const QString& ready) {
        // The detour leaves the page that may already be open at `location`, so that the second
        // go() has a change to act on and the page loads its state anew. The game pictures rely on
        // this after changing a game through the repository.
        router().go(QStringLiteral("/history"));
        router().go(location);
        QVERIFY2(shown(ready), qPrintable(ready));
        // `ready` being there does not mean that the layout has caught up, hence one more turn
        // before the picture.
        turn();
        shoot(name);
    }
    void closeSheets() {
        // Dismissing only starts the closing, so the wait for a count of zero is what lets the
        // next step rely on "one sheet open" meaning its own sheet.
        for (VlSheetRoute* route : window()->findChildren<VlSheetRoute*>()) route->dismiss();
        QVERIFY(settle([&] { return openSheets() == 0; }));
    }
    // Scrolls the scroll area around `key` so that it stands at the top.
    void scrollTo(const QString& key) {
        QWidget* target = find(key);
        QVERIFY2(target, qPrintable(key));
        // Climbs to the nearest enclosing scroll area and stops there, so outer areas stay as they
        // are. With no such area nothing is scrolled and nothing fails.
        for (QWidget* up = target->parentWidget(); up; up = up->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(up); area && area->widget()) {
                // The target's top is measured in the content widget, so the result does not
                // depend on the present scroll position. The bar clamps the value: in content 1400
                // high behind an 800 high viewport the maximum is 600, so a target at 900 ends up
                // 300 below the top.
                area->verticalScrollBar()->setValue(target->mapTo(area->widget(), QPoint()).y());
                break;
            }
        turn();
    }

    void signOut() {
        // Signing out is a task that needs the event loop to go on, so it is started under a probe
        // and awaited through settle() rather than by blocking.
        auto signedOut = test::probe(appContainer().notifier(authControllerProvider).signOut());
        QVERIFY(settle([&] { return signedOut->done; }));
    }

    void everyPage() {
        page(QStringLiteral("home"), QStringLiteral("/"), QStringLiteral("home-title"));
        page(QStringLiteral("lobby"), QStringLiteral("/practice"), QStringLiteral("lobby-title"));
        tap(QStringLiteral("lobby-community"), 3);
        QVERIFY(shown(QStringLiteral("community-sheet")));
        turn();
        shoot(QStringLiteral("community"));
        closeSheets();
        tap(QStringLiteral("lobby-more-button"), 3);
        // If no menu is open as the active popup, this picture is left out without a failure.
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            turn();
            // The menu is a window of its own: drawn over the window's picture where it stands.
            QImage picture = window()->grab().toImage();
            // A popup's pos() is in screen coordinates: with the window's corner at (100, 50) and
            // the menu at (400, 90), it is drawn at (300, 40). The painter is a temporary, gone at
            // the end of this statement, so painting has ended before the image is saved.
            QPainter(&picture).drawPixmap(window()->mapFromGlobal(menu->pos()), menu->grab());
            QVERIFY(picture.save(_stem + QStringLiteral("settings-menu.png")));
            menu->close();
        }
        page(QStringLiteral("training-prep"), QStringLiteral("/training"), QStringLiteral("prep-start"));
        page(QStringLiteral("strategies"), QStringLiteral("/strategy"), QStringLiteral("strategy-builtin-turtle"));
        clickNow(QStringLiteral("strategy-copy-builtin-boll"));
        QVERIFY(shown(QStringLiteral("st-save")));
        turn();
        shoot(QStringLiteral("strategy-editor"));
        closeSheets();
        page(QStringLiteral("strategy-detail"), QStringLiteral("/strategy/builtin-turtle"), QStringLiteral("strategy-ruler-card"));
        scrollTo(QStringLiteral("strategy-examples"));
        shoot(QStringLiteral("strategy-examples"));
        page(QStringLiteral("backtest-form"), QStringLiteral("/backtest"), QStringLiteral("bt-run"));
        click(QStringLiteral("bt-run"));
        // Each look moves the fake clock on by a second, so that whatever waits on it during the
        // run comes due. The bar is looked up afresh each time because it exists only once the
        // report has taken the form's place.
        QVERIFY(settle([&] {
            _clock->advance(1000);
            QWidget* bar = find(QStringLiteral("bt-save-bar"));
            return bar && bar->isVisible();
        }));
        turn();
        shoot(QStringLiteral("backtest-report"));
        scrollTo(QStringLiteral("run-manifest-card"));
        shoot(QStringLiteral("backtest-manifest"));
        page(QStringLiteral("saved-reports"), QStringLiteral("/backtest/runs"), QStringLiteral("saved-runs-title"));
        page(QStringLiteral("learning"), QStringLiteral("/learn"), QStringLiteral("learn-review-card"));
        page(QStringLiteral("lesson"), QStringLiteral("/learn/shadows"), QStringLiteral("learn-quiz"));
        scrollTo(QStringLiteral("learn-quiz"));
        shoot(QStringLiteral("quiz"));
        page(QStringLiteral("learn-review"), QStringLiteral("/learn/review"), QStringLiteral("learn-review-page"));
        page(QStringLiteral("profile"), QStringLiteral("/profile"), QStringLiteral("sec-net"));
        page(QStringLiteral("statistics"), QStringLiteral("/stats"), QStringLiteral("stats-title"));
        page(QStringLiteral("history"), QStringLiteral("/history"), QStringLiteral("history-title"));
        page(QStringLiteral("wallet"), QStringLiteral("/wallet"), QStringLiteral("wallet-title"));
        page(QStringLiteral("download"), QStringLiteral("/download"), QStringLiteral("download-manifest"));
        page(QStringLiteral("review"), QStringLiteral("/review?session=") + _played, QStringLiteral("review-chart"));
        page(QStringLiteral("review-from-history"), QStringLiteral("/review?session=h-fin-3"), QStringLiteral("review-chart"));
        signOut();  // the login page is for a guest: a signed-in trainee is sent on
        page(QStringLiteral("login"), QStringLiteral("/login"), QStringLiteral("login-wechat"));
        // The next round starts again with pages that need a signed-in trainee.
        signIn();
    }

    // A fresh game, a game in its course (a position held, the moving averages in sight), its chips while a step
    // is on its way, its bracket sheet, the finished game after a replay that failed, and its review.
    void gameScreens() {
        // The games are set up through the app's own repository, which is quicker than clicking
        // and leaves the page to load the result from the server.
        std::shared_ptr<TrainRepository> repo = appContainer().read(trainRepositoryProvider);
        const QString fresh = await(repo->createSession(QStringLiteral("blind_a"), false, true)).sessionId;
        page(QStringLiteral("game-fresh"), QStringLiteral("/training?session=") + fresh, QStringLiteral("training-chart"));
        const QString id = await(repo->createSession(QStringLiteral("blind_a"), false, true, std::nullopt, std::nullopt,
                                                     QStringLiteral("hold_winner")))
                               .sessionId;
        // Thirty bars come first so that the averages have data behind them. Then buy, sell and
        // buy again give the ledger several fills and still end with a position held.
        await(repo->step(id, 30));
        await(repo->order(id, FillSide::buy, std::nullopt, 0.5));
        await(repo->step(id, 1));
        await(repo->order(id, FillSide::sell, std::nullopt, 0.5));
        // The view returned by the last order is kept for the bracket sheet further down.
        const SessionView held = await(repo->order(id, FillSide::buy, std::nullopt, 0.5));
        page(QStringLiteral("game"), QStringLiteral("/training?session=") + id, QStringLiteral("training-chart"));
        // The ledger with its folds open: the speed chips and the fills.
        for (const auto& [fold, inside] : {std::pair("fold-playback-head", "speed-chips"), std::pair("fold-fills-head", "fill-list")})
            if (!find(QLatin1String(inside)) && find(QLatin1String(fold))) clickNow(QLatin1String(fold));
        turn();
        // Where the layout has no fill list, the ledger picture is left out.
        if (find(QStringLiteral("fill-list"))) {
            scrollTo(QStringLiteral("speed-chips"));
            shoot(QStringLiteral("game-ledger"));
        }
        const QString step = QStringLiteral("/api/train/sessions/") + id + QStringLiteral("/step");
        // The hold has to be in place before the click, or the answer could arrive before the
        // picture. Waiting for the recorded POST makes sure that the step is really under way.
        QVERIFY(_stub.holdNext(step));
        clickNow(QStringLiteral("btn-next-bar"));
        QVERIFY(settle([&] { return !requestsTo(QStringLiteral("POST"), step).isEmpty(); }));
        // Lets 400 ms pass on the fake clock with the answer still held back, then takes the
        // picture without another turn.
        _clock->advance(400);
        QVERIFY(saveGrab(_stem + QStringLiteral("game-busy.png")));
        // Without the release the step would stay pending under all that follows.
        QVERIFY(_stub.release());
        turn();
        // `held` dates from before the step just released, so the sheet shows the game as the last
        // order left it.
        auto bracket = test::probe(showBracketSheet(window(), held));
        QVERIFY(shown(QStringLiteral("bracket-sheet")));
        turn();
        shoot(QStringLiteral("bracket-sheet"));
        closeSheets();
        auto keys = test::probe(showHotkeySheet(window()));
        QVERIFY(shown(QStringLiteral("hotkey-sheet")));
        turn();
        shoot(QStringLiteral("hotkey-sheet"));
        closeSheets();
        // Facts made by hand that fit their own rule: 2.5 meets the lower bound of 2 and 0.12
        // stays under 0.3. The volume puts a long whole number beside the two ratios.
        const PatternFacts facts{QStringLiteral("lower_shadow >= 2 * body && upper_shadow <= 0.3 * body"),
                                 {{QStringLiteral("下影 / 实体"), 2.5}, {QStringLiteral("上影 / 实体"), 0.12}, {QStringLiteral("成交量"), 123456}}};
        auto factsSheet = test::probe(showPatternFactsSheet(window(), facts, QStringLiteral("锤子线"), QStringLiteral("hammer")));
        QVERIFY(shown(QStringLiteral("pattern-facts-sheet")));
        turn();
        shoot(QStringLiteral("pattern-facts-sheet"));
        closeSheets();
        // The game is finished through the repository, not on the open page, so the page() call
        // that follows must load it anew to show the finished state.
        await(repo->step(id, 6));
        await(repo->finish(id));
        page(QStringLiteral("game-finished"), QStringLiteral("/training?session=") + id, QStringLiteral("btn-finished-replay"));
        // The reveal may not come up; then only its own picture is skipped, and the replay from
        // the finished bar is still tried below.
        if (shown(QStringLiteral("reveal-replay"))) {
            // The failure is armed just before the click that should use it up, and again for the
            // second replay button.
            QVERIFY(_stub.failNext(QStringLiteral("/api/train/sessions/") + id + QStringLiteral("/replay"), 500));
            clickNow(QStringLiteral("reveal-replay"));
            QVERIFY(settle([&] { return VlSnackbarHost::of(window())->isShowing(); }));
            closeSheets();
            turn();
            shoot(QStringLiteral("game-reveal-replay-failed"));
            // The old notice must go, or the wait for the next one would be met at once by this
            // one.
            VlSnackbarHost::of(window())->clear();
        }
        closeSheets();
        QVERIFY(_stub.failNext(QStringLiteral("/api/train/sessions/") + id + QStringLiteral("/replay"), 500));
        clickNow(QStringLiteral("btn-finished-replay"));
        QVERIFY(settle([&] { return VlSnackbarHost::of(window())->isShowing(); }));
        turn();
        shoot(QStringLiteral("game-replay-failed"));
        VlSnackbarHost::of(window())->clear();
        newGameThatFailsToOpen(repo);
        page(QStringLiteral("game-review"), QStringLiteral("/review?session=") + id, QStringLiteral("review-chart"));
    }

    // "换一局" in a game in play whose new game the server never saw: the played game is settled and
    // its reveal opens, with the notice clear of the reveal's buttons; the notice stays as the reveal
    // closes, and stands clear of the chart settings opened next.
    void newGameThatFailsToOpen(const std::shared_ptr<TrainRepository>& repo) {
        // A separate game, so that the one the caller still wants to review is not touched.
        const QString played = await(repo->createSession(QStringLiteral("blind_a"), false, true)).sessionId;
        await(repo->step(played, 3));
        router().go(QStringLiteral("/history"));
        router().go(QStringLiteral("/training?session=") + played);
        QVERIFY(shown(QStringLiteral("btn-new-game")));
        turn();
        // Armed after the game above was created and limited to POST, so that it is spent on the
        // new game the button asks for.
        QVERIFY(_stub.failNext(QStringLiteral("/api/train/sessions"), 504, "gateway", 1, QStringLiteral("POST")));
        clickNow(QStringLiteral("btn-new-game"));
        // The reveal and the notice can arrive in either order, so both are awaited together; the
        // text check tells this notice from another.
        QVERIFY(settle([&] { return openSheets() == 1 && VlSnackbarHost::of(window())->currentMessage().contains(QStringLiteral("没开成")); }));
        turn();
        shoot(QStringLiteral("game-new-game-failed-reveal"));
        closeSheets();
        // Checked only after the sheets have closed, to show that the notice does not go away with
        // the reveal.
        QVERIFY(VlSnackbarHost::of(window())->isShowing());
        clickNow(QStringLiteral("bar-settings"));
        QVERIFY(settle([&] { return openSheets() == 1; }));
        turn();
        shoot(QStringLiteral("game-notice-over-settings"));
        closeSheets();
        VlSnackbarHost::of(window())->clear();
    }

    // The sheets with their titles fixed above the body, each scrolled to its end, and the sign-in
    // page once its ticket has expired.
    void sheetsAndExpiredLogin() {
        // Pairs a picture's name with the call that opens its sheet. To add a sheet that a plain
        // call can open, add a pair here; the loop below does the rest.
        const QList<std::pair<QString, std::function<void()>>> sheets{
            {QStringLiteral("sheet-chart-settings"), [&] { test::probe(showChartSettingsSheet(window(), ChartSettingsInputs{})); }},
            {QStringLiteral("sheet-glossary"), [&] { test::probe(showGlossarySheet(window())); }},
            {QStringLiteral("sheet-hotkeys"), [&] { test::probe(showHotkeySheet(window())); }},
            {QStringLiteral("sheet-strategy-picker"), [&] { test::probe(showStrategyPickerSheet(window())); }},
        };
        page(QStringLiteral("lobby"), QStringLiteral("/practice"), QStringLiteral("lobby-title"));
        for (const auto& [name, open] : sheets) {
            open();
            // Exactly one open sheet is required because the lookup below takes the first VlSheet
            // it finds.
            QVERIFY(settle([&] { return openSheets() == 1; }));
            turn();
            // The scroll range is known only after the layout turn above; set earlier, the value
            // would be clamped to an older maximum. A sheet that fits without scrolling has a
            // maximum of 0 and stays put.
            if (auto* sheet = window()->findChild<VlSheet*>())
                sheet->scrollArea()->verticalScrollBar()->setValue(sheet->scrollArea()->verticalScrollBar()->maximum());
            turn();
            shoot(name);
            closeSheets();
        }
        tap(QStringLiteral("lobby-custom"), 3);
        QVERIFY(shown(QStringLiteral("custom-train-sheet")));
        turn();
        shoot(QStringLiteral("sheet-custom-training"));
        closeSheets();
        signOut();
        page(QStringLiteral("login"), QStringLiteral("/login"), QStringLiteral("login-wechat"));
        clickNow(QStringLiteral("login-wechat"));
        turn();
        // 301000 ms is 301 s, one second more than the ticket's 300 s. The wait that follows adds
        // two seconds at each look, so that later timers come due as well until the retry button
        // is visible.
        _clock->advance(301000);  // past the ticket's five minutes
        QVERIFY(settle([&] {
            _clock->advance(2000);
            QWidget* retry = find(QStringLiteral("login-retry"));
            return retry && retry->isVisible();
        }));
        turn();
        shoot(QStringLiteral("login-expired"));
        signIn();
    }

private slots:
    // The order matters: the folder is checked before anything is started, and the game is played
    // only once the user is signed in and the startup sheets are out of the way. A skip here skips
    // every test slot.
    void initTestCase() {
        _dir = qEnvironmentVariable("VL_SHOTS");
        if (_dir.isEmpty()) QSKIP("VL_SHOTS not set");
        startApp();
        // A check that fails inside startApp() returns from that call alone, so the outcome is
        // asked for before the app is used.
        if (QTest::currentTestFailed()) return;
        signIn();
        closeStartupSheets();
        _played = playGame();
    }

    void cleanupTestCase() {
        // Qt Test calls this even after initTestCase has skipped, when there is no app to stop.
        if (_app) stopApp();
    }

    void everyPageInBothThemesAndWidths() {
        inEachThemeAndSize({QSize(1360, 860), QSize(700, 860)}, [&](const QString& theme, const QSize& size) {
            // With the folder /tmp/shots, a theme named dark and a width of 700 the stem is
            // "/tmp/shots/dark-700-", and the picture "home" becomes
            // "/tmp/shots/dark-700-home.png".
            _stem = QStringLiteral("%1/%2-%3-").arg(_dir, theme).arg(size.width());
            everyPage();
        });
        window()->resize(1360, 860);
    }

    void strategyPagesInBothThemesAndWidths() {
        inEachThemeAndSize({QSize(1360, 860), QSize(700, 860)}, [&](const QString& theme, const QSize& size) {
            _stem = QStringLiteral("%1/%2-%3-").arg(_dir, theme).arg(size.width());
            page(QStringLiteral("strategies"), QStringLiteral("/strategy"), QStringLiteral("strategy-intro"));
            page(QStringLiteral("strategy-detail"), QStringLiteral("/strategy/builtin-turtle"), QStringLiteral("strategy-cond"));
            page(QStringLiteral("strategies-again"), QStringLiteral("/strategy"), QStringLiteral("strategy-intro"));
            clickNow(QStringLiteral("strategy-copy-builtin-turtle"));
            // Either key will do; the second is asked for only if the first does not come up.
            QVERIFY(shown(QStringLiteral("st-kept-note")) || shown(QStringLiteral("st-save")));
            turn();
            shoot(QStringLiteral("strategy-rules-sheet"));
            scrollTo(QStringLiteral("st-exit"));
            shoot(QStringLiteral("strategy-rules-sheet-exit"));
            closeSheets();
        });
        window()->resize(1360, 860);
    }

    void sheetsInBothThemesAndWidths() {
        inEachThemeAndSize({QSize(1360, 860), QSize(700, 860)}, [&](const QString& theme, const QSize& size) {
            _stem = QStringLiteral("%1/%2-%3-").arg(_dir, theme).arg(size.width());
            sheetsAndExpiredLogin();
        });
        window()->resize(1360, 860);
    }

    // What the pages above leave below the fold or unopened: the lobby's mode tiles and chip rows,
    // the lesson's candle pictures, the strategy picker from its top, the backtest form's lower
    // cards, the review's exits, and saved reports (the list and one report down to its last card).
    void lowerPartsInBothThemesAndWidths() {
        // Seeded once, before the rounds; inside the loop each of the four rounds would ask for
        // three more, twelve in all. The check guards the dereference on the next line.
        const std::optional<Json> seeded = _stub.command(QStringLiteral("backtest/seed-runs"), Json{{"count", 3}});
        QVERIFY(seeded);
        // The first seeded id names both the row awaited in the list and the address of the
        // report.
        const QString run = toQString(seeded->at("ids").at(0));
        inEachThemeAndSize({QSize(1360, 860), QSize(700, 860)}, [&](const QString& theme, const QSize& size) {
            _stem = QStringLiteral("%1/%2-%3-").arg(_dir, theme).arg(size.width());
            page(QStringLiteral("lobby"), QStringLiteral("/practice"), QStringLiteral("lobby-mode-grid"));
            scrollTo(QStringLiteral("lobby-mode-grid"));
            shoot(QStringLiteral("lobby-modes"));
            scrollTo(QStringLiteral("lobby-patterns"));
            shoot(QStringLiteral("lobby-chips"));
            auto picker = test::probe(showStrategyPickerSheet(window()));
            QVERIFY(shown(QStringLiteral("pick-strategy-sheet")));
            turn();
            shoot(QStringLiteral("strategy-picker"));
            closeSheets();
            for (const QString& lesson : {QStringLiteral("shadows"), QStringLiteral("volume")}) {
                // Waits for the chart's canvas instead of the page's title, so that the candles
                // are there before the figure is scrolled into view.
                page(QStringLiteral("lesson-") + lesson, QStringLiteral("/learn/") + lesson, QStringLiteral("learn-chart-canvas"));
                scrollTo(QStringLiteral("learn-block-figure"));
                shoot(QStringLiteral("lesson-") + lesson + QStringLiteral("-chart"));
            }
            page(QStringLiteral("backtest-form"), QStringLiteral("/backtest"), QStringLiteral("bt-run"));
            scrollTo(QStringLiteral("bt-stop"));
            shoot(QStringLiteral("backtest-form-exits"));
            // Waits for the exits themselves, not the chart, because scrollTo() fails if its
            // target does not exist yet.
            page(QStringLiteral("review"), QStringLiteral("/review?session=") + _played, QStringLiteral("review-exits"));
            scrollTo(QStringLiteral("review-exits"));
            shoot(QStringLiteral("review-exits"));
            page(QStringLiteral("saved-reports-list"), QStringLiteral("/backtest/runs"), QStringLiteral("saved-run-") + run);
            page(QStringLiteral("saved-report"), QStringLiteral("/backtest/runs/") + run, QStringLiteral("saved-run-title"));
            // The key serves as the file name too, as in "saved-report-bt-curve.png".
            for (const QString& part : {QStringLiteral("run-manifest-card"), QStringLiteral("bt-curve"), QStringLiteral("bt-exit-mix")}) {
                scrollTo(part);
                shoot(QStringLiteral("saved-report-") + part);
            }
        });
        window()->resize(1360, 860);
    }

    void theGameInBothThemesAndThreeWidths() {
        // Each round creates three games of its own, so two themes at three widths make eighteen;
        // no round depends on a game left by another.
        inEachThemeAndSize({QSize(1360, 860), QSize(1000, 860), QSize(700, 860)}, [&](const QString& theme, const QSize& size) {
            _stem = QStringLiteral("%1/%2-%3-").arg(_dir, theme).arg(size.width());
            gameScreens();
        });
        window()->resize(1360, 860);
    }
};

// Creates the QApplication and runs the private slots in the order they are declared. The moc
// include after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(ScreenshotsEndToEnd)
#include "test_screenshots.moc"
