// The token store: loading, the identity revision, and the serial write chain that skips writes
// of a replaced identity.

#include "core/storage/token_store.h"
#include "support/fake_scheduler.h"
#include "support/fake_secure_store.h"
#include "support/task_probe.h"

#include <QtTest>

using namespace vl;
using namespace vl::test;

namespace {

// The keys the store writes under. The expected logs spell them out as vl.auth_token and
// vl.refresh_token.
const QString kAccess = TokenStore::kAccessTokenKey;
const QString kRefresh = TokenStore::kRefreshTokenKey;

// A token store over a fake credential store, with time under the test's control. The tests reach
// into the credential store to preset values, make calls fail and read the log of calls.
struct Harness {
    // Declared first so that the fake scheduler is installed before the store is built and is
    // removed only after the store is destroyed.
    ScopedFakeScheduler clock;
    std::shared_ptr<FakeSecureStore> secure = std::make_shared<FakeSecureStore>();
    TokenStore store{secure};

    // Each storage call takes 10 ms, so calls made together overlap unless the chain orders them.
    Harness() { secure->delayMs = 10; }
    // Long enough for about a hundred storage calls of 10 ms in a row, far more than a test here
    // queues.
    void settle() { clock.advance(1000); }
};

}  // namespace

// Most tests start an operation through probe(), check memory at once, then settle the clock and
// check what reached storage.
class TestTokenStore : public QObject {
    Q_OBJECT

private slots:
    void load_data() {
        QTest::addColumn<QString>("access");   // "" = nothing stored
        QTest::addColumn<QString>("refresh");
        QTest::addColumn<bool>("readsFail");
        QTest::newRow("both stored") << "a1" << "r1" << false;
        QTest::newRow("access only") << "a1" << "" << false;
        QTest::newRow("nothing stored") << "" << "" << false;
        // The values are present but cannot be read, so both tokens are expected to be missing.
        QTest::newRow("no credential store") << "a1" << "r1" << true;
    }
    void load() {
        QFETCH(QString, access);
        QFETCH(QString, refresh);
        QFETCH(bool, readsFail);
        Harness h;
        if (!access.isEmpty()) h.secure->values.insert(kAccess, access);
        if (!refresh.isEmpty()) h.secure->values.insert(kRefresh, refresh);
        h.secure->failReads = readsFail;
        QVERIFY(!h.store.loaded());

        auto loading = probe(h.store.load());
        h.settle();
        // Failing reads still end the load normally: it counts as loaded, with no tokens and no
        // error.
        QVERIFY(loading->done && !loading->error);
        QVERIFY(h.store.loaded());
        // Loading is not a change of identity, so the revision stays at its starting value.
        QCOMPARE(h.store.revision(), 0);
        const auto expect = [&](const QString& value) {
            return readsFail || value.isEmpty() ? std::nullopt : std::optional<QString>(value);
        };
        QCOMPARE(h.store.accessToken(), expect(access));
        QCOMPARE(h.store.refreshToken(), expect(refresh));
        // After failed reads the store reports that it cannot keep tokens.
        QCOMPARE(h.store.keepsTokens(), !readsFail);
    }

    void saveForTheCurrentIdentity_data() {
        QTest::addColumn<QString>("refresh");
        QTest::addColumn<QString>("storedRefresh");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("with refresh") << "r2" << "r2" << QStringList{"write vl.auth_token", "write vl.refresh_token"};
        // No refresh token in a renewal means the old one is still valid for this identity, so
        // neither memory nor storage loses r1.
        QTest::newRow("without refresh keeps it") << "" << "r1" << QStringList{"write vl.auth_token"};
    }
    void saveForTheCurrentIdentity() {
        QFETCH(QString, refresh);
        QFETCH(QString, storedRefresh);
        QFETCH(QStringList, log);
        Harness h;
        probe(h.store.replaceIdentity(QStringLiteral("a1"), QStringLiteral("r1")));
        h.settle();
        // Drops the calls made by the setup, so the comparison below sees only those of the save.
        h.secure->log.clear();

        // The revision names the identity the new token belongs to. Here it is the current one, so
        // the save is accepted.
        auto saving = probe(h.store.save(QStringLiteral("a2"), h.store.revision(),
                                         refresh.isEmpty() ? std::nullopt : std::optional<QString>(refresh)));
        QCOMPARE(h.store.accessToken(), QStringLiteral("a2"));  // memory first
        QCOMPARE(h.store.refreshToken(), storedRefresh);
        // The clock has not moved since the call, so the new values above come from memory while
        // the write is still outstanding.
        QVERIFY(!saving->done);
        h.settle();
        QVERIFY(saving->done);
        QCOMPARE(h.secure->log, log);
        QCOMPARE(h.secure->values.value(kAccess), QStringLiteral("a2"));
        QCOMPARE(h.secure->values.value(kRefresh), storedRefresh);
        QCOMPARE(h.store.revision(), 1);  // a renewal is not a new identity
    }

    // A renewal that finishes after a sign-out or a new sign-in changes nothing.
    void saveWithAnOldRevisionIsIgnored() {
        Harness h;
        probe(h.store.replaceIdentity(QStringLiteral("a1"), QStringLiteral("r1")));
        // Taken while the first identity is current, so it is 1. The clear() below raises the
        // revision to 2 and makes this value stale.
        const int before = h.store.revision();
        probe(h.store.clear());
        h.settle();
        h.secure->log.clear();

        auto saving = probe(h.store.save(QStringLiteral("late"), before, QStringLiteral("late-r")));
        h.settle();
        QVERIFY(saving->done);
        QVERIFY(!h.store.accessToken());
        QVERIFY(!h.store.refreshToken());
        // The stale save is dropped before it reaches storage, so it can't bring back a token that
        // the sign-out removed.
        QVERIFY(h.secure->log.isEmpty());
    }

