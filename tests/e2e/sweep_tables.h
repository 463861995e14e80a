#pragma once
// What a sweep walks, read off the program's own tables: every route of the route table at an
// address the stub serves, and every sheet and dialog of the sheet registry opened in the driven
// program the way a person opens it. Both answer through a switch over the table's names with no
// default, so a route or a sheet added to the program does not compile here until a sweep can
// reach it.

#include "core/network/api_providers.h"
#include "core/router/route_table.h"
#include "design/sheets/vl_sheet.h"
#include "design/sheets/vl_sheet_id.h"
#include "e2e/app_driver.h"
#include "features/auth/ui/login_dialog.h"
#include "features/training/ui/game/help_sheets.h"
#include "features/update/data/release_signing.h"
#include "features/update/state/desktop_updater.h"
#include "features/update/ui/desktop_update_dialog.h"
#include "features/update/ui/update_dialog.h"

#include <QAbstractButton>
#include <QFile>

namespace vl::test {

// The data a sample address stands on: what the stub holds for the account signed in.
struct SampleWorld {
    QString finishedGame;                                  // a game played to its end, with trades
    QString savedRun;                                      // a saved backtest report
    QString strategy = QStringLiteral("builtin-turtle");   // a strategy to open
    QString ownStrategy = QStringLiteral("s-demo-7");      // a strategy of the account's own
    QString lesson = QStringLiteral("shadows");            // a lesson with a quiz
};

// A route at an address the stub serves.
struct RouteSample {
    VlRouteId route;
    QString location;
    QString ready;           // a key shown once the page has loaded
    bool signedOut = false;  // a page for someone not signed in
};

// The sample address of `route` in `world`.
inline RouteSample routeSample(VlRouteId route, const SampleWorld& world) {
    const auto at = [route](QString location, QString ready, bool signedOut = false) {
        return RouteSample{route, std::move(location), std::move(ready), signedOut};
    };
    switch (route) {
    case VlRouteId::login: return at(QStringLiteral("/login"), QStringLiteral("login-wechat"), true);
    case VlRouteId::home: return at(QStringLiteral("/"), QStringLiteral("home-title"));
    case VlRouteId::learn: return at(QStringLiteral("/learn"), QStringLiteral("learn-review-card"));
    case VlRouteId::learnReview: return at(QStringLiteral("/learn/review"), QStringLiteral("learn-review-page"));
    case VlRouteId::lesson: return at(QStringLiteral("/learn/") + world.lesson, QStringLiteral("learn-quiz"));
    case VlRouteId::practice: return at(QStringLiteral("/practice"), QStringLiteral("lobby-title"));
    case VlRouteId::history: return at(QStringLiteral("/history"), QStringLiteral("history-title"));
    case VlRouteId::profile: return at(QStringLiteral("/profile"), QStringLiteral("sec-net"));
    case VlRouteId::wallet: return at(QStringLiteral("/wallet"), QStringLiteral("wallet-title"));
    case VlRouteId::download: return at(QStringLiteral("/download"), QStringLiteral("download-manifest"));
    case VlRouteId::backtest: return at(QStringLiteral("/backtest"), QStringLiteral("bt-run"));
    case VlRouteId::backtestRuns: return at(QStringLiteral("/backtest/runs"), QStringLiteral("saved-run-") + world.savedRun);
    case VlRouteId::savedRun: return at(QStringLiteral("/backtest/runs/") + world.savedRun, QStringLiteral("saved-run-title"));
    case VlRouteId::strategy: return at(QStringLiteral("/strategy"), QStringLiteral("strategy-") + world.strategy);
    case VlRouteId::strategyDetail: return at(QStringLiteral("/strategy/") + world.strategy, QStringLiteral("strategy-ruler-card"));
    case VlRouteId::stats: return at(QStringLiteral("/stats"), QStringLiteral("stats-title"));
    case VlRouteId::review: return at(QStringLiteral("/review?session=") + world.finishedGame, QStringLiteral("gap-row-0"));
    case VlRouteId::training: return at(QStringLiteral("/training?mode=blind_a&new=1"), QStringLiteral("training-chart"));
    }
    return at(QString(), QString());
}

// The route-table names as test rows: "/learn/:key".
inline QString routeName(VlRouteId route) { return vlRoute(route).pattern; }

// An installer that installs nothing: the update dialog is only looked at.
class NoInstaller final : public UpdateInstaller {
public:
    QString installFolder() const override { return QStringLiteral("C:/Program Files/Vorlane"); }
    void install(const InstallRequest&) override {}
};

// The driven program with the tables: a sweep derives from it, calls prepareSamples() once signed
// in, and opens routes and sheets by their names.
class SweepDriver : public AppDriver {
public:
    using AppDriver::AppDriver;

protected:
    SampleWorld _world;

    // The samples stand on `world` from now on.
    void useWorld(SampleWorld world) {
        _world = std::move(world);
        _strategyGamesPlayed = false;
    }
    // The signed-in account's finished game and saved report, made on the stub.
    void prepareSamples() {
        _strategyGamesPlayed = false;
        _world.finishedGame = playGame();
        const std::optional<Json> seeded = _stub.command(QStringLiteral("backtest/seed-runs"), Json{{"count", 3}});
        QVERIFY(seeded);
        _world.savedRun = toQString(seeded->at("ids").at(0));
    }

