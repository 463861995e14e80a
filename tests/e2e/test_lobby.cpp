// The practice lobby and the history page in the whole program's window, offscreen, against the
// stub server: the lobby as a guest, the custom sheet's query, the more menu, the history list in
// normal and manage mode. With VL_SCREENSHOT_DIR set it also saves the pages in both themes.

#include <QtTest>

#include "app/platform/platform_adapter.h"
#include "app/shell/vl_shell_view.h"
#include "app/startup.h"
#include "app/vl_app.h"
#include "core/auth/auth_controller.h"
#include "core/network/api_providers.h"
#include "core/platform/links.h"
#include "core/storage/settings_prefs_backend.h"
#include "design/controls/vl_text_label.h"
#include "design/feedback/vl_snackbar.h"
#include "design/sheets/vl_sheet.h"
#include "design/theme/theme_mode.h"
#include "features/lobby/ui/views/top_bar_actions.h"
#include "support/fake_scheduler.h"
#include "support/fake_secure_store.h"
#include "support/stub_server.h"
#include "support/task_probe.h"
#include "support/temp_prefs.h"
#include "support/token_maker.h"

#include <QAbstractButton>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimeZone>

using namespace vl;

namespace {

class NoBrowser final : public UrlOpener {
public:
    bool open(const QUrl&) override { return true; }
};

}  // namespace

class LobbyEndToEnd : public QObject {
    Q_OBJECT

    test::StubServer _stub;
    std::unique_ptr<test::ScopedFakeScheduler> _clock;
    std::unique_ptr<PlatformAdapter> _adapter = createAdapter();
    NoBrowser _browser;
    UrlOpener* _previousOpener = nullptr;
    QTemporaryDir _settings;
    std::unique_ptr<VlRunningApp> _app;

    QWidget* window() const { return _app->window.get(); }
    VlRouter& router() const { return _app->app->router(); }

    void settle(int turns = 1) {
        for (int i = 0; i < turns; ++i) {
            _clock->advance(0);
            QTest::qWait(0);
        }
    }
    template <class T = QWidget>
    T* waitFor(const QString& key) {
        T* found = nullptr;
        for (int i = 0; i < 500 && !found; ++i) {
            settle();
            found = window()->findChild<T*>(key);
            if (found && !found->isVisible()) found = nullptr;
            if (!found) QTest::qWait(10);
        }
        if (!found) qWarning("no visible %s", qPrintable(key));
        return found;
    }
    void click(const QString& key) {
        QWidget* target = waitFor(key);
        QVERIFY2(target, qPrintable(key));
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        settle(3);
    }
    QString textOf(const QString& key) {
        auto* label = waitFor<VlTextLabel>(key);
        return label ? label->text() : QString();
    }

private slots:
    void initTestCase() {
        QVERIFY2(_stub.isRunning(), qPrintable(_stub.errorString()));
        QVERIFY(_settings.isValid());
        _clock = std::make_unique<test::ScopedFakeScheduler>();
        _clock->setNow(QDateTime(QDate(2026, 12, 14), QTime(12, 0), QTimeZone::utc()).toMSecsSinceEpoch());
        _previousOpener = UrlOpener::setCurrent(&_browser);
        VlStartupSeams seams;
        seams.adapter = _adapter.get();
        seams.secureStore = std::make_shared<test::FakeSecureStore>();
        test::markReleaseCheckedNow(_settings.filePath(QStringLiteral("prefs.ini")));
        seams.prefsBackend = std::make_shared<SettingsPrefsBackend>(_settings.filePath(QStringLiteral("prefs.ini")));
        const QString base = _stub.baseUrl();
        seams.overrides = [base](ProviderContainer& container) { container.overrideWithValue(apiConfigProvider, ApiConfig{base}); };
        _app = QCoro::waitFor(vlStartApp(seams));
        QVERIFY(_app && _app->app);
        window()->resize(1360, 860);
        QVERIFY(QTest::qWaitForWindowExposed(window()));
    }

    void cleanupTestCase() {
        _app.reset();
        UrlOpener::setCurrent(_previousOpener);
        _clock.reset();
    }

    void guestLobby() {
        router().go(QStringLiteral("/practice"));
        QVERIFY(waitFor(QStringLiteral("mode-card-blind_a")));
        QVERIFY(!window()->findChild<QWidget*>(QStringLiteral("suggestion-card")));
        QCOMPARE(textOf(QStringLiteral("mode-pool-blind_a")), QStringLiteral("5.1 万个标的"));
        // "futures" has no pool object, so it shows its fallback line.
        QCOMPARE(textOf(QStringLiteral("mode-pool-futures")).endsWith(QStringLiteral(" 可出题")), true);
        QVERIFY(!window()->findChild<QWidget*>(QStringLiteral("mode-played-blind_a")));
        auto* cta = waitFor<QAbstractButton>(QStringLiteral("lobby-strategy-cta"));
        QVERIFY(cta);
        QCOMPARE(cta->text(), QStringLiteral("登录后挑一个战法练 →"));
        auto* more = waitFor<VlMoreMenu>(QStringLiteral("lobby-more"));
        QVERIFY(more);
        std::unique_ptr<QMenu> menu(more->buildMenu());
        QVERIFY(menu->findChild<QAction*>(QStringLiteral("more-login")));
        QVERIFY(!menu->findChild<QAction*>(QStringLiteral("more-logout")));
        QVERIFY(menu->findChild<QAction*>(QStringLiteral("more-check-update")));
    }

