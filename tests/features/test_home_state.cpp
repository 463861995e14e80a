// The home page's profile: none without a fetch for a guest, fetched while signed in, fetched
// again on a new sign-in state or a moved sessions counter, and a failed fetch kept as a failure.

#include <QtTest>

#include "core/auth/auth_controller.h"
#include "core/network/api_exception.h"
#include "core/state/providers.h"
#include "features/home/state/home_api.h"
#include "features/home/state/home_boards.h"
#include "features/home/state/home_profile.h"
#include "support/fake_scheduler.h"

using namespace vl;

namespace {

// Takes the place of the real auth controller, so a test picks the sign-in state directly. The
// build result uses the status given at construction and revision 1; become() moves it from there.
class FakeAuth : public AuthController {
public:
    explicit FakeAuth(AuthStatus status) : _initial(status) {}
    AuthState build(Ref&) override { return {_initial, std::nullopt, 1}; }
    // The revision goes up on every call, so a state with an unchanged status still differs from
    // the one before. Going from authenticated to authenticated moves revision 1 to 2, which is
    // how a test shows another identity signing in.
    void become(AuthStatus status) { setState({status, std::nullopt, state().revision + 1}); }

private:
    AuthStatus _initial;
};

// Counts fetches and writes the count into the profile's games, so a test can tell which fetch a
// profile came from: games 2 means the second one. The count rises before the failure check, so a
// failed fetch counts too.
struct FakeProfiles {
    int calls = 0;
    bool fail = false;
    // Static with a pointer parameter, so the coroutine frame holds its own copy of the pointer
    // and doesn't lean on the captures of the lambda that called it. The pointed-to object must
    // outlive the task.
    static QCoro::Task<TrainProfile> fetch(FakeProfiles* self) {
        ++self->calls;
        if (self->fail) throw ApiException(QStringLiteral("服务端坏了"), 500);
        TrainProfile profile;
        profile.games = self->calls;
        co_return profile;
    }
};

// The first `failures` answers fail: unreadable, or refused with a 404.
struct FakeWallets {
    int calls = 0;
    int failures = 0;
    bool refused = false;
    // The shared pointer is taken by value, so the coroutine frame keeps the counter alive for as
    // long as the task runs.
    static QCoro::Task<WalletSummary> fetch(std::shared_ptr<FakeWallets> self) {
        ++self->calls;
        if (self->calls <= self->failures && self->refused) throw ApiException(QStringLiteral("没有"), 404);
        // The unreadable answer is an array where an object with balance and awards is expected.
        // With failures 3, calls 1 to 3 give the array and call 4 gives a real wallet.
        co_return WalletSummary::fromJson(self->calls <= self->failures ? Json::array() : Json{{"balance", 3}, {"awards", 1}});
    }
};

// A counter moved by hand. init() puts it behind homeSessionsRevisionProvider, so bump() looks to
// the home providers like a moved sessions counter.
class Revision : public Notifier<int> {
public:
    int build(Ref&) override { return 0; }
    void bump() { setState(state() + 1); }
};
const NotifierProvider<Revision> testRevisionProvider(QStringLiteral("testRevisionProvider"));

}  // namespace

class HomeState : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ScopedFakeScheduler> _clock;
    std::unique_ptr<ProviderContainer> _container;
    FakeProfiles _server;
    // The same object the container holds as const, kept here as mutable so that the wallet tests
    // can set its wallet function after init().
    std::shared_ptr<HomeApi> _api;

    // Each test calls this before its first listen, so that the home providers are built on
    // FakeAuth.
    void start(AuthStatus status) {
        _container->overrideWith(authControllerProvider, [status] { return std::make_shared<FakeAuth>(status); });
    }
    // The cast is valid only after start(), which installs FakeAuth as the controller.
    FakeAuth& auth() { return static_cast<FakeAuth&>(_container->notifier(authControllerProvider)); }
    AsyncValue<std::optional<TrainProfile>> profile() { return _container->read(homeProfileProvider); }

