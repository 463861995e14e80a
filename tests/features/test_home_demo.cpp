// The guide's demo on the home page as the page really builds it: first without a window, again when
// it is first shown at its real size, and again whenever a value it shows lands. The demo plays its
// three runs from the first show of the page's first guide, a rebuild mid-run goes on with them, and
// after them it rests on the full chart; the clock is the fake scheduler's. The progress bar of the
// last stage grows only when its count changes.

#include <QtTest>

#include "core/state/providers.h"
#include "core/storage/storage_providers.h"
#include "design/theme/vl_theme.h"
#include "features/home/state/home_api.h"
#include "features/home/state/home_chrome.h"
#include "features/home/state/home_profile.h"
#include "features/home/state/home_sources.h"
#include "features/home/ui/cards/home_guide.h"
#include "features/home/ui/home_page.h"
#include "features/home/ui/home_views.h"

#include "support/provider_fixture.h"
#include "support/scripted_client.h"
#include "support/temp_prefs.h"

#include <QGraphicsOpacityEffect>

using namespace vl;

namespace {

template <class T>
QCoro::Task<T> answer(T value) {
    co_return value;
}

constexpr int kRunMs = 1300;
constexpr int kRuns = 3;

enum class Who { guest, newcomer };

}  // namespace

Q_DECLARE_METATYPE(Who)

class HomeDemo : public QObject, protected test::ProviderFixture {
    Q_OBJECT

    std::unique_ptr<test::TempPrefs> _prefs;
    std::shared_ptr<PrefsStore> _store;
    int _games = 0;

    void arrange(Who who, bool howToPlaySeen) {
        _container->overrideWith(authControllerProvider, [] { return std::make_shared<test::SignedInAuth>(); });
        _store = _prefs->open();
        QCoro::waitFor(_store->setBool(QStringLiteral("vl.how_to_play_seen"), howToPlaySeen));
        _container->overrideWithValue(prefsProvider, _store);
        auto api = std::make_shared<HomeApi>();
        api->profile = [this] { return answer(TrainProfile::fromJson(Json{{"games", _games}})); };
        api->tier = [] { return answer(TierStatus{}); };
        api->leaderboard = [] { return answer(Leaderboard{}); };
        api->achievements = [] { return answer(AchievementBook{}); };
        api->wallet = [] { return answer(WalletSummary{}); };
        _container->overrideWithValue(homeApiProvider, std::shared_ptr<const HomeApi>(api));
        _container->overrideWith(homeDailyQuestionProvider, [](Ref&) { return answer(std::optional<DailyQuestion>()); });
        _container->overrideWith(homeActivePointerProvider, [](Ref&) { return answer(std::optional<ActivePointer>()); });
        _container->overrideWith(homeHistoryProvider, [](Ref&) { return answer(QList<SessionRecord>()); });
        _container->overrideWith(homeModesProvider, [](Ref&) { return answer(QList<TrainMode>()); });
        _container->overrideWith(homeModePoolsProvider, [](Ref&) { return answer(ModePools()); });
        _container->overrideWith(homeLearnCourseProvider, [](Ref&) { return answer(LearnCourse()); });
        _container->overrideWith(homeSuggestionProvider, [](Ref&) { return answer(std::optional<TrainSuggestion>()); });
        if (who == Who::guest)
            static_cast<test::SignedInAuth&>(_container->notifier(authControllerProvider))
                .set({AuthStatus::unauthenticated, std::nullopt, 1});
    }

    // The page's one guide chart on screen, once the replaced content is gone.
    static HomeDemoChart* chart(HomePage& page) {
        HomeDemoChart* shown = nullptr;
        for (HomeDemoChart* candidate : page.findChildren<HomeDemoChart*>())
            if (candidate->isVisible()) shown = candidate;
        return shown;
    }
    static HomeProgressBar* progressBar(HomePage& page) {
        HomeProgressBar* shown = nullptr;
        for (HomeProgressBar* candidate : page.findChildren<HomeProgressBar*>(QStringLiteral("home-progress-bar")))
            if (candidate->isVisible()) shown = candidate;
        return shown;
    }
    static int bars(HomePage& page) {
        HomeDemoChart* shown = chart(page);
        return shown ? shown->barsShown() : -1;
    }
    static qreal badge(HomePage& page) {
        auto* pill = chart(page)->parentWidget()->findChild<QWidget*>(QStringLiteral("home-demo-badge"));
        return static_cast<QGraphicsOpacityEffect*>(pill->graphicsEffect())->opacity();
    }

    // Time moves on in steps of 100 ms, the events each step posts delivered, as a running program sees them.
    void run(int ms) {
        for (int left = ms; left > 0; left -= 100) {
            _clock->advance(std::min(left, 100));
            QCoreApplication::processEvents();
        }
    }

