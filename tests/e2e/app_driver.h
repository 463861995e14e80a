#pragma once
// What an end-to-end test drives the whole program with: the stub server, the fake clock, the
// window and its router, and the ways to find, wait for and click a widget by its key. A test class
// derives from it, starts the program in its initTestCase (most through startApp()) and ends it
// with stopApp().
//
// Where tests look for a widget in different ways, the way is the test's choice: given to the
// constructor, which of several widgets with one key find() answers with (`Lookup`) and where
// waitFor() looks (`WaitScope`); by the helper it calls, whether a click waits for its widget
// (click, tap) or wants it on screen already (clickNow).

#include "app/platform/platform_adapter.h"
#include "app/shell/vl_shell_view.h"
#include "app/startup.h"
#include "app/vl_app.h"
#include "core/auth/auth_controller.h"
#include "core/router/vl_router.h"
#include "design/controls/vl_arrival_guard.h"
#include "design/controls/vl_text_label.h"
#include "design/feedback/vl_snackbar.h"
#include "design/sheets/vl_sheet.h"
#include "design/theme/theme_mode.h"
#include "e2e/app_start.h"
#include "features/training/data/train_repository.h"
#include "features/training/state/train_providers.h"
#include "support/counting_transport.h"
#include "support/fake_scheduler.h"
#include "support/stub_server.h"
#include "support/task_probe.h"
#include "support/token_maker.h"

#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

namespace vl::test {

// Which of the widgets sharing a key find() answers with.
enum class Lookup {
    first,             // the first one, on screen or not
    visible,           // the one on screen, or none (a rebuilt panel leaves its old copy hidden)
    visibleElseFirst,  // the one on screen, else the first
};

// Where waitFor() looks for a key.
enum class WaitScope {
    window,       // the whole window, sheets included
    currentPage,  // the page the shell shows, so a page behind does not answer
};

class AppDriver : public QObject {
public:
    explicit AppDriver(Lookup lookup = Lookup::first, WaitScope waitScope = WaitScope::window)
        : _lookup(lookup), _waitScope(waitScope) {}

protected:
    StubServer _stub;
    std::unique_ptr<ScopedFakeScheduler> _clock;
    // The program's network: the real one, counting what waits for an answer (see turn()).
    std::shared_ptr<CountingTransport> _network = std::make_shared<CountingTransport>();
    std::unique_ptr<PlatformAdapter> _adapter = createAdapter();
    QTemporaryDir _settings;
    std::unique_ptr<VlRunningApp> _app;

    QString prefsFile() const { return _settings.filePath(QStringLiteral("prefs.ini")); }
    // The usual start: the stub as the API, on the fake clock, the window on screen. Callers go on
    // only while `!QTest::currentTestFailed()`.
    void startApp(std::shared_ptr<SecureStore> secureStore = std::make_shared<FakeSecureStore>(),
                  std::function<void(ProviderContainer&)> moreOverrides = {}) {
        QVERIFY2(_stub.isRunning(), qPrintable(_stub.errorString()));
        QVERIFY(_settings.isValid());
        _clock = std::make_unique<ScopedFakeScheduler>();
        _app = startAppAgainstStub(_stub, _adapter.get(), prefsFile(), std::move(secureStore), withCountedNetwork(std::move(moreOverrides)));
        QVERIFY(_app && _app->app);
        QVERIFY(QTest::qWaitForWindowExposed(window()));
    }
    // `moreOverrides` after the counted network, for a test that starts the program its own way.
    std::function<void(ProviderContainer&)> withCountedNetwork(std::function<void(ProviderContainer&)> moreOverrides = {}) const {
        return [network = _network, more = std::move(moreOverrides)](ProviderContainer& container) {
            container.overrideWithValue(debugHttpAdapterProvider, std::shared_ptr<HttpTransport>(network));
            if (more) more(container);
        };
    }
    void stopApp() {
        _app.reset();
        _clock.reset();
    }

    QWidget* window() const { return _app->window.get(); }
    VlRouter& router() const { return _app->app->router(); }
    QWidget* page() const { return _app->app->shell()->currentPage(); }

    QWidget* find(const QString& key) const {
        if (_lookup == Lookup::first) return window()->findChild<QWidget*>(key);
        for (QWidget* w : window()->findChildren<QWidget*>(key))
            if (w->isVisible()) return w;
        return _lookup == Lookup::visibleElseFirst ? window()->findChild<QWidget*>(key) : nullptr;
    }

    // How long a wait for an event may take before it counts as never coming. The waits end with
    // the event, so this only turns a hang into a failure; it is long because a loaded machine
    // (tests run in parallel) may take seconds for an answer of the stub.
    static constexpr int kEventBoundMs = 120'000;
    static constexpr int kQuietPasses = 3;
    static constexpr int kStartupOfferMs = 10'000;