private slots:
    void init() {
        _clock = std::make_unique<test::ScopedFakeScheduler>();
        _container = std::make_unique<ProviderContainer>();
        // Qt Test runs all functions on one object, so the call count and the fail flag would
        // otherwise carry over from the test before.
        _server = FakeProfiles{};
        FakeProfiles* server = &_server;
        auto api = std::make_shared<HomeApi>();
        _api = api;
        api->profile = [server] { return FakeProfiles::fetch(server); };
        _container->overrideWithValue(homeApiProvider, std::shared_ptr<const HomeApi>(api));
        // Watches and doesn't just read, so each bump() passes on to whatever depends on the
        // sessions revision.
        _container->overrideWith(homeSessionsRevisionProvider, [](Ref& ref) { return ref.watch(testRevisionProvider); });
    }
    // Takes down in the reverse order of init(): the container goes first, while the fake
    // scheduler is still in place for anything its teardown touches.
    void cleanup() {
        _container.reset();
        _clock.reset();
    }

    void guestGetsNoneWithoutAFetch_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("signed out") << int(AuthStatus::unauthenticated);
        QTest::newRow("still unknown") << int(AuthStatus::unknown);
    }
    void guestGetsNoneWithoutAFetch() {
        QFETCH(int, status);
        start(AuthStatus(status));
        const Subscription sub = _container->listen(homeProfileProvider, [](const auto&) {}, true);
        _clock->advance(0);
        // Two levels are checked: the provider has finished with a value, and that value is an
        // empty optional. A guest is thus a loaded "none", neither loading nor failed.
        QVERIFY(profile().hasValue());
        QVERIFY(!profile().value().has_value());
        QCOMPARE(_server.calls, 0);
    }

    void fetchedAgainOnSessionsAndSignIn() {
        start(AuthStatus::authenticated);
        const Subscription sub = _container->listen(homeProfileProvider, [](const auto&) {}, true);
        _clock->advance(0);
        QCOMPARE(profile().value()->games, 1);
        _container->notifier(testRevisionProvider).bump();
        _clock->advance(0);
        QCOMPARE(profile().value()->games, 2);
        auth().become(AuthStatus::authenticated);  // another identity
        _clock->advance(0);
        QCOMPARE(profile().value()->games, 3);
        auth().become(AuthStatus::unauthenticated);
        _clock->advance(0);
        QVERIFY(!profile().value().has_value());
        // Signing out clears the profile without a fetch, so the count stays at the three made
        // while signed in.
        QCOMPARE(_server.calls, 3);
    }

    // A settled game pays into the wallet: the wallet is read again after every game.
    void theWalletIsReadAgainAfterAGame() {
        start(AuthStatus::authenticated);
        auto server = std::make_shared<FakeWallets>(FakeWallets{0, 0, false});
        _api->wallet = [server] { return FakeWallets::fetch(server); };
        const Subscription sub = _container->listen(walletProvider, [](const auto&) {}, true);
        _clock->advance(0);
        QCOMPARE(server->calls, 1);
        _container->notifier(testRevisionProvider).bump();
        _clock->advance(0);
        QCOMPARE(server->calls, 2);
    }

    void failureIsKept() {
        start(AuthStatus::authenticated);
        _server.fail = true;
        const Subscription sub = _container->listen(homeProfileProvider, [](const auto&) {}, true);
        _clock->advance(0);
        QVERIFY(profile().error());
        QVERIFY(!profile().hasValue());
    }

    // A wallet that cannot be read is tried again three times, after 300, 600 and 1200 ms, before
    // its failure stands; a request the server refused is not tried again.
    void walletReadRetries_data() {
        QTest::addColumn<int>("failures");
        QTest::addColumn<bool>("refused");  // a 404 instead of an unreadable wallet
        QTest::addColumn<int>("calls");
        QTest::addColumn<bool>("loaded");
        // The calls column includes the first attempt: three failures need 1 + 3 = 4 calls to
        // load, while a fourth failure uses up the last retry and stays.
        QTest::newRow("unreadable once") << 1 << false << 2 << true;
        QTest::newRow("unreadable three times") << 3 << false << 4 << true;
        QTest::newRow("unreadable four times") << 4 << false << 4 << false;
        QTest::newRow("refused") << 1 << true << 1 << false;
    }
    void walletReadRetries() {
        QFETCH(int, failures);
        QFETCH(bool, refused);
        QFETCH(int, calls);
        QFETCH(bool, loaded);
        start(AuthStatus::authenticated);
        auto server = std::make_shared<FakeWallets>(FakeWallets{0, failures, refused});
        _api->wallet = [server] { return FakeWallets::fetch(server); };
        const Subscription sub = _container->listen(walletProvider, [](const auto&) {}, true);
        _clock->advance(0);
        // The first three steps make each retry due in turn. The extra 2400 is the next doubling,
        // so a fourth retry at that delay would show up as a fifth call.
        for (const int wait : {300, 600, 1200, 2400}) _clock->advance(wait);
        QCOMPARE(server->calls, calls);
        const AsyncValue<WalletSummary> wallet = _container->read(walletProvider);
        QCOMPARE(wallet.hasValue() && !wallet.hasError(), loaded);
    }

    // Disposed with its last listener, so the next reader fetches afresh.
    void disposedWithItsLastListener() {
        start(AuthStatus::authenticated);
        {
            // The only subscription ends with this inner scope, which leaves the provider without
            // a listener.
            const Subscription sub = _container->listen(homeProfileProvider, [](const auto&) {}, true);
            _clock->advance(0);
        }
        _clock->advance(0);
        QVERIFY(!_container->exists(homeProfileProvider));
        const Subscription again = _container->listen(homeProfileProvider, [](const auto&) {}, true);
        _clock->advance(0);
        // The second fetch gives games 2; a provider that had been kept would still show 1.
        QCOMPARE(profile().value()->games, 2);
    }
};

QTEST_GUILESS_MAIN(HomeState)
#include "test_home_state.moc"
