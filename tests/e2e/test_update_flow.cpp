// Self-update in the whole program, offscreen, against the stub server's release host, with the
// client forced on: staging left by earlier runs goes at start, the check opens the dialog, the
// download shows progress and ends in "下载完成", "安装并重启" reaches the installer with the
// program's own arguments, a bad digest shows the failure with its retry, a release that needs a
// newer client asks for a manual install, and one rolled out to some is not mentioned at all.

#include <QtTest>

#include "app/startup.h"
#include "app/vl_app.h"
#include "core/network/api_providers.h"
#include "core/storage/settings_prefs_backend.h"
#include "design/controls/vl_text_label.h"
#include "design/feedback/vl_snackbar.h"
#include "design/sheets/vl_sheet.h"
#include "features/update/data/release_signing.h"
#include "features/update/state/desktop_updater_provider.h"
#include "features/community/ui/community_sheet.h"
#include "features/update/ui/check_for_updates.h"
#include "features/update/ui/desktop_update_dialog.h"
#include "features/update/ui/update_dialog.h"
#include "design/theme/theme_mode.h"
#include "support/temp_prefs.h"
#include "support/fake_scheduler.h"
#include "support/fake_secure_store.h"
#include "support/find_by_key.h"
#include "support/stub_server.h"
#include "support/fake_transport.h"
#include "support/task_probe.h"
#include "support/trickling_transport.h"

#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <qcoro/qcoronetworkreply.h>

using namespace vl;