    // With VL_SCREENSHOT_DIR set, the page in both themes, for a person to look at.
    void shoot(HomePage& page, const QString& name) {
        const QString dir = qEnvironmentVariable("VL_SCREENSHOT_DIR");
        if (dir.isEmpty()) return;
        VlThemeController& theme = VlThemeController::instance();
        const VlBrightness before = theme.brightness();
        for (const VlBrightness brightness : {VlBrightness::light, VlBrightness::dark}) {
            theme.setBrightness(brightness);
            settle();
            const QString shade = brightness == VlBrightness::light ? QStringLiteral("light") : QStringLiteral("dark");
            QVERIFY(page.grab().save(QStringLiteral("%1/home-demo-%2-%3.png").arg(dir, shade, QString(name).replace(u' ', u'-').remove(u','))));
        }
        theme.setBrightness(before);
        settle();
    }

    // A value the page shows lands again: the page builds its body anew.
    void landAgain() {
        _container->invalidate(homeModesProvider);
        settle();
    }

private slots:
    void init() {
        setUpProviders();
        _prefs = std::make_unique<test::TempPrefs>();
        _games = 0;
        VlThemeController::instance().setAnimationsEnabled(true);
    }
    void cleanup() {
        VlThemeController::instance().setAnimationsEnabled(false);
        _store.reset();
        tearDownProviders();
        _prefs.reset();
    }

    // Shown at 0 bars, half way through the first run part of the bars, after three runs of 1300 ms
    // the full chart with its badge, for good; a rebuild mid-run neither restarts nor ends the runs.
    void playsThreeRunsFromTheFirstShow_data() {
        QTest::addColumn<Who>("who");
        QTest::addColumn<int>("width");
        QTest::newRow("guest, wide") << Who::guest << 1360;
        QTest::newRow("guest, narrow") << Who::guest << 700;
        QTest::newRow("signed-in newcomer, wide") << Who::newcomer << 1360;
        QTest::newRow("signed-in newcomer, narrow") << Who::newcomer << 700;
    }
    void playsThreeRunsFromTheFirstShow() {
        QFETCH(Who, who);
        QFETCH(int, width);
        arrange(who, false);
        HomePage page;
        settle();
        page.resize(width, 900);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        settle();
        QCOMPARE(bars(page), 0);
        QCOMPARE(badge(page), 0.0);
        run(kRunMs / 2);
        const int midRun = bars(page);
        QVERIFY2(midRun > 0 && midRun < 20, qPrintable(QString::number(midRun)));
        landAgain();
        QCOMPARE(bars(page), midRun);
        run(kRunMs);
        QVERIFY2(bars(page) < 20, "the second run plays after a rebuild");
        landAgain();
        run(kRunMs * kRuns - kRunMs - kRunMs / 2);
        QCOMPARE(bars(page), 20);
        run(300);
        QCOMPARE(badge(page), 1.0);
        landAgain();
        run(kRunMs / 2);
        QCOMPARE(bars(page), 20);
        QCOMPARE(badge(page), 1.0);
        shoot(page, QTest::currentDataTag());
    }

    // The page's first guide shown in another stage leaves no demo to play: a later first-stage
    // guide rests on the full chart. Animations turned off end a run at once; turned on, it plays anew.
    void firstShownGuideDecides() {
        arrange(Who::guest, true);
        HomePage page;
        page.resize(1360, 900);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        settle();
        QCOMPARE(bars(page), -1);
        QCoro::waitFor(_store->setBool(QStringLiteral("vl.how_to_play_seen"), false));
        landAgain();
        QCOMPARE(bars(page), 20);
        run(kRunMs / 2);
        QCOMPARE(bars(page), 20);

        VlThemeController::instance().setAnimationsEnabled(false);
        VlThemeController::instance().setAnimationsEnabled(true);
        settle();
        QCOMPARE(bars(page), 0);
        run(kRunMs / 2);
        QVERIFY(bars(page) > 0 && bars(page) < 20);
        VlThemeController::instance().setAnimationsEnabled(false);
        QCOMPARE(bars(page), 20);
        QCOMPARE(badge(page), 1.0);
    }

    // Two of five games: the bar grows from 0 over 600 ms when first shown, and a page built again
    // meanwhile goes on with that growth; built again after it over the same count (a value landing,
    // a pull) it stands where it is; a third game grows it from where it stood.
    void progressGrowsOnlyWhenItsCountChanges() {
        arrange(Who::newcomer, true);
        _games = 2;
        HomePage page;
        page.resize(1360, 900);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        settle();
        QVERIFY(progressBar(page));
        QCOMPARE(progressBar(page)->target(), 0.4);
        QCOMPARE(progressBar(page)->grewFrom(), std::optional<qreal>(0.0));
        landAgain();
        QVERIFY(progressBar(page));
        QCOMPARE(progressBar(page)->grewFrom(), std::optional<qreal>(0.0));
        run(600);
        landAgain();
        QVERIFY(progressBar(page));
        QVERIFY(!progressBar(page)->grewFrom());
        _container->invalidate(homeProfileProvider);
        settle();
        QVERIFY(progressBar(page));
        QVERIFY(!progressBar(page)->grewFrom());
        _games = 3;
        _container->invalidate(homeProfileProvider);
        settle();
        QVERIFY(progressBar(page));
        QCOMPARE(progressBar(page)->target(), 0.6);
        QCOMPARE(progressBar(page)->grewFrom(), std::optional<qreal>(0.4));
    }
};

QTEST_MAIN(HomeDemo)
#include "test_home_demo.moc"