    // Goes to `sample` from another page (so the page is built anew); true once it has loaded.
    bool showRoute(const RouteSample& sample) {
        router().go(sample.location == u"/history" ? QStringLiteral("/") : QStringLiteral("/history"));
        turn();
        router().go(sample.location);
        const bool loaded = shown(sample.ready);
        if (!loaded) qWarning("%s never showed %s", qPrintable(sample.location), qPrintable(sample.ready));
        turn();
        return loaded;
    }
    bool showRoute(VlRouteId route) { return showRoute(routeSample(route, _world)); }

    // The sheets and dialogs over the window, lowest first: sheet routes and the sign-in dialog.
    QList<QWidget*> overlays() const {
        QList<QWidget*> open;
        for (QObject* child : window()->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (w && w->isVisible() && (qobject_cast<VlSheetRoute*>(w) || qobject_cast<LoginDialog*>(w))) open.append(w);
        }
        return open;
    }
    // The uppermost sheet or dialog, or null.
    QWidget* topOverlay() const {
        const QList<QWidget*> open = overlays();
        return open.isEmpty() ? nullptr : open.last();
    }
    // Every open sheet or dialog that opened outside the registry.
    QStringList unregisteredOverlays() const {
        QStringList found;
        for (QWidget* w : overlays())
            if (!vlSheetIdOf(w)) found << QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName();
        return found;
    }
    void closeOverlays() {
        for (VlSheetRoute* route : window()->findChildren<VlSheetRoute*>()) route->dismiss();
        if (auto* dialog = window()->findChild<LoginDialog*>()) QTest::keyClick(dialog, Qt::Key_Escape);
        settle([&] { return overlays().isEmpty(); });
    }

    // Opens `sheet` as a person does, from the page it opens on; true once it stands on top,
    // under its name. A failure says why on the log.
    bool openSheet(VlSheetId sheet) {
        const QString ready = startSheet(sheet);
        if (QTest::currentTestFailed()) return false;
        if (!shown(ready)) {
            qWarning("%s never showed %s", qPrintable(vlSheetName(sheet)), qPrintable(ready));
            return false;
        }
        turn();
        QWidget* top = topOverlay();
        if (!top || vlSheetIdOf(top) != sheet) {
            qWarning("%s is not the open sheet", qPrintable(vlSheetName(sheet)));
            return false;
        }
        waitTillItTakesInput(top);
        return true;
    }

private:
    std::shared_ptr<DesktopUpdater> _updater;
    bool _strategyGamesPlayed = false;

    // The game the game's sheets open over: a pattern game, just opened.
    void openGame() {
        showRoute(RouteSample{VlRouteId::training, QStringLiteral("/training?mode=blind_a&pat=long_upper_shadow&new=1"),
                              QStringLiteral("training-chart"), false});
    }
    void settleTheGame() {
        openGame();
        click(QStringLiteral("btn-next-bar"));
        click(QStringLiteral("btn-settle-early"));
        click(QStringLiteral("settle-early-confirm"));
    }
    // The first widget on screen whose key starts with `prefix`, once one shows; null when none does.
    QWidget* firstShown(const QString& prefix) {
        QWidget* found = nullptr;
        settle([&] {
            for (QWidget* w : window()->findChildren<QWidget*>())
                if (!found && w->isVisible() && w->objectName().startsWith(prefix)) found = w;
            return found != nullptr;
        });
        return found;
    }
    // Presses `key` where it is shown, else opens the sheet the other way.
    void clickElse(const QString& key, const std::function<void()>& otherwise) {
        QWidget* w = find(key);
        if (w && w->isVisible()) press(w);
        else otherwise();
    }
    // A check against the stub's release host, so the dialog opens on a version to install.
    std::shared_ptr<DesktopUpdater> updater() {
        if (_updater) return _updater;
        QFile seedFile(QStringLiteral(VL_STUB_FIXTURES_DIR "/release/TEST-ONLY-release-signing-seed.txt"));
        std::string key;
        if (seedFile.open(QIODevice::ReadOnly))
            if (const auto seed = release_signing::decodeBase64(seedFile.readAll().trimmed().toStdString()))
                key = release_signing::keyPairFromSeed(*seed)->publicKey;
        DesktopUpdaterConfig config;
        config.indexUrl = QUrl(_stub.baseUrl() + QStringLiteral("/release-host/app-archive.json"));
        config.publicKey = key;
        config.installed = {QStringLiteral("0.3.24"), 30, QStringLiteral("windows")};
        config.updatesRoot = _settings.filePath(QStringLiteral("updates"));
        config.allowLoopbackHttp = true;
        _updater = std::make_shared<DesktopUpdater>(config, appContainer().read(plainFetcherProvider), std::make_unique<NoInstaller>());
        await(_updater->checkForUpdates());
        return _updater;
    }

