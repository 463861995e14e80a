/*
 * Runs the auth controller inside a provider container whose secure store and HTTP transport are
 * fakes, with waits that finish as a test advances the fake clock. A test builds a Harness, starts
 * a sign-in, sign-out or expiry through probe, moves the clock and compares the whole AuthState:
 * status, message and revision. Harness and container share the token store by pointer, so a test
 * can compare the token held in memory with the one written to storage. The API client read from
 * the same container reports to the same controller, which is how a 401 answer ends as a sign-out.
 */
#include <QtTest>

// The sign-in state: derived from the token store, changed by sign-in, sign-out and expiry, and
// reached by the API client's hook when a 401 cannot be cured.

#include "core/auth/auth_controller.h"
#include "core/network/api_exception.h"
#include "core/network/api_providers.h"
#include "core/storage/storage_providers.h"
#include "support/fake_scheduler.h"
#include "support/fake_secure_store.h"
#include "support/fake_transport.h"
#include "support/task_probe.h"
#include "support/temp_prefs.h"

using namespace vl;
using namespace vl::test;

namespace {

struct Harness {
    // Declared first, so it is built before the other members and destroyed after them; the work
    // they start stays on the fake clock for their whole life.
    ScopedFakeScheduler clock;
    TempPrefs temp;
    std::shared_ptr<FakeSecureStore> secure = std::make_shared<FakeSecureStore>();
    std::shared_ptr<TokenStore> store = std::make_shared<TokenStore>(secure);
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::unique_ptr<ProviderContainer> container = std::make_unique<ProviderContainer>();

    // With load set to false the token lies in secure storage but the TokenStore has not read it
    // yet, which is the state of an app that has just started.
    explicit Harness(std::optional<QString> storedToken = std::nullopt, bool load = true) {
        // Goes straight into the fake's map, and before load(), because load() is what brings the
        // value into the TokenStore.
        if (storedToken) secure->values.insert(TokenStore::kAccessTokenKey, *storedToken);
        if (load) {
            probe(store->load());
            // Runs what is due now without moving time on, so the load is over before the
            // container hands out the store.
            clock.advance(0);
        }
        // The overrides come before the first read of the container, so the controller and the API
        // client are built on the fakes.
        container->overrideWithValue(prefsProvider, temp.open());
        container->overrideWithValue(tokenStoreProvider, store);
        container->overrideWithValue(debugHttpAdapterProvider, std::shared_ptr<HttpTransport>(transport));
    }
    // Lets go of the container while the store, transport, preferences and clock it works with
    // still exist.
    ~Harness() { container.reset(); }

    AuthState state() { return container->read(authControllerProvider); }
    AuthController& auth() { return container->notifier(authControllerProvider); }
    // 100 ms outlasts the 50 ms store delay and the 10 ms answers set by the tests that call it.
    void settle() { clock.advance(100); }
};

}  // namespace

class TestAuth : public QObject {
    Q_OBJECT

private slots:
    void startState_data() {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("status");
        // A token does exist here, yet the status stays unknown: until the store is loaded, nobody
        // can say whether the user is signed in.
        QTest::newRow("store not loaded") << false << "t" << int(AuthStatus::unknown);
        QTest::newRow("loaded with a token") << true << "t" << int(AuthStatus::authenticated);
        QTest::newRow("loaded without a token") << true << "" << int(AuthStatus::unauthenticated);
    }
    void startState() {
        QFETCH(bool, loaded);
        QFETCH(QString, token);
        QFETCH(int, status);
        Harness h(token.isEmpty() ? std::nullopt : std::optional<QString>(token), loaded);
        // The revision is 0 in all three rows, because finding out the start state is not a change
        // of identity.
        QCOMPARE(h.state(), (AuthState{static_cast<AuthStatus>(status), std::nullopt, 0}));
    }

    void signInStoresTheSessionTicketWhenThereIsOne_data() {
        QTest::addColumn<QString>("vlToken");
        QTest::addColumn<QString>("stored");
        QTest::newRow("with a session ticket") << "ticket-1" << "ticket-1";
        // An empty vlToken is passed on as nullopt, and then the plain token given as the first
        // argument is the one stored.
        QTest::newRow("without") << "" << "plain-1";
    }
    void signInStoresTheSessionTicketWhenThereIsOne() {
        QFETCH(QString, vlToken);
        QFETCH(QString, stored);
        Harness h;
        auto signIn = probe(h.auth().signIn(QStringLiteral("plain-1"),
                                            vlToken.isEmpty() ? std::nullopt : std::optional<QString>(vlToken),
                                            QStringLiteral("refresh-1")));
        h.settle();
        QVERIFY(signIn->done);
        // Harness h starts without a token at revision 0, so one sign-in gives revision 1.
        QCOMPARE(h.state(), (AuthState{AuthStatus::authenticated, std::nullopt, 1}));
        QCOMPARE(h.store->accessToken(), stored);
        // The line before reads the copy in memory; here the fake's map shows that the same token
        // also reached storage.
        QCOMPARE(h.secure->values.value(TokenStore::kAccessTokenKey), stored);
        QCOMPARE(h.secure->values.value(TokenStore::kRefreshTokenKey), QStringLiteral("refresh-1"));
    }