    void saveThenClearLeavesStorageEmpty() {
        Harness h;
        probe(h.store.replaceIdentity(QStringLiteral("a1"), QStringLiteral("r1")));
        h.settle();
        h.secure->log.clear();

        // The clock stands still between this call and clear(), so the save is still queued when
        // its identity ends.
        probe(h.store.save(QStringLiteral("a2"), h.store.revision(), QStringLiteral("r2")));
        auto clearing = probe(h.store.clear());
        // One step for the sign-in and one for the clear. The save in between adds none.
        QCOMPARE(h.store.revision(), 2);
        QVERIFY(!h.store.accessToken());
        h.settle();
        QVERIFY(clearing->done);
        // No write entry appears: the queued save is skipped and only the removals of the clear
        // run.
        QCOMPARE(h.secure->log, (QStringList{"remove vl.auth_token", "remove vl.refresh_token"}));
        QVERIFY(h.secure->values.isEmpty());
    }

    void replaceIdentity_data() {
        QTest::addColumn<QString>("refresh");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<bool>("refreshStored");
        // The old refresh token is removed before the new one is written, so if that last write
        // fails, storage does not keep the previous identity's token.
        QTest::newRow("with refresh") << "r9"
                                      << QStringList{"write vl.auth_token", "remove vl.refresh_token",
                                                     "write vl.refresh_token"}
                                      << true;
        // Unlike a renewal, a new identity must not inherit the old refresh token, so leaving it
        // out deletes the stored one.
        QTest::newRow("without refresh deletes the old one")
            << "" << QStringList{"write vl.auth_token", "remove vl.refresh_token"} << false;
    }
    void replaceIdentity() {
        QFETCH(QString, refresh);
        QFETCH(QStringList, log);
        QFETCH(bool, refreshStored);
        Harness h;
        h.secure->values.insert(kAccess, QStringLiteral("old"));
        h.secure->values.insert(kRefresh, QStringLiteral("old-r"));
        // Leaves the revision at 0, which is why the replacement below brings it to 1.
        probe(h.store.load());
        h.settle();
        h.secure->log.clear();

        probe(h.store.replaceIdentity(QStringLiteral("new"), refresh.isEmpty() ? std::nullopt
                                                                              : std::optional<QString>(refresh)));
        QCOMPARE(h.store.revision(), 1);
        QCOMPARE(h.store.accessToken(), QStringLiteral("new"));
        h.settle();
        QCOMPARE(h.secure->log, log);
        QCOMPARE(h.secure->values.value(kAccess), QStringLiteral("new"));
        QCOMPARE(h.secure->values.contains(kRefresh), refreshStored);
    }

    // Two sign-ins in a row: the first one's write never runs, storage holds the second identity.
    void secondIdentityWins() {
        Harness h;
        probe(h.store.replaceIdentity(QStringLiteral("first"), QStringLiteral("first-r")));
        // Leaving out the refresh token works like passing none: the stored one is removed.
        auto second = probe(h.store.replaceIdentity(QStringLiteral("second")));
        QCOMPARE(h.store.revision(), 2);
        h.settle();
        QVERIFY(second->done);
        // Both calls belong to the second identity. The first would have added a write of its own
        // refresh token.
        QCOMPARE(h.secure->log, (QStringList{"write vl.auth_token", "remove vl.refresh_token"}));
        QCOMPARE(h.secure->values.value(kAccess), QStringLiteral("second"));
        QVERIFY(!h.secure->values.contains(kRefresh));
    }

    // Writes reach storage one at a time, in order: the second waits for the first to finish.
    void writesRunOneAtATime() {
        Harness h;
        probe(h.store.replaceIdentity(QStringLiteral("a1")));
        // Uses the revision set by the call above, so this write belongs to the same identity and
        // is queued rather than skipped.
        auto save = probe(h.store.save(QStringLiteral("a2"), h.store.revision()));
        // Three calls of 10 ms follow each other: write a1 until 10, remove the refresh token
        // until 20, write a2 until 30. Overlapping calls would show more than one entry here.
        h.clock.advance(10);
        QCOMPARE(h.secure->log, QStringList{"write vl.auth_token"});
        h.clock.advance(10);
        QCOMPARE(h.secure->log.size(), 2);  // the first write's delete
        // At 20 ms only the sign-in's calls are through, so the save has yet to write.
        QVERIFY(!save->done);
        h.clock.advance(10);
        QCOMPARE(h.secure->log, (QStringList{"write vl.auth_token", "remove vl.refresh_token", "write vl.auth_token"}));
        QVERIFY(save->done);
        QCOMPARE(h.secure->values.value(kAccess), QStringLiteral("a2"));
    }

    // A failing credential store never reaches the caller; memory stays ahead of storage.
    void failedWritesAreDropped() {
        Harness h;
        h.secure->failWrites = true;
        auto signIn = probe(h.store.replaceIdentity(QStringLiteral("a1"), QStringLiteral("r1")));
        h.settle();
        // The sign-in completes without an error although its writes failed, so callers need no
        // handling for storage failures.
        QVERIFY(signIn->done && !signIn->error);
        QCOMPARE(h.store.accessToken(), QStringLiteral("a1"));
        h.secure->failWrites = false;
        // A failed write must not block the chain: this later save still runs and brings storage
        // level with memory.
        auto save = probe(h.store.save(QStringLiteral("a2"), h.store.revision()));
        h.settle();
        QVERIFY(save->done && !save->error);
        QCOMPARE(h.secure->values.value(kAccess), QStringLiteral("a2"));
    }
};

QTEST_GUILESS_MAIN(TestTokenStore)
#include "test_token_store.moc"