    // Starts opening `sheet`; the key it shows once it stands.
    QString startSheet(VlSheetId sheet) {
        switch (sheet) {
        case VlSheetId::signIn:
            showRoute(VlRouteId::practice);
            probe(showLoginDialog(window()));
            return QStringLiteral("login-dialog-card");
        case VlSheetId::updateOffer: {
            showRoute(VlRouteId::practice);
            const Json release{{"latest", {{"version", "0.3.25"}, {"build", 31}}},
                               {"min_supported", "0.3.0"},
                               {"platforms", {{"windows", {{"kind", "download"}, {"url", "https://dl.test/setup.exe"}}}}}};
            const AppRelease offered = AppRelease::fromJson(release);
            probe(showUpdateDialog(window(), UpdateAvailable{offered, offered.forPlatform(QStringLiteral("windows")), false}));
            return QStringLiteral("update-title");
        }
        case VlSheetId::desktopUpdate:
            showRoute(VlRouteId::practice);
            probe(showDesktopUpdateDialog(window(), updater()));
            return QStringLiteral("desktop-update-dialog");
        case VlSheetId::community:
            showRoute(VlRouteId::practice);
            click(QStringLiteral("lobby-community"));
            return QStringLiteral("community-close");
        case VlSheetId::tier:
            showRoute(VlRouteId::home);
            click(QStringLiteral("home-tier"));
            return QStringLiteral("tier-sheet-close");
        case VlSheetId::leaderboard:
            showRoute(VlRouteId::home);
            click(QStringLiteral("home-leaderboard"));
            return QStringLiteral("leaderboard-sheet-close");
        case VlSheetId::achievements:
            showRoute(VlRouteId::home);
            click(QStringLiteral("home-achievements"));
            return QStringLiteral("achievement-sheet-close");
        case VlSheetId::customTrain:
            showRoute(VlRouteId::practice);
            click(QStringLiteral("lobby-custom"));
            return QStringLiteral("custom-start");
        case VlSheetId::recordConfirm:
            showRoute(VlRouteId::history);
            // Managing outlives the page: the rows show their actions once it is on.
            if (auto* manage = qobject_cast<QAbstractButton*>(find(QStringLiteral("history-manage"))); manage && !manage->isChecked())
                press(manage);
            // The newest game's row: the sample game may have gone to a later page of the list.
            if (QWidget* archive = firstShown(QStringLiteral("record-archive-"))) press(archive);
            return QStringLiteral("record-confirm-archive-ok");
        case VlSheetId::savedRunDelete:
            showRoute(VlRouteId::backtestRuns);
            click(QStringLiteral("saved-run-delete-") + _world.savedRun);
            return QStringLiteral("saved-run-delete-ok");
        case VlSheetId::strategyEditor:
            showRoute(VlRouteId::strategy);
            click(QStringLiteral("strategy-new"));
            return QStringLiteral("st-name");
        case VlSheetId::strategyDetails:
            // A record long enough to judge shows its details.
            if (!_strategyGamesPlayed) playStrategyGames(_world.strategy, 5);
            _strategyGamesPlayed = true;
            showRoute(VlRouteId::strategy);
            click(QStringLiteral("strategy-details-") + _world.strategy);
            return QStringLiteral("strategy-details-close");
        case VlSheetId::strategyArchive:
            showRoute(VlRouteId::strategy);
            click(QStringLiteral("strategy-archive-") + _world.ownStrategy);
            return QStringLiteral("strategy-archive-confirm");
        case VlSheetId::strategyPicker:
            showRoute(RouteSample{VlRouteId::practice, QStringLiteral("/practice?open=strategy-picker"), QStringLiteral("lobby-title"), false});
            return QStringLiteral("pick-strategy-close");
        case VlSheetId::settleConfirm:
            openGame();
            click(QStringLiteral("btn-next-bar"));
            click(QStringLiteral("btn-settle-early"));
            return QStringLiteral("settle-early-confirm");
        case VlSheetId::bracket:
            openGame();
            click(QStringLiteral("order-buy"));
            turn();  // the row opens the sheet once the buy has been answered
            click(QStringLiteral("bracket-row"));
            return QStringLiteral("bracket-ok");
        case VlSheetId::chartSettings:
            openGame();
            click(QStringLiteral("bar-settings"));
            return QStringLiteral("chart-settings-ok");
        case VlSheetId::glossary:
            openGame();
            click(QStringLiteral("training-help"));
            return QStringLiteral("glossary-sheet");
        case VlSheetId::patternFacts:
            openGame();
            click(QStringLiteral("pattern-chip"));
            return QStringLiteral("pattern-facts-sheet");
        case VlSheetId::hotkeys:
            openGame();
            clickElse(QStringLiteral("training-hotkeys"), [this] { probe(showHotkeySheet(window())); });
            return QStringLiteral("hotkey-sheet");
        case VlSheetId::reveal:
            settleTheGame();
            return QStringLiteral("reveal-new-game");
        case VlSheetId::reviewSheet:
            settleTheGame();
            click(QStringLiteral("reveal-review"));
            return QStringLiteral("review-sheet-done");
        }
        return {};
    }
};

}  // namespace vl::test