    // Runs the program's own turns and lets the stub's answers in until `done` (or the wait ends).
    bool settle(const std::function<bool()>& done) {
        return QTest::qWaitFor([&] {
            _clock->advance(0);
            return done();
        }, kEventBoundMs);
    }
    // Runs `turns` of the program's own turns, letting the answers in.
    void settle(int turns = 1) {
        for (int i = 0; i < turns; ++i) {
            _clock->advance(0);
            QTest::qWait(0);
        }
    }
    // Until the program is quiet: every request it sent has its answer, and the work that answers,
    // layouts and queued calls posted has run, for a few passes of the event loop in a row (a
    // pass may start new work: a layout that posts another, an answer that asks again).
    void turn() {
        int quietPasses = 0;
        QVERIFY(settle([&] {
            QCoreApplication::sendPostedEvents();
            quietPasses = _network->unanswered() == 0 ? quietPasses + 1 : 0;
            return quietPasses >= kQuietPasses;
        }));
    }

    bool shown(const QString& key) {
        return settle([&] {
            QWidget* w = find(key);
            return w && w->isVisible();
        });
    }
    // A control that has just come up (a game's end brought it) takes no input for a moment: a
    // person clicks it once it has stood that long.
    void waitTillItTakesInput(const QWidget* w) {
        if (const int wait = VlArrivalGuard::remainingMs(w)) _clock->advance(wait);
    }
    void press(QWidget* w) {
        waitTillItTakesInput(w);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
    }
    // Clicks `key` once it is shown.
    void click(const QString& key) {
        QVERIFY2(shown(key), qPrintable(key));
        press(find(key));
    }
    // Clicks `key`, which must be on screen already.
    void clickNow(const QString& key) {
        QWidget* w = find(key);
        QVERIFY2(w && w->isVisible(), qPrintable(key));
        press(w);
    }
    QString textOf(const QString& key) const {
        auto* label = qobject_cast<VlTextLabel*>(find(key));
        return label ? label->text() : QString();
    }

    // The first `T` with `key` in the wait scope once it is on screen, or null when it never comes.
    template <class T = QWidget>
    T* waitFor(const QString& key) {
        T* found = nullptr;
        settle([&] {
            QWidget* scope = _waitScope == WaitScope::window ? window() : page();
            found = scope ? scope->findChild<T*>(key) : nullptr;
            if (found && !found->isVisible()) found = nullptr;
            return found != nullptr;
        });
        if (!found) qWarning("no visible %s", qPrintable(key));
        return found;
    }
    // Clicks the middle of `key` once waitFor() finds it, then runs `turns` turns.
    void tap(const QString& key, int turns = 1) {
        QWidget* target = waitFor(key);
        QVERIFY2(target, qPrintable(key));
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        settle(turns);
    }
    QString waitForText(const QString& key) {
        auto* label = waitFor<VlTextLabel>(key);
        return label ? label->text() : QString();
    }
    // Whether the first widget with `key` goes or hides (false when it never does).
    bool gone(const QString& key) {
        return settle([&] {
            QWidget* found = window()->findChild<QWidget*>(key);
            return !found || !found->isVisible();
        });
    }

    // Closes whatever the start-up opened over the pages (an update offer), for tests that open
    // their own sheets. The offer shows within seconds of the start when it shows at all; waiting the
    // whole bound for one that never comes cost every such test two minutes.
    void closeStartupSheets() {
        const bool offered = QTest::qWaitFor([&] {
            _clock->advance(0);
            return openSheets() > 0;
        }, kStartupOfferMs);
        Q_UNUSED(offered);
        for (VlSheetRoute* route : window()->findChildren<VlSheetRoute*>()) route->dismiss();
        QVERIFY(settle([&] { return openSheets() == 0; }));
    }

    VlSnackbarHost* snackbars() const { return VlSnackbarHost::of(window()); }
    QString snack() const { return snackbars()->currentMessage(); }
    int openSheets() const { return static_cast<int>(window()->findChildren<VlSheetRoute*>().size()); }
    // The sheets on screen, lowest first.
    QList<VlSheetRoute*> sheets() const {
        QList<VlSheetRoute*> open;
        for (VlSheetRoute* route : window()->findChildren<VlSheetRoute*>())
            if (route->isVisible()) open.append(route);
        return open;
    }
    void closeSheets() {
        for (VlSheetRoute* route : sheets()) route->dismiss();
        QVERIFY(settle([&] { return sheets().isEmpty(); }));
    }

    // The stub's requests by `method` whose path ends in `suffix`.
    QList<StubRequest> requestsTo(const QString& method, const QString& suffix) {
        QList<StubRequest> found;
        for (const StubRequest& r : _stub.requests())
            if (r.method == method && r.path.endsWith(suffix)) found.append(r);
        return found;
    }
    int countOf(const QString& method, const QString& suffix) { return int(requestsTo(method, suffix).size()); }