    void customSheetPushesItsQuery() {
        router().go(QStringLiteral("/practice"));
        click(QStringLiteral("lobby-custom"));
        QVERIFY(waitFor(QStringLiteral("custom-train-sheet")));
        QVERIFY(!window()->findChild<QWidget*>(QStringLiteral("custom-mode-minute")));  // not ready
        click(QStringLiteral("custom-mode-futures"));
        click(QStringLiteral("preset-2018-2018"));
        click(QStringLiteral("custom-start"));
        settle(5);
        QCOMPARE(router().currentLocation(), QStringLiteral("/training?mode=futures&from=2018&to=2018&nost=1"));
    }

    void signIn() {
        auto signedIn = test::probe(appContainer().notifier(authControllerProvider).signIn(test::makeToken(4e9)));
        for (int i = 0; i < 200 && !signedIn->done; ++i) settle(), QTest::qWait(5);
        QCOMPARE(appContainer().read(authControllerProvider).status, AuthStatus::authenticated);
    }

    void signedInLobby() {
        router().go(QStringLiteral("/practice"));
        QVERIFY(waitFor(QStringLiteral("suggestion-card")));
        QCOMPARE(textOf(QStringLiteral("suggestion-swapped")), QStringLiteral("今天已经换掉 1 局"));
        QCOMPARE(textOf(QStringLiteral("mode-played-blind_a")), QStringLiteral("打过 18 局"));
        std::unique_ptr<QMenu> menu(waitFor<VlMoreMenu>(QStringLiteral("lobby-more"))->buildMenu());
        QVERIFY(menu->findChild<QAction*>(QStringLiteral("more-logout")));
    }

    // After a sign-in the switch in the location opens the picker once.
    void strategyPickerSwitch() {
        router().go(QStringLiteral("/practice?open=strategy-picker"));
        QVERIFY(waitFor(QStringLiteral("pick-strategy-sheet")));
        auto* route = window()->findChild<VlSheetRoute*>();
        QVERIFY(route);
        route->dismiss();
        settle(10);
        QVERIFY(!window()->findChild<QWidget*>(QStringLiteral("pick-strategy-sheet")) ||
                !window()->findChild<QWidget*>(QStringLiteral("pick-strategy-sheet"))->isVisible());
    }

    void historyList() {
        router().go(QStringLiteral("/history"));
        QVERIFY(waitFor(QStringLiteral("record-s-demo-3")));
        QVERIFY(waitFor(QStringLiteral("history-filters")));
        QCOMPARE(textOf(QStringLiteral("history-loaded-note")), QStringLiteral("已加载 3 / 共 3 条"));
        click(QStringLiteral("history-manage"));
        QVERIFY(waitFor(QStringLiteral("record-actions-s-demo-3")));
        click(QStringLiteral("record-archive-s-demo-3"));
        QVERIFY(waitFor(QStringLiteral("record-confirm-archive")));
        click(QStringLiteral("record-confirm-archive-cancel"));
        click(QStringLiteral("history-manage"));
    }

    // An expiry while the lobby shows gives exactly one notice; a chosen sign-out none.
    void expiryNotice() {
        router().go(QStringLiteral("/practice"));
        QVERIFY(waitFor(QStringLiteral("suggestion-card")));
        VlSnackbarHost* host = VlSnackbarHost::of(window());
        host->clear();
        auto expired = test::probe(appContainer().notifier(authControllerProvider).markUnauthorized());
        for (int i = 0; i < 100 && !expired->done; ++i) settle(), QTest::qWait(5);
        settle(5);
        QVERIFY(host->isShowing());
        QCOMPARE(host->currentBar()->objectName(), QStringLiteral("lobby-login-expired"));
        QCOMPARE(host->currentMessage(), QStringLiteral("登录已过期，请重新扫码。可以继续当游客练，记录和画像要重新登录才看得到"));
        QCOMPARE(host->waiting(), 0);
        host->clear();
        signIn();
        auto out = test::probe(appContainer().notifier(authControllerProvider).signOut());
        for (int i = 0; i < 100 && !out->done; ++i) settle(), QTest::qWait(5);
        settle(5);
        QVERIFY(!host->isShowing());
        signIn();
    }

    void screenshots() {
        const QByteArray dir = qgetenv("VL_SCREENSHOT_DIR");
        if (dir.isEmpty()) QSKIP("VL_SCREENSHOT_DIR not set");
        ThemeModeController& mode = appContainer().notifier(themeModeProvider);
        const QList<QPair<QString, QSize>> sizes = {{QStringLiteral("wide"), QSize(1360, 860)}, {QStringLiteral("narrow"), QSize(560, 860)}};
        for (const ThemeMode theme : {ThemeMode::light, ThemeMode::dark}) {
            QCoro::waitFor(mode.set(theme));
            const QString themeName = theme == ThemeMode::light ? QStringLiteral("light") : QStringLiteral("dark");
            for (const auto& [sizeName, size] : sizes) {
                window()->resize(size);
                const auto shoot = [&](const QString& name) {
                    for (int i = 0; i < 30; ++i) settle(), QTest::qWait(10);
                    QVERIFY(window()->grab().save(QStringLiteral("%1/%2-%3-%4.png").arg(QString::fromLocal8Bit(dir), name, themeName, sizeName)));
                };
                router().go(QStringLiteral("/practice"));
                shoot(QStringLiteral("lobby"));
                click(QStringLiteral("lobby-custom"));
                click(QStringLiteral("setup-up"));
                shoot(QStringLiteral("custom-sheet"));
                if (auto* route = window()->findChild<VlSheetRoute*>()) route->dismiss();
                router().go(QStringLiteral("/history"));
                shoot(QStringLiteral("history"));
                click(QStringLiteral("history-manage"));
                shoot(QStringLiteral("history-manage"));
                click(QStringLiteral("history-manage"));
            }
        }
        window()->resize(1360, 860);
    }
};

QTEST_MAIN(LobbyEndToEnd)
#include "test_lobby.moc"
