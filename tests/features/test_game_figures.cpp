#include <QtTest>

// The figures that count the trainee's games, as the application wires them: the home page's
// profile (also the practice lobby's), the profile page and the statistics report each follow the
// guest games merged into the account at sign-in and every game finished after it.

#include "core/auth/auth_controller.h"
#include "core/network/api_providers.h"
#include "core/storage/storage_providers.h"
#include "features/auth/state/guest_session_merge.h"
#include "features/home/state/home_profile.h"
#include "features/training/state/train_providers.h"
#include "fake_api_wiring.h"
#include "support/fake_scheduler.h"
#include "support/fake_secure_store.h"
#include "support/fake_transport.h"
#include "support/task_probe.h"
#include "support/temp_prefs.h"
#include "support/token_maker.h"

using namespace vl;
using namespace vl::test;

namespace {

enum class Figure { home, profile, report };

// A server whose profile and report count `games`; the merge moves `guestGames` into the account.
struct Harness {
    ScopedFakeScheduler clock;
    TempPrefs temp;
    std::shared_ptr<PrefsStore> prefs = temp.open();
    std::shared_ptr<TokenStore> store = std::make_shared<TokenStore>(std::make_shared<FakeSecureStore>());
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::unique_ptr<ProviderContainer> container = std::make_unique<ProviderContainer>();
    std::vector<Subscription> pages;  // the pages that show the figures
    int games = 12;

    explicit Harness(int guestGames) {
        probe(store->load());
        clock.advance(0);
        wireFeaturesOverFakeApi(*container, prefs, store, transport);
        answerGames();
        transport->on("POST", QStringLiteral("/api/train/adopt"), FakeAnswer::data(Json{{"moved", guestGames}}).after(50));
        transport->onRequest = [this, guestGames](const RecordedRequest& request) {
            if (request.path == u"/api/train/adopt") {
                games += guestGames;
                answerGames();
            }
        };
    }
    ~Harness() {
        pages.clear();
        container.reset();
    }

    void answerGames() {
        for (const char* path : {"/api/train/profile", "/api/train/report"})
            transport->replace("GET", QString::fromLatin1(path), FakeAnswer::data(Json{{"games", games}}).after(10));
    }
    void show() {
        pages.push_back(container->listen(homeProfileProvider, [](const auto&) {}));
        pages.push_back(container->listen(trainProfileProvider, [](const auto&) {}));
        pages.push_back(container->listen(trainReportProvider, [](const auto&) {}));
        clock.advance(100);
    }
    // What the sign-in does once the account is confirmed: sign in, then merge the guest's games.
    void signInAndMerge() {
        probe(container->notifier(authControllerProvider).signIn(makeToken(4e9)));
        clock.advance(0);
        const GuestSessionMerge merge = container->read(guestSessionMergeProvider);
        probe(merge());
        clock.advance(500);
    }
    // What the session does when a game is finished.
    void finishAGame() {
        ++games;
        answerGames();
        container->notifier(sessionsRevisionProvider).bump();
        clock.advance(100);
    }

    // `read` answers a copy of the state: the figure is taken from a copy held here, never through a
    // pointer into a temporary.
    std::optional<int> shown(Figure figure) {
        switch (figure) {
            case Figure::home: {
                const AsyncValue<std::optional<TrainProfile>> home = container->read(homeProfileProvider);
                return home.valueKeptAfterFailure() && *home.valueKeptAfterFailure() ? std::optional((*home.valueKeptAfterFailure())->games) : std::nullopt;
            }
            case Figure::profile: {
                const AsyncValue<TrainProfile> profile = container->read(trainProfileProvider);
                return profile.valueKeptAfterFailure() ? std::optional(profile.valueKeptAfterFailure()->games) : std::nullopt;
            }
            case Figure::report: {
                const AsyncValue<TrainReport> report = container->read(trainReportProvider);
                return report.valueKeptAfterFailure() ? std::optional(report.valueKeptAfterFailure()->games) : std::nullopt;
            }
        }
        return std::nullopt;
    }
};

}  // namespace

class TestGameFigures : public QObject {
    Q_OBJECT

private slots:
    void figures_data() {
        QTest::addColumn<int>("figure");
        QTest::newRow("home and lobby") << int(Figure::home);
        QTest::newRow("profile page") << int(Figure::profile);
        QTest::newRow("statistics report") << int(Figure::report);
    }
    // Signed in while the pages show: the figure counts the merged game as soon as the merge has
    // answered, and each game finished after it.
    void figures() {
        QFETCH(int, figure);
        Harness h(1);
        h.show();
        h.signInAndMerge();
        QCOMPARE(h.shown(Figure(figure)), std::optional(13));
        h.finishAGame();
        h.finishAGame();
        QCOMPARE(h.shown(Figure(figure)), std::optional(15));
    }

    // A merge that moved nothing asks for nothing again.
    void anEmptyMergeFetchesNothing() {
        Harness h(0);
        h.show();
        probe(h.container->notifier(authControllerProvider).signIn(makeToken(4e9)));
        h.clock.advance(100);
        const int profiles = h.transport->count("GET", QStringLiteral("/api/train/profile"));
        probe(h.container->read(guestSessionMergeProvider)());
        h.clock.advance(500);
        QCOMPARE(h.transport->count("POST", QStringLiteral("/api/train/adopt")), 1);
        QCOMPARE(h.transport->count("GET", QStringLiteral("/api/train/profile")), profiles);
    }
};

QTEST_MAIN(TestGameFigures)
#include "test_game_figures.moc"