namespace {

// Installs nothing: install() only appends the request to a list that the caller owns and that
// must outlive this object. The folder it reports is fixed, and downloadsAndInstalls() looks for
// that same folder in the arguments.
class RecordingInstaller final : public UpdateInstaller {
public:
    explicit RecordingInstaller(QList<InstallRequest>* log) : _log(log) {}
    QString installFolder() const override { return QStringLiteral("C:/Program Files/Vorlane"); }
    void install(const InstallRequest& request) override { _log->append(request); }

private:
    // Borrowed, not owned. Clients built one after another get the same pointer, so their requests
    // land in one list.
    QList<InstallRequest>* _log;
};

// Derives the public key from the seed fixture, so that no second copy of the key has to be kept
// in step with it. The result is empty when the file cannot be opened or its text is not valid
// base64.
std::string stubPublicKey() {
    QFile file(QStringLiteral(VL_STUB_FIXTURES_DIR "/release/TEST-ONLY-release-signing-seed.txt"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const auto seed = release_signing::decodeBase64(file.readAll().trimmed().toStdString());
    return seed ? release_signing::keyPairFromSeed(*seed)->publicKey : std::string();
}

// Takes `url` and `body` by value so that the coroutine keeps its own copies while it is
// suspended; `network` is only a pointer and must live until the task ends. Returns the HTTP
// status, or 0 when no HTTP answer came, because the attribute is then unset.
QCoro::Task<int> post(QNetworkAccessManager* network, QUrl url, QByteArray body) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    // The manager leaves deleting a reply to the caller; the pointer does it when the coroutine
    // ends.
    std::unique_ptr<QNetworkReply> reply(network->post(request, body));
    co_await qCoro(reply.get()).waitForFinished();
    co_return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

}  // namespace

// The tests share one running program, one stub server and one clock, and Qt Test runs the slots
// in the order they are declared. Two things carry over from test to test: the variant the release
// host serves and the state of the client. A test therefore picks its variant with useVariant()
// and, unless it can go on with the client before it, calls freshClient() first.
class UpdateEndToEnd : public QObject {
    Q_OBJECT

    test::StubServer _stub;
    // Made before the program starts and reset after the program is gone.
    std::unique_ptr<test::ScopedFakeScheduler> _clock;
    // Holds prefs.ini and the updates folder, and is deleted with this object.
    QTemporaryDir _dir;
    std::shared_ptr<test::FakeSecureStore> _secure = std::make_shared<test::FakeSecureStore>();
    // Never cleared, so the count in downloadsAndInstalls() covers the whole run up to that point.
    QList<InstallRequest> _installs;
    // One entry for each `changed` signal of the container's client, kept across tests. It shows
    // phases that were over before a test could look for them.
    QList<UpdaterPhase> _phases;
    // Declared after _dir, so it is destroyed while the temporary folder still exists.
    std::unique_ptr<StagingFolder> _inUse;  // a staging folder this (live) process holds
    // Both flags are taken in initTestCase() right after the start, since later downloads work in
    // the same updates folder.
    bool _leftoverGoneAtStart = false;
    bool _inUseKeptAtStart = false;
    std::unique_ptr<VlRunningApp> _app;
    QNetworkAccessManager _network;

    QWidget* window() const { return _app->window.get(); }
    // Reads the container on every call, so after freshClient() it gives the new client. A pointer
    // kept from before would still be the old one.
    std::shared_ptr<DesktopUpdater> client() const { return appContainer().read(desktopUpdaterProvider); }

    // The choice stays on the server until the next call. `name` is pasted into the JSON without
    // escaping, so it must be plain text, as in {"name": "bad-sha"}. A failed QCOMPARE or QVERIFY
    // in a helper like this marks the test as failed but returns from the helper only; the caller
    // runs on.
    void useVariant(const char* name) {
        const QByteArray body = QByteArray("{\"name\": \"") + name + "\"}";
        QCOMPARE(QCoro::waitFor(post(&_network, _stub.url(QStringLiteral("/release-host/variant")), body)), 200);
    }
    // Runs the fake clock while the network answers, until `done`: it waits for the event itself,
    // however long a loaded machine takes; the bound only turns a hang into a failure.
    template <class F>
    bool settle(F done) {
        // Advancing by 0 moves no fake time, so however long the real wait is, a timer set for
        // later on the fake clock does not come due. The result is false only when the bound runs
        // out, which is why the tests wrap the call in QVERIFY.
        return QTest::qWaitFor([&] {
            _clock->advance(0);
            return done();
        }, 120'000);
    }
    // Drops the container's client so that the next read builds another through the override set
    // in initTestCase(). The signal connection belongs to the old object, so it is made again;
    // without that, _phases would miss everything the new client does.
    void freshClient() {
        appContainer().invalidate(desktopUpdaterProvider);
        connect(client().get(), &DesktopUpdater::changed, this, [this] { _phases << client()->state().phase; });
    }
    // A fixed number of rounds with no condition: 15 rounds of up to 20 ms, about 300 ms at most.
    // That is enough for layouts and repaints, but anything that waits for an answer from the
    // server needs settle().
    void turn() {
        for (int i = 0; i < 15; ++i) {
            _clock->advance(0);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }
    // Titles of closed dialogs or earlier states can still be children of the window, so only a
    // visible one counts. With none on screen the result is a null string, which equals no title a
    // test waits for.
    QString dialogTitle() const {
        for (VlTextLabel* title : window()->findChildren<VlTextLabel*>(QStringLiteral("desktop-update-title")))
            if (title->isVisible()) return title->text();
        return QString();
    }
    // The title the dialog has just built: on screen from the next turn of the event loop.
    QString builtTitle() const {
        for (QWidget* view : window()->findChildren<QWidget*>(QStringLiteral("desktop-update-dialog"))) {
            if (!view->isVisible()) continue;
            for (VlTextLabel* title : view->findChildren<VlTextLabel*>(QStringLiteral("desktop-update-title")))
                if (!title->isHidden()) return title->text();
        }
        return QString();
    }
    void press(const QString& key) {
        // The dialog's buttons of a new state show on the turn after its title changes.
        QPushButton* button = nullptr;
        // The result is not checked here because `button` tells the same: it stays null when the
        // time runs out, and the check below then names the missing key.
        settle([&] {
            for (QPushButton* candidate : window()->findChildren<QPushButton*>(key))
                if (candidate->isVisible()) button = candidate;
            return button != nullptr;
        });
        QVERIFY2(button, qPrintable(key));
        // The event is delivered before mouseClick() returns, so the button's directly connected
        // slots have run by then. downloadsAndInstalls() counts the installs straight after a
        // press and relies on this.
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // "检查更新": the interactive check from the window.
    std::shared_ptr<test::TaskProbe<void>> checkForUpdates() {
        // When the check opens a dialog, the tests close that dialog before they wait for `done`;
        // when it opens none, `done` comes by itself.
        return test::probe(checkForUpdatesInteractive(window()));
    }

    // The image format follows from the ending of `path`. The folder must exist already, since
    // saving does not create it.
    void snap(const QString& path) {
        turn();  // layouts and images settle
        QVERIFY(window()->grab().save(path));
    }
    void closeSheets() {
        // findChildren() returns a list of its own, so dismissing a route cannot upset the loop.
        // The turn after it lets the closing take effect before the next picture or title lookup.
        for (VlSheetRoute* route : window()->findChildren<VlSheetRoute*>()) route->dismiss();
        turn();
    }
    void snapUpdateDialog(const QString& path) {
        // The manifest is written out here, so this dialog needs neither the release host nor the
        // client. In the raw string `\/` reaches the parser as it stands, and JSON reads it as a
        // plain slash.
        const Json manifest = parseJson(R"({"latest": {"version": "0.3.25", "build": 31}, "published_at": "2026-12-10",
            "notes": ["复盘页的波段标注更清楚了", "分钟线模式补上了集合竞价"],
            "platforms": {"windows": {"kind": "script", "url": "https:\/\/vorlane.cn\/install.sh", "note": "Windows 10 及以上，64 位"}}})");
        const AppRelease release = AppRelease::fromJson(manifest);
        test::probe(showUpdateDialog(window(), UpdateAvailable{release, release.forPlatform("windows"), false}));
        snap(path);
        closeSheets();
    }
    // The dialog while "重试" checks (the release host holds its answer), then up to date.
    void snapRetry(const QString& tag, const QString& out) {
        // A retry exists only after a failed download, so the bad digest comes first. The variant
        // then changes before the retry is pressed, so that its check finds nothing newer.
        freshClient();
        useVariant("bad-sha");
        test::probe(checkForUpdatesInteractive(window()));
        settle([this] { return dialogTitle() == QStringLiteral("发现新版本"); });
        press(QStringLiteral("desktop-update-download"));
        settle([this] { return dialogTitle() == QStringLiteral("更新失败"); });
        useVariant("current");
        // Set before the press, so that the index request of the retry is the one held back.
        // snap() runs only the short rounds of turn() and waits for no state, so the picture is
        // taken while the check is still open.
        QVERIFY(_stub.delayNext(1500, QStringLiteral("/release-host/app-archive.json")));
        press(QStringLiteral("desktop-update-retry"));
        snap(out + QStringLiteral("/self-update-checking-") + tag + QStringLiteral(".png"));
        settle([this] { return client()->state().phase != UpdaterPhase::checking; });
        snap(out + QStringLiteral("/self-update-up-to-date-") + tag + QStringLiteral(".png"));
        closeSheets();
    }
    // The dialog part way through a download: a release host of its own trickles the artifact on
    // the fake clock.
    void snapDownloading(const QString& path) {
        // 4 << 20 is 4,194,304 bytes. In the pieces of 512 << 10 (524,288 bytes) set below, that
        // makes 8 pieces.
        const QByteArray artifact(4 << 20, 'v');
        // One key pair serves both ends: it signs the descriptor, and its public half goes into
        // the client's configuration, so the signature verifies.
        release_signing::KeyPair key = *release_signing::keyPairFromSeed(std::string(32, 's'));
        Json descriptor = parseJson(R"({"schemaVersion": 3, "packageId": "cn.vorlane.desktop", "version": "0.3.25",
            "buildNumber": 31, "platform": "windows", "channel": "stable", "install": {"strategy": "zipReplace"},
            "artifact": {"kind": "zip", "url": "https:\/\/releases.test/vorlane.zip"}})");
        // Digest and length come from the very bytes the transport serves. Both must be in place
        // before the signing below, because a value changed afterwards would no longer match the
        // signature.
        descriptor["artifact"]["sha256"] = QCryptographicHash::hash(artifact, QCryptographicHash::Sha256).toHex().toStdString();
        descriptor["artifact"]["length"] = artifact.size();
        release_signing::signDescriptor(descriptor, key);
        auto transport = std::make_shared<test::FakeTransport>(QString());
        transport->on("GET", "/app-archive.json", test::FakeAnswer::raw(200, R"({"schemaVersion": 3, "items": [{"release":
            "https:\/\/releases.test/release.json", "version": "0.3.25", "buildNumber": 31, "platform": "windows"}]})"));
        transport->on("GET", "/release.json", test::FakeAnswer::raw(200, dumpJson(descriptor)));
        transport->on("GET", "/vorlane.zip", test::FakeAnswer::raw(200, artifact));
        // Only the artifact is slowed. Index and descriptor answer at once, so the check can end
        // under settle(), which moves no fake time.
        auto slow = std::make_shared<test::TricklingTransport>(transport);
        slow->trickle(QStringLiteral("/vorlane.zip"), 512 << 10, 1000);
        // The answers come from the fake transport and not from a loopback server, so plain HTTP
        // stays off here. Build 30 is installed and build 31 is offered, which makes it an update.
        DesktopUpdaterConfig config{.indexUrl = QUrl(QStringLiteral("https://releases.test/app-archive.json")),
                                    .publicKey = key.publicKey,
                                    .installed = {QStringLiteral("0.3.24"), 30, QStringLiteral("windows")},
                                    .updatesRoot = _dir.filePath(QStringLiteral("updates")),
                                    .allowLoopbackHttp = false,
                                    .unpackLimits = {},
                                    .maxManifestBytes = 1 << 20,
                                    .fetchLimits = {},
                                    .openDownload = plainDownloadFile};
        // This client is handed to the dialog directly and never enters the container, so client()
        // does not return it and _phases does not record it.
        auto trickled = std::make_shared<DesktopUpdater>(config, std::make_shared<PlainFetcher>(slow),
                                                         std::make_unique<RecordingInstaller>(&_installs));
        // The check has to end before the dialog and the download start, since it is what finds
        // the release to download.
        auto check = test::probe(trickled->checkForUpdates());
        settle([&check] { return check->done; });
        test::probe(showDesktopUpdateDialog(window(), trickled));
        trickled->startDownload();
        // Three intervals of 1000 against an artifact of 8 pieces: the download is under way but
        // not complete when the picture is taken.
        _clock->advance(3000);
        snap(path);
        closeSheets();
    }
    void snapDesktopDialog(const QString& path) {
        test::probe(checkForUpdatesInteractive(window()));
        settle([this] { return dialogTitle() == QStringLiteral("发现新版本"); });
        snap(path);
        closeSheets();
    }

private slots:
    void initTestCase() {
        QVERIFY2(_stub.isRunning(), qPrintable(_stub.errorString()));
        // Keeps a proxy configured on the machine from catching the requests to the stub server.
        _network.setProxy(QNetworkProxy::NoProxy);
        // In place before vlStartApp(), so that what the program schedules while starting already
        // runs on the fake clock.
        _clock = std::make_unique<test::ScopedFakeScheduler>();
        VlStartupSeams seams;
        seams.secureStore = _secure;
        // Written before the backend is made on the same file, so the program finds the mark when
        // it starts.
        test::markReleaseCheckedNow(_dir.filePath(QStringLiteral("prefs.ini")));
        seams.prefsBackend = std::make_shared<SettingsPrefsBackend>(_dir.filePath(QStringLiteral("prefs.ini")));
        const QString base = _stub.baseUrl();
        // The version and build given as installed are what the messages show later as
        // "0.3.24+30", so a change here has to be made in those expectations too.
        DesktopUpdaterConfig config{.indexUrl = QUrl(base + QStringLiteral("/release-host/app-archive.json")),
                                    .publicKey = stubPublicKey(),
                                    .installed = {QStringLiteral("0.3.24"), 30, QStringLiteral("windows")},
                                    .updatesRoot = _dir.filePath(QStringLiteral("updates")),
                                    .allowLoopbackHttp = true,
                                    .unpackLimits = {},
                                    .maxManifestBytes = 1 << 20,
                                    .fetchLimits = {},
                                    .openDownload = plainDownloadFile};
        QList<InstallRequest>* installs = &_installs;
        // The captures are copies because the inner factory outlives this function: it runs again
        // each time freshClient() drops the client. `installs` points to a member, which is still
        // there then.
        seams.overrides = [base, config, installs](ProviderContainer& container) {
            container.overrideWithValue(apiConfigProvider, ApiConfig{base});
            container.overrideWith(desktopUpdaterProvider, [config, installs](Ref& ref) {
                return std::make_shared<DesktopUpdater>(config, ref.watch(plainFetcherProvider),
                                                        std::make_unique<RecordingInstaller>(installs));
            });
        };
        // Both staging folders must exist before the program starts, because the clearing under
        // test happens during the start. The leftover has a subfolder, so removing it takes more
        // than deleting an empty directory.
        const QString leftover = config.updatesRoot + QStringLiteral("/staged-leftover");
        QVERIFY(QDir().mkpath(leftover + QStringLiteral("/app")));
        _inUse = std::make_unique<StagingFolder>(config.updatesRoot);
        // Spins an event loop until the start has finished, so the folder checks below see its
        // outcome.
        _app = QCoro::waitFor(vlStartApp(seams));
        QVERIFY(_app && _app->app);
        _leftoverGoneAtStart = !QFileInfo::exists(leftover);
        _inUseKeptAtStart = QFileInfo::exists(_inUse->path());
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        connect(client().get(), &DesktopUpdater::changed, this, [this] { _phases << client()->state().phase; });
    }

    // The program goes first, since it was started on the fake clock and may still use it while it
    // shuts down.
    void cleanupTestCase() {
        _app.reset();
        _clock.reset();
    }

    // Staging folders that earlier runs left go as the program starts, before any check; one that a
    // running program holds stays.
    void leftoverStagingGoesAtStart() {
        QVERIFY(_leftoverGoneAtStart);
        QVERIFY(_inUseKeptAtStart);
    }

    // Uses the client that initTestCase() connected, without freshClient(), and leaves it
    // installing, so the tests after it need a new one.
    void downloadsAndInstalls() {
        useVariant("installer");
        auto check = checkForUpdates();
        QVERIFY(settle([this] { return dialogTitle() == QStringLiteral("发现新版本"); }));
        press(QStringLiteral("desktop-update-download"));
        QVERIFY(settle([this] { return dialogTitle() == QStringLiteral("下载完成"); }));
        // Looks in the record and not at the current state: by the time the title says the
        // download is complete, this phase is over.
        QVERIFY(_phases.contains(UpdaterPhase::downloading));
        press(QStringLiteral("desktop-update-install"));
        QCOMPARE(_installs.size(), 1);
        const InstallRequest& request = _installs[0];
        QCOMPARE(request.kind, InstallRequest::Kind::runInstaller);
        QCOMPARE(request.arguments.first(), QStringLiteral("/VERYSILENT"));
        // toNativeSeparators() gives backslashes on Windows and changes nothing elsewhere, so the
        // expected text is written the same for both.
        QVERIFY(request.arguments.contains(QStringLiteral("/DIR=") + QDir::toNativeSeparators("C:/Program Files/Vorlane")));
        // Joined into one string, so that the word is also found inside a longer argument and not
        // only as a whole one.
        QVERIFY(!request.arguments.join(' ').contains(QStringLiteral("Elsewhere")));
        QVERIFY(!request.arguments.join(' ').contains(QStringLiteral("LOADINF")));
        QVERIFY(request.arguments.last().startsWith(QStringLiteral("/DIR=")));
        VlSheetRoute* route = VlSheetRoute::of(window()->findChild<QWidget*>(QStringLiteral("desktop-update-dialog")));
        // The sheet may have no route left by now; the check has to end either way.
        if (route) route->dismiss();
        QVERIFY(settle([&check] { return check->done; }));
    }

    void badDigestShowsFailureAndRetry() {
        freshClient();  // the last one is installing, as it would until the program quits
        useVariant("bad-sha");
        auto check = checkForUpdates();
        QVERIFY(settle([this] { return dialogTitle() == QStringLiteral("发现新版本"); }));
        press(QStringLiteral("desktop-update-download"));
        QVERIFY(settle([this] { return dialogTitle() == QStringLiteral("更新失败"); }));
        auto* error = window()->findChild<QLabel*>(QStringLiteral("desktop-update-error"));
        // Only the start of the message is compared, so the test does not depend on the details
        // that follow it.
        QVERIFY(error && error->text().startsWith(QStringLiteral("Artifact SHA-256 mismatch")));
        QVERIFY(window()->findChild<QPushButton*>(QStringLiteral("desktop-update-retry")));
        // Switched before the press, because the retry asks the release host again. It leads back
        // to the offer and does not go straight on to a download.
        useVariant("ok");
        press(QStringLiteral("desktop-update-retry"));
        QVERIFY(settle([this] { return dialogTitle() == QStringLiteral("发现新版本"); }));
        press(QStringLiteral("desktop-update-later"));
        QVERIFY(settle([&check] { return check->done; }));
    }

    // Pictures of the update dialogs, the download page and the community sheet in both themes,
    // wide and narrow, for a person to look at: only when VL_SCREENSHOTS_DIR names a folder.
    void screenshots() {
        const QString out = qEnvironmentVariable("VL_SCREENSHOTS_DIR");
        if (out.isEmpty()) QSKIP("VL_SCREENSHOTS_DIR is not set");
        QDir().mkpath(out);
        freshClient();
        useVariant("ok");
        // A resize cannot go below the minimum size, so the narrow pictures at 420 px need the
        // minimum lifted.
        window()->setMinimumSize(0, 0);
        for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
            test::probe(appContainer().notifier(themeModeProvider).set(mode));
            const QString theme = mode == ThemeMode::light ? QStringLiteral("light") : QStringLiteral("dark");
            for (const QSize size : {QSize(1360, 860), QSize(420, 860)}) {
                window()->resize(size);
                // The tag keeps the four combinations apart: dark at 420 px gives "dark-narrow",
                // since 420 is not above 600.
                const QString tag = theme + (size.width() > 600 ? QStringLiteral("-wide") : QStringLiteral("-narrow"));
                snapUpdateDialog(out + QStringLiteral("/update-dialog-") + tag + QStringLiteral(".png"));
                snapDesktopDialog(out + QStringLiteral("/self-update-") + tag + QStringLiteral(".png"));
                snapRetry(tag, out);
                snapDownloading(out + QStringLiteral("/self-update-downloading-") + tag + QStringLiteral(".png"));
                _app->app->router().go(QStringLiteral("/download"));
                settle([this] { return window()->findChild<QWidget*>(QStringLiteral("download-manifest")) != nullptr; });
                snap(out + QStringLiteral("/download-") + tag + QStringLiteral(".png"));
                auto sheet = test::probe(showCommunitySheet(window()));
                settle([this] { return window()->findChild<QWidget*>(QStringLiteral("community-wechat")) != nullptr; });
                settle([this] { return window()->findChild<QWidget*>(QStringLiteral("community-fallback-qq")) != nullptr; });
                snap(out + QStringLiteral("/community-") + tag + QStringLiteral(".png"));
                closeSheets();
                // Back to the start page, so that the next size or theme does not begin on the
                // download page.
                _app->app->router().go(QStringLiteral("/"));
            }
        }
        window()->resize(1360, 860);
    }