    // Each change of identity carries a new revision, even when the status stays the same.
    void everyIdentityChangeRaisesTheRevision() {
        Harness h(QStringLiteral("t0"));
        QStringList seen;
        // The subscription is kept in a variable so that it lasts until the end of the test. The
        // listener hears changes but not the state at the time of listening, so "1/0" is missing
        // from the expected list.
        Subscription watch = h.container->listen(authControllerProvider, [&](const AuthState& s) {
            seen.append(QStringLiteral("%1/%2").arg(int(s.status)).arg(s.revision));
        });
        probe(h.auth().signIn(QStringLiteral("a")));
        h.settle();
        probe(h.auth().signIn(QStringLiteral("b")));
        h.settle();
        probe(h.auth().signOut());
        h.settle();
        // The second entry is the one that matters: signing in as "b" while "a" is signed in
        // leaves the status at 1, and only the revision, going from 1 to 2, tells listeners that
        // the identity is another one.
        QCOMPARE(seen, (QStringList{"1/1", "1/2", "2/3"}));
        QVERIFY(!h.state().message);
        QVERIFY(h.secure->values.isEmpty());
    }

    // An expiry signs out at once, before the stored tokens are gone, with its message; a second
    // expiry while signed out changes nothing.
    void markUnauthorized() {
        Harness h(QStringLiteral("t0"));
        // Slows the store down so that the gap between signing out in memory and clearing the
        // storage can be seen.
        h.secure->delayMs = 50;
        auto first = probe(h.auth().markUnauthorized());
        // The clock has not moved since the call, so the state and the token in memory must change
        // before the first wait on the store.
        QCOMPARE(h.state(), (AuthState{AuthStatus::unauthenticated, AuthController::kExpiredMessage, 1}));
        QVERIFY(!h.store->accessToken());
        QVERIFY(h.secure->values.contains(TokenStore::kAccessTokenKey));
        QVERIFY(!first->done);
        h.settle();
        QVERIFY(first->done);
        QVERIFY(h.secure->values.isEmpty());

        probe(h.auth().markUnauthorized());
        h.settle();
        // Still revision 1 after the second expiry, and the store's own revision agrees, so
        // listeners are not told of a change that did not happen.
        QCOMPARE(h.state(), (AuthState{AuthStatus::unauthenticated, AuthController::kExpiredMessage, 1}));
        QCOMPARE(h.store->revision(), 1);
    }

    // Several 401s that no renewal cures sign out once; later answers of the old identity are stale
    // or keep their own failure.
    void uncuredUnauthorizedSignsOutOnce() {
        // Only an access token is stored, with no refresh token beside it. Both requests go out
        // under "t0" and both answers fall due at 10 ms.
        Harness h(QStringLiteral("t0"));
        h.transport->on("GET", "/api/a", FakeAnswer::json(401, Json{{"detail", "请重新登录"}}).after(10));
        h.transport->on("GET", "/api/b", FakeAnswer::json(401, Json{{"detail", "请重新登录"}}).after(10));
        auto client = h.container->read(apiClientProvider);
        auto a = probe(client->get(QStringLiteral("/api/a")));
        auto b = probe(client->get(QStringLiteral("/api/b")));
        h.settle();
        // Each caller still receives its own error with the server's words, while the sign-in
        // state carries the controller's expiry message.
        QCOMPARE(a->errorAs<ApiException>()->message(), QStringLiteral("请重新登录"));
        QCOMPARE(b->errorAs<ApiException>()->statusCode(), std::optional<int>(401));
        QCOMPARE(h.state(), (AuthState{AuthStatus::unauthenticated, AuthController::kExpiredMessage, 1}));
        QCOMPARE(h.store->revision(), 1);
    }

    // Work that must not run for an identity on its way out waits for the sign-in or sign-out
    // under way; with none under way it goes on at once.
    void settledWaitsForTheIdentityChangeUnderWay_data() {
        QTest::addColumn<bool>("signIn");
        QTest::newRow("sign-in") << true;
        QTest::newRow("sign-out") << false;
    }
    void settledWaitsForTheIdentityChangeUnderWay() {
        QFETCH(bool, signIn);
        Harness h(QStringLiteral("old"));
        // Done without any move of the clock, as no identity change is under way yet.
        QVERIFY(probe(h.auth().settled())->done);
        // Set only after the check above, so that the change started next is still waiting on the
        // store when the clock reaches 100 ms.
        h.secure->delayMs = 200;
        auto changing = probe(signIn ? h.auth().signIn(QStringLiteral("new")) : h.auth().signOut());
        auto waiting = probe(h.auth().settled());
        h.clock.advance(100);
        QVERIFY(!changing->done);
        QVERIFY(!waiting->done);
        // Far more than one 200 ms delay, which leaves room for a change that needs several store
        // operations in a row.
        h.clock.advance(2000);
        QVERIFY(changing->done);
        QVERIFY(waiting->done);
        QCOMPARE(h.state().status, signIn ? AuthStatus::authenticated : AuthStatus::unauthenticated);
    }

    void stateEqualityAndHash() {
        const AuthState a{AuthStatus::authenticated, std::nullopt, 2};
        // The message here is present but holds a null QString, which must stay different from no
        // message at all.
        const AuthState b{AuthStatus::authenticated, QString(), 2};
        QVERIFY(a != b);
        QVERIFY(qHash(a) != qHash(b));
        QCOMPARE(qHash(a), qHash(AuthState{AuthStatus::authenticated, std::nullopt, 2}));
    }
};

QTEST_GUILESS_MAIN(TestAuth)
#include "test_auth.moc"
