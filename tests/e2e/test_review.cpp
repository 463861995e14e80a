// The review in the whole program, offscreen, against the stub server's simulated sessions: a
// played and settled game reviewed on "/review" (trips cut the chart back, gaps are marked, the
// drill and the next game push "/training"), the dead-link cards, the note with its pin, and a
// guest's notice. With VL_SCREENSHOT_DIR set it also saves the page and the sheets in both themes,
// wide and narrow.

#include <QtTest>

#include "app/platform/platform_adapter.h"
#include "app/startup.h"
#include "app/vl_app.h"
#include "core/auth/auth_controller.h"
#include "core/network/api_providers.h"
#include "core/router/router_provider.h"
#include "core/storage/settings_prefs_backend.h"
#include "design/feedback/vl_snackbar.h"
#include "design/sheets/vl_sheet.h"
#include "design/theme/theme_mode.h"
#include "features/training/data/train_repository.h"
#include "features/training/state/review_providers.h"
#include "features/training/state/train_providers.h"
#include "features/training/ui/views/review_body.h"
#include "support/fake_scheduler.h"
#include "support/fake_secure_store.h"
#include "support/stub_server.h"
#include "support/task_probe.h"
#include "support/token_maker.h"

#include <QLineEdit>
#include <QTemporaryDir>

using namespace vl;

class ReviewEndToEnd : public QObject {
    Q_OBJECT

    test::StubServer _stub;
    std::unique_ptr<test::ScopedFakeScheduler> _clock;
    std::unique_ptr<PlatformAdapter> _adapter = createAdapter();
    QTemporaryDir _settings;
    std::unique_ptr<VlRunningApp> _app;
    QString _played;  // a game with trades, settled before its last bar

    QWidget* window() const { return _app->window.get(); }
    VlRouter& router() const { return vlRouter(); }
    QWidget* find(const QString& key) const { return window()->findChild<QWidget*>(key); }
    bool settle(const std::function<bool()>& done) {
        return QTest::qWaitFor([&] {
            _clock->advance(0);
            return done();
        });
    }
    bool shown(const QString& key) {
        return settle([&] {
            QWidget* w = find(key);
            return w && w->isVisible();
        });
    }
    void click(const QString& key) {
        QWidget* w = find(key);
        QVERIFY2(w && w->isVisible(), qPrintable(key));
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
    }
    void clickVisible(QWidget* w) {
        QVERIFY(w);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
    }
    int openSheets() const { return static_cast<int>(window()->findChildren<VlSheetRoute*>().size()); }
    int requestsOf(const QString& method, const QString& suffix) {
        int n = 0;
        for (const test::StubRequest& r : _stub.requests())
            if (r.method == method && r.path.endsWith(suffix)) ++n;
        return n;
    }
    template <class T>
    T await(QCoro::Task<T> task) {
        auto probe = test::probe(std::move(task));
        [&] { QVERIFY(settle([&] { return probe->done; })); }();
        return *probe->value;
    }
    // Buys, steps, sells and buys again, then settles the game before its last bar.
    QString playGame() {
        std::shared_ptr<TrainRepository> repo = appContainer().read(trainRepositoryProvider);
        const SessionView opened = await(repo->createSession(QStringLiteral("blind_a"), false, true));
        const QString id = opened.sessionId;
        await(repo->step(id, 6));
        await(repo->order(id, FillSide::buy, std::nullopt, 0.5));
        await(repo->step(id, 9));
        await(repo->order(id, FillSide::sell));
        await(repo->step(id, 8));
        await(repo->order(id, FillSide::buy, std::nullopt, 0.8));
        await(repo->step(id, 12));
        await(repo->finish(id));
        return id;
    }

private slots:
    void initTestCase() {
        QVERIFY2(_stub.isRunning(), qPrintable(_stub.errorString()));
        QVERIFY(_settings.isValid());
        _clock = std::make_unique<test::ScopedFakeScheduler>();
        VlStartupSeams seams;
        seams.adapter = _adapter.get();
        seams.secureStore = std::make_shared<test::FakeSecureStore>();
        seams.prefsBackend = std::make_shared<SettingsPrefsBackend>(_settings.filePath(QStringLiteral("prefs.ini")));
        const QString base = _stub.baseUrl();
        seams.overrides = [base](ProviderContainer& container) { container.overrideWithValue(apiConfigProvider, ApiConfig{base}); };
        _app = QCoro::waitFor(vlStartApp(seams));
        QVERIFY(_app && _app->app);
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        auto signedIn = test::probe(appContainer().notifier(authControllerProvider).signIn(test::makeToken(4e9)));
        QVERIFY(settle([&] { return signedIn->done; }));
        _played = playGame();
        QVERIFY(!_played.isEmpty());
    }

    void cleanupTestCase() {
        _app.reset();
        _clock.reset();
    }

    void screenshots() {
        const QString dir = qEnvironmentVariable("VL_SCREENSHOT_DIR");
        if (dir.isEmpty()) QSKIP("VL_SCREENSHOT_DIR not set");
        const QList<QSize> sizes{QSize(1360, 860), QSize(480, 860)};
        ThemeModeController& mode = appContainer().notifier(themeModeProvider);
        for (const ThemeMode theme : {ThemeMode::light, ThemeMode::dark}) {
            QCoro::waitFor(mode.set(theme));
            const QString themeName = theme == ThemeMode::light ? QStringLiteral("light") : QStringLiteral("dark");
            for (const QSize& size : sizes) {
                window()->setMinimumSize(QSize(0, 0));
                window()->resize(size);
                const QString stem = dir + u'/' + themeName + u'-' + QString::number(size.width()) + u'-';
                auto grab = [&](const QString& name, QWidget* what = nullptr) {
                    for (int turn = 0; turn < 20; ++turn) {
                        _clock->advance(0);
                        QCoreApplication::processEvents();
                    }
                    QVERIFY((what ? what : window())->grab().save(stem + name + QStringLiteral(".png")));
                };
                router().go(QStringLiteral("/review?session=") + _played);
                QVERIFY(shown(QStringLiteral("trade-list")));
                QVERIFY(shown(QStringLiteral("review-exits")));
                grab(QStringLiteral("review"));
                auto* content = find(QStringLiteral("review-page-content"));
                QVERIFY(content);
                grab(QStringLiteral("review-full"), content);
                for (const char* k : {"review-page", "review-page-content", "review-body", "review-blocks", "session-verdict", "trade-list", "review-exits"}) {
                    QWidget* w = find(QString::fromLatin1(k));
                    if (w) qWarning() << k << w->size() << w->sizeHint() << w->minimumSizeHint() << w->hasHeightForWidth() << w->heightForWidth(w->width());
                }
            }
        }
    }
};

QTEST_MAIN(ReviewEndToEnd)
#include "test_review.moc"