    // "检查更新" says that it is checking until the check ends.
    void aManualCheckShowsThatItIsChecking() {
        freshClient();
        useVariant("current");
        VlSnackbarHost* snackbars = VlSnackbarHost::of(window());
        // Clears what an earlier test left, so that the messages compared below can only come from
        // this check.
        snackbars->clear();
        auto check = checkForUpdates();
        // There is no settle() in between on purpose: the message must be up as soon as the call
        // returns, before any answer arrives.
        QCOMPARE(snackbars->currentMessage(), QStringLiteral("正在检查更新…"));
        QVERIFY(settle([&check] { return check->done; }));
        QCOMPARE(snackbars->currentMessage(), QStringLiteral("已经是最新版本（0.3.24+30）"));
        // The result has to replace the checking message; were it queued behind, one would still
        // be waiting.
        QCOMPARE(snackbars->waiting(), 0);
    }

    // "重试" after a failed download runs the check again in the dialog, which shows that it
    // checks and then that nothing is newer, with nothing to download.
    void retryThatFindsNothingNewerSaysSo() {
        freshClient();
        useVariant("bad-sha");
        auto check = checkForUpdates();
        QVERIFY(settle([this] { return dialogTitle() == QStringLiteral("发现新版本"); }));
        press(QStringLiteral("desktop-update-download"));
        QVERIFY(settle([this] { return dialogTitle() == QStringLiteral("更新失败"); }));
        useVariant("current");
        press(QStringLiteral("desktop-update-retry"));
        QVERIFY(settle([this] { return client()->state().phase != UpdaterPhase::checking; }));
        // A wait of its own, because the dialog's title can follow the client's phase by a turn of
        // the event loop.
        QVERIFY(settle([this] { return dialogTitle() == QStringLiteral("已经是最新版本"); }));
        // Buttons of the earlier offer may still exist as hidden children, so the test asks that
        // none is visible, not that none is found.
        for (QPushButton* download : window()->findChildren<QPushButton*>(QStringLiteral("desktop-update-download")))
            QVERIFY(!download->isVisible());
        press(QStringLiteral("desktop-update-close"));
        QVERIFY(settle([&check] { return check->done; }));
    }