    template <class T>
    T await(QCoro::Task<T> task) {
        auto probe = test::probe(std::move(task));
        [&] { QVERIFY(settle([&] { return probe->done; })); }();
        return *probe->value;
    }
    void awaitVoid(QCoro::Task<void> task) {
        auto probe = test::probe(std::move(task));
        QVERIFY(settle([&] { return probe->done; }));
    }
    void setTheme(ThemeMode mode) {
        awaitVoid(appContainer().notifier(themeModeProvider).set(mode));
        turn();
    }
    static QString themeName(ThemeMode mode) { return mode == ThemeMode::light ? QStringLiteral("light") : QStringLiteral("dark"); }

    // A game played to its settlement before its last bar, for the review: a buy with a stop that
    // the slide two bars later takes out, a buy of the low sold on the rise by hand, and one more
    // buy still open when the game is settled. The settled session's id.
    QString playGame() {
        std::shared_ptr<TrainRepository> repo = appContainer().read(trainRepositoryProvider);
        const SessionView opened = await(repo->createSession(QStringLiteral("blind_a"), false, true));
        const QString id = opened.sessionId;
        await(repo->step(id, 6));
        await(repo->order(id, FillSide::buy, std::nullopt, 0.5));
        await(repo->setBracket(id, 21.5, std::nullopt));
        await(repo->step(id, 9));
        await(repo->step(id, 8));
        await(repo->order(id, FillSide::buy, std::nullopt, 0.8));
        await(repo->step(id, 8));
        await(repo->order(id, FillSide::sell));
        await(repo->step(id, 4));
        await(repo->order(id, FillSide::buy, std::nullopt, 0.5));
        await(repo->finish(id));
        return id;
    }

    // Plays `count` short games, each a buy held a few bars and finished; their ids.
    QStringList playShortGames(int count) {
        std::shared_ptr<TrainRepository> repo = appContainer().read(trainRepositoryProvider);
        QStringList ids;
        for (int game = 0; game < count; ++game) {
            const QString id = await(repo->createSession(QStringLiteral("blind_a"), false, true)).sessionId;
            await(repo->step(id, 5));
            await(repo->order(id, FillSide::buy, std::nullopt, 0.5));
            await(repo->step(id, 3));
            await(repo->finish(id));
            ids << id;
        }
        return ids;
    }

    // Plays `count` short games with `strategy` (a buy held a few bars), so that the strategy's
    // record counts them, and has the strategy book read again.
    void playStrategyGames(const QString& strategy, int count) {
        std::shared_ptr<TrainRepository> repo = appContainer().read(trainRepositoryProvider);
        for (int game = 0; game < count; ++game) {
            const QString id = await(repo->createStrategySession(QStringLiteral("blind_a"), false, strategy)).sessionId;
            await(repo->step(id, 5));
            await(repo->order(id, FillSide::buy, std::nullopt, 0.5));
            await(repo->step(id, 5));
            await(repo->finish(id));
        }
        appContainer().invalidate(strategyBookProvider);
    }

    // Runs `shoot` in the light and the dark theme at each window size (the window's minimum lifted)
    // with the theme's name; stops at the first failure.
    void inEachThemeAndSize(const QList<QSize>& sizes, const std::function<void(const QString& themeName, const QSize& size)>& shoot) {
        ThemeModeController& mode = appContainer().notifier(themeModeProvider);
        for (const ThemeMode theme : {ThemeMode::light, ThemeMode::dark}) {
            QCoro::waitFor(mode.set(theme));
            for (const QSize& size : sizes) {
                window()->setMinimumSize(QSize(0, 0));
                window()->resize(size);
                shoot(themeName(theme), size);
                if (QTest::currentTestFailed()) return;
            }
        }
    }
    // Saves a picture of `what` (the window when null) once layouts and images have had their turns.
    bool saveGrab(const QString& path, QWidget* what = nullptr) {
        for (int turn = 0; turn < 20; ++turn) {
            _clock->advance(0);
            QCoreApplication::processEvents();
        }
        return (what ? what : window())->grab().save(path);
    }

    // Signs in with a token that outlives the test.
    void signIn() {
        auto signedIn = test::probe(appContainer().notifier(authControllerProvider).signIn(makeToken(4e9)));
        QVERIFY(settle([&] { return signedIn->done; }));
    }

    // The score cells of the reveal's grid inside `scope`, by label: the value, then the note when
    // the cell has one.
    static QHash<QString, QStringList> scoreCellsIn(QWidget* scope) {
        QHash<QString, QStringList> cells;
        QWidget* grid = scope ? scope->findChild<QWidget*>(QStringLiteral("score-grid")) : nullptr;
        if (!grid) return cells;
        for (QWidget* cell : grid->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^score-cell-")))) {
            QStringList texts;
            for (const VlTextLabel* label : cell->findChildren<VlTextLabel*>()) texts << label->text();
            if (!texts.isEmpty()) cells.insert(texts.takeFirst(), texts);
        }
        return cells;
    }

private:
    Lookup _lookup;
    WaitScope _waitScope;
};

}  // namespace vl::test