    // What "检查更新" says when the client offers nothing to download.
    void aCheckWithNothingToDownloadSaysWhy_data() {
        // `variant` is the name passed to useVariant(), and `message` is the whole text expected
        // in the snackbar.
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QString>("message");
        QTest::newRow("rolled out to half of the installations") << "withheld" << "已经是最新版本（0.3.24+30）";
        QTest::newRow("needs a newer client") << "min-updater" << "有新版本，需手动安装";
    }
    void aCheckWithNothingToDownloadSaysWhy() {
        QFETCH(QString, variant);
        QFETCH(QString, message);
        freshClient();
        VlSnackbarHost::of(window())->clear();
        // The temporary byte array lives until the end of this statement, so the pointer is valid
        // for the whole call.
        useVariant(variant.toUtf8().constData());
        auto check = checkForUpdates();
        // Nothing is pressed before this wait: with no dialog to close, the check has to end by
        // itself.
        QVERIFY(settle([&check] { return check->done; }));
        QCOMPARE(VlSnackbarHost::of(window())->currentMessage(), message);
        for (QWidget* dialog : window()->findChildren<QWidget*>(QStringLiteral("desktop-update-dialog")))
            QVERIFY(!dialog->isVisible());
    }
};

// Makes the application object and runs the slots. The class has Q_OBJECT in a source file, so its
// moc output is included below, once the class is complete.
QTEST_MAIN(UpdateEndToEnd)
#include "test_update_flow.moc"
