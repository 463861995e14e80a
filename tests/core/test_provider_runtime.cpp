/*
 * Runs small graphs of providers against a container and checks which builds, disposals and states
 * result. Most tests create a fake clock, then a container, then subscriptions; they change a
 * source and move the clock by hand, so waits, retries and deferred disposals happen at known
 * times. The clock comes first so that it outlives the container. Builders leave their traces in a
 * shared log and a list of attempt times, and read a shared failure setting; these globals are
 * reset before each test, which keeps exact counts and orders meaningful.
 */
#include <QtTest>

#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/network/failure_policy.h"
#include "core/state/providers.h"
#include "support/fake_scheduler.h"
#include "support/fake_transport.h"

#include <QStringList>
#include <memory>
#include <optional>

using namespace vl;

namespace {

// A shared log the providers below write to, so a test can see builds and disposals in order.
QStringList& journal() {
    // One list for the whole program, made on first use, so builders and disposal callbacks reach
    // it without capturing anything. Whatever one test logs stays until init() clears it.
    static QStringList lines;
    return lines;
}

class Counter : public Notifier<int> {
public:
    int build(Ref&) override { return 0; }
    // Takes a step, not a new value: add(1), add(2), add(1) bring the state to 1, 3 and 4.
    void add(int n) { setState(state() + n); }
};
inline const auto counterProvider = NotifierProvider<Counter>("counterProvider");

struct Pair {
    int a = 0;
    int b = 0;
    // Equality decides whether a new state is news: a second setA(1) yields an equal Pair and
    // listeners are not told.
    bool operator==(const Pair&) const = default;
};
class PairNotifier : public Notifier<Pair> {
public:
    Pair build(Ref&) override { return {}; }
    // Writes a whole new Pair with the other half copied from the current state. Listeners of the
    // entire Pair therefore see a change even when the half that a selection picks is the same.
    void setA(int a) { setState({a, state().b}); }
    void setB(int b) { setState({state().a, b}); }
};
inline const auto pairProvider = NotifierProvider<PairNotifier>("pairProvider");

inline const auto doubledProvider = Provider<int>("doubledProvider", [](Ref& ref) {
    journal() << QStringLiteral("build doubled");
    return ref.watch(counterProvider) * 2;
});

inline const auto aOnlyProvider = Provider<int>("aOnlyProvider", [](Ref& ref) {
    journal() << QStringLiteral("build aOnly");
    // Depends on one member of the Pair, not on the Pair: setB() changes the state but leaves this
    // provider's value and build count alone.
    return ref.watch(pairProvider.select([](const Pair& p) { return p.a; }));
});

// A chain of auto-disposed providers: top watches middle watches bottom.
Provider<int> chainLink(const char* name, const Provider<int>* below) {
    // The builder keeps both pointers and uses them at each build, so they must outlive the
    // provider: the names are literals and the links namespace-scope objects. A null `below` ends
    // the chain with 0, which makes bottom 0, middle 1 and top 2.
    return Provider<int>(QString::fromLatin1(name), [name, below](Ref& ref) {
               const QString id = QString::fromLatin1(name);
               journal() << "build " + id;
               // The callback runs long after the build has returned, so it holds its own copy of
               // the id.
               ref.onDispose([id] { journal() << "dispose " + id; });
               return below ? ref.watch(*below) + 1 : 0;
           })
        .autoDispose();
}
inline const auto bottomProvider = chainLink("bottom", nullptr);
inline const auto middleProvider = chainLink("middle", &bottomProvider);
inline const auto topProvider = chainLink("top", &middleProvider);

inline const auto keptProvider = Provider<int>("keptProvider", [](Ref& ref) {
    ref.onDispose([] { journal() << QStringLiteral("dispose kept"); });
    return 7;
});

// Answers the counter's value after a delay that depends on it: 1 answers late, others early.
inline const auto slowEchoProvider = FutureProvider<int>("slowEchoProvider", [](Ref& ref) -> QCoro::Task<int> {
    // Read before the wait, so the answer belongs to the counter as it was when this build began.
    // A change during the wait starts another build, and the two can finish in the opposite order.
    const int value = ref.watch(counterProvider);
    co_await Scheduler::current().delay(value == 1 ? 500 : 100);
    co_return value;
});

// A builder that calls the API, as a page's data provider does, passing its Ref's token.
inline const auto noteClientProvider = Provider<std::shared_ptr<ApiClient>>::mustOverride("noteClientProvider");
inline const auto noteProvider =
    FutureProvider<QString>("noteProvider", [](Ref& ref) -> QCoro::Task<QString> {
        // The shared pointer is a local of the coroutine, so the client stays alive while the
        // request is under way.
        const std::shared_ptr<ApiClient> client = ref.watch(noteClientProvider);
        const Json data = co_await client->get(QStringLiteral("/api/note"), {}, ref.cancelToken());
        co_return toQString(data.at("text"));
    }).autoDispose();

// What the failing builders throw. An empty status means different things to different readers:
// failingProvider still fails, as a transport failure, while flakyProvider and fetchRecordsOf()
// succeed.
struct Failure {
    std::optional<int> status;  // none: a transport failure
    bool logicError = false;
};
Failure g_failure;
// The clock time at which each build of a failing or flaky provider began. Several providers
// append to it, and flakyProvider answers with its length, so a test that mixed them would shift
// those answers.
QList<qint64> g_attempts;

inline const auto failingProvider = FutureProvider<int>("failingProvider", [](Ref&) -> QCoro::Task<int> {
    g_attempts << Scheduler::current().nowMs();
    // Makes the failure arrive after a suspension instead of during the first synchronous stretch
    // of the build, as it does in failingAutoProvider. The setting is read after this point.
    co_await Scheduler::current().delay(0);
    if (g_failure.logicError) throw std::out_of_range("index");
    throw ApiException(QStringLiteral("boom"), g_failure.status);
});
inline const auto failingAutoProvider = FutureProvider<int>("failingAutoProvider", [](Ref&) -> QCoro::Task<int> {
    g_attempts << Scheduler::current().nowMs();
    throw ApiException(QStringLiteral("timeout"));
    // Never reached; it makes the lambda a coroutine, so the exception ends up in the task. With
    // the throw alone it would leave the builder call directly.
    co_return 0;
}).autoDispose();
inline const auto failingOnceNoRetryProvider =
    FutureProvider<int>("failingOnceNoRetryProvider", [](Ref&) -> QCoro::Task<int> {
        g_attempts << Scheduler::current().nowMs();
        throw ApiException(QStringLiteral("timeout"));
        co_return 0;
    }).noRetry();

// The key of a family member. Its memberwise equality lets two keys built separately, each with
// the mode "daily" and no pattern, lead to the same member.
struct SessionKey {
    QString mode;
    std::optional<QString> pattern;
    bool operator==(const SessionKey&) const = default;
};
inline const auto labelProvider = ProviderFamilyOf<QString, SessionKey>(
    "labelProvider",
    [](Ref& ref, const SessionKey& key) {
        const QString label = key.mode + "/" + key.pattern.value_or(QStringLiteral("-"));
        journal() << "build " + label;
        ref.onDispose([label] { journal() << "dispose " + label; });
        return label;
    })
                                      .autoDispose();

class Hindsight : public Notifier<std::optional<int>> {
public:
    // The family's argument arrives through the constructor, before build() runs, so one member
    // holds the same id through its whole life.
    explicit Hindsight(const QString& sessionId) : _sessionId(sessionId) {}
    std::optional<int> build(Ref&) override { return std::nullopt; }
    std::optional<int> toggle(int index) {
        // An empty state equals no index, so the first toggle(4) selects 4 and the second clears
        // it; a different index replaces the selection. The returned value is read back from the
        // state after the change.
        setState(state() == index ? std::nullopt : std::optional<int>(index));
        return state();
    }
    const QString& sessionId() const { return _sessionId; }

private:
    QString _sessionId;
};
inline const auto hindsightProvider = NotifierProviderFamily<Hindsight, QString>("hindsightProvider").autoDispose();

inline const auto prefsProvider = Provider<std::shared_ptr<QString>>::mustOverride("prefsProvider");
inline const auto greetingProvider = Provider<QString>("greetingProvider", [](Ref& ref) {
    return QStringLiteral("hello ") + *ref.watch(prefsProvider);
});

// A controller whose action waits, as a sign-in poll does.
class Poller : public Notifier<QString> {
public:
    QString build(Ref&) override { return QStringLiteral("idle"); }
    QCoro::Task<void> poll(bool* resumedAlive) {
        // The token is taken before the wait and kept in the coroutine's own frame. After the wait
        // the provider may be disposed, so this local copy is asked before the state is touched.
        const CancelToken task = disposeToken();
        co_await Scheduler::current().delay(1500);
        *resumedAlive = !task->isCancelled();
        // Setting the state belongs to a live provider only; a poll that outlasted its listeners
        // ends here without a word.
        if (task->isCancelled()) co_return;
        setState(QStringLiteral("polled"));
    }
};
inline const auto pollerProvider = NotifierProvider<Poller>("pollerProvider").autoDispose();

class Book : public AsyncNotifier<QStringList> {
public:
    QCoro::Task<QStringList> build(Ref& ref) override {
        // Watched ahead of the wait and written into the answer, so a test can read off which
        // build it came from: "book 2" is the build that saw the counter at 2.
        const int revision = ref.watch(counterProvider);
        co_await Scheduler::current().delay(200);
        co_return QStringList{QStringLiteral("book %1").arg(revision)};
    }
};
inline const auto bookProvider = AsyncNotifierProvider<Book>("bookProvider");

inline const auto profileProvider = FutureProvider<QString>("profileProvider", [](Ref&) -> QCoro::Task<QString> {
    journal() << QStringLiteral("fetch profile");
    co_await Scheduler::current().delay(100);
    co_return QStringLiteral("profile");
});
inline const auto profileOfProvider = FutureProviderFamily<QString, QString>(
    "profileOfProvider", [](Ref& ref, const QString& family) -> QCoro::Task<QString> {
        // Waits for the answer of another provider instead of fetching one. The log entry sits in
        // profileProvider, so its count tells a shared fetch from a second one. Other keys answer
        // without a wait.
        if (family == QLatin1String("all")) co_return co_await ref.watchFuture(profileProvider);
        co_return "profile of " + family;
    }).autoDispose();

// A diamond: left and right both watch the counter, sum watches both.
inline const auto leftProvider = Provider<int>("leftProvider", [](Ref& ref) { return ref.watch(counterProvider) + 1; });
inline const auto rightProvider = Provider<int>("rightProvider", [](Ref& ref) { return ref.watch(counterProvider) * 10; });
// The two sides weigh the counter differently, so a mixed state shows in the result. At 1 the sum
// is 2 + 10 = 12; a new left beside an old right would give 2 + 0 = 2.
inline const auto sumProvider = Provider<int>("sumProvider", [](Ref& ref) {
    journal() << QStringLiteral("build sum");
    return ref.watch(leftProvider) + ref.watch(rightProvider);
});

// Fails while g_failure.status is set, else answers the number of calls so far.
inline const auto flakyProvider = FutureProvider<int>("flakyProvider", [](Ref&) -> QCoro::Task<int> {
    // Logged at the start but counted at the end: the second call answers 2. The failure setting
    // is read after the wait, so what holds when the 100 ms are over decides the outcome.
    g_attempts << Scheduler::current().nowMs();
    co_await Scheduler::current().delay(100);
    if (g_failure.status) throw ApiException(QStringLiteral("down"), g_failure.status);
    co_return static_cast<int>(g_attempts.size());
}).noRetry();

// A page's view of the flaky list, as one feature's hook wraps a list that another one holds.
inline const auto flakyViewProvider = FutureProvider<int>(
    "flakyViewProvider",
    [](Ref& ref) -> QCoro::Task<int> { co_return co_await ref.watchFuture(flakyProvider); });

// How a view comes to a list that failed before it.
enum class Opening { afterTheFirstWent, straightToTheList, besideTheFirst, whileAChangeIsTold };

class Request : public Notifier<std::optional<int>> {
public:
    std::optional<int> build(Ref&) override { return std::nullopt; }
    void ask(int row) { setState(row); }
    void clear() { setState(std::nullopt); }
};
inline const auto requestProvider = NotifierProvider<Request>("requestProvider");


// Who is signed in, as the program's sign-in state says it; a change of it is a change of identity.
class Who : public Notifier<int> {
public:
    int build(Ref&) override { return 1; }
    void become(int who) { setState(who); }
};
// The identity mark changes what dependents do with their old data: they drop it on a change of
// this provider instead of showing it while they read again.
inline const auto whoProvider = NotifierProvider<Who>("whoProvider").identity();
inline const auto whoNameProvider =
    Provider<QString>("whoNameProvider", [](Ref& ref) { return QStringLiteral("u%1").arg(ref.watch(whoProvider)); });

// The trainee's records as the server gives them after a while; fails while g_failure.status is set.
QCoro::Task<QString> fetchRecordsOf(QString who) {
    // The name is taken by value because it is used after this wait, when the caller's temporary
    // is gone. Failure is likewise decided after the wait, so a test may set it just before or
    // after starting the read.
    co_await Scheduler::current().delay(100);
    if (g_failure.status) throw ApiException(QStringLiteral("down"), g_failure.status);
    co_return "records of " + who;
}
// The records of who is signed in, reached three ways: watching the identity itself, through a
// plain provider of it, and through a wrapper that shares the first one's answer. Each also
// watches an input that is not the identity.
inline const auto recordsProvider = FutureProvider<QString>("recordsProvider", [](Ref& ref) -> QCoro::Task<QString> {
    // The result is dropped on purpose: the call is there to register the dependency, so that a
    // changed counter causes a new read with the same answer.
    ref.watch(counterProvider);
    return fetchRecordsOf(QStringLiteral("u%1").arg(ref.watch(whoProvider)));
}).noRetry();
inline const auto recordsByNameProvider = FutureProvider<QString>("recordsByNameProvider", [](Ref& ref) -> QCoro::Task<QString> {
    ref.watch(counterProvider);
    // The identity is reached through a provider that carries no mark of its own, so starting over
    // must pass through it to the records.
    return fetchRecordsOf(ref.watch(whoNameProvider));
}).noRetry();
inline const auto recordsViewProvider = FutureProvider<QString>(
    "recordsViewProvider", [](Ref& ref) -> QCoro::Task<QString> { co_return co_await ref.watchFuture(recordsProvider); })
                                           .noRetry();

// One game's records, read as whoever is signed in: an address of a page names the game.
inline const auto gameRecordsProvider = FutureProviderFamily<QString, QString>(
    "gameRecordsProvider", [](Ref& ref, const QString& game) -> QCoro::Task<QString> {
        // Logs who the read is made for, so a test can tell a read repeated for a new identity
        // from the earlier one. There is no wait; the answer is ready once the build has run.
        journal() << QStringLiteral("fetch %1 as u%2").arg(game).arg(ref.watch(whoProvider));
        co_return QStringLiteral("records");
    }).autoDispose();

enum class Route { watchingTheIdentity, throughAPlainProvider, throughAWrapper };
const QList<QPair<const char*, Route>> kRoutes{{"watching the identity", Route::watchingTheIdentity},
                                              {"through a plain provider", Route::throughAPlainProvider},
                                              {"through a wrapper", Route::throughAWrapper}};
// The records provider that `route` reaches them by.
const FutureProvider<QString>& recordsBy(Route route) {
    // Returns a reference to one of the namespace-scope providers, so a test can hold it while the
    // container and its subscriptions come and go.
    return route == Route::watchingTheIdentity ? recordsProvider : route == Route::throughAPlainProvider ? recordsByNameProvider : recordsViewProvider;
}
// The three causes of a new read: an invalidation, a changed counter, and a change of who is
// signed in. The first two keep earlier data, the last does not.
enum class Change { refresh, anotherInput, identity };

}  // namespace

// Test columns carry their values in QVariant, which needs the type to be declared. The macro
// specialises a Qt template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Opening)
Q_DECLARE_METATYPE(Route)
Q_DECLARE_METATYPE(Change)

class ProviderRuntimeTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this before each test function and again for each data row. Without it,
    // attempts and log lines of one row would be counted in the next, and a failure set by one
    // test would break another.
    void init() {
        journal().clear();
        g_attempts.clear();
        g_failure = {};
    }

    void watchRebuildsAndListenSeesPreviousAndNext() {
        test::ScopedFakeScheduler clock;
        ProviderContainer container;
        QList<QPair<std::optional<int>, int>> heard;
        Subscription sub = container.listen(doubledProvider, [&](const std::optional<int>& previous, int next) {
            heard << qMakePair(previous, next);
        }, /*fireImmediately=*/true);
        // Trace: the immediate call reports nothing and then 0; the counter at 2 gives 4, at 5
        // gives 10. The read afterwards finds the value already built, so the log holds three
        // builds, one for the start and one for each step.
        container.notifier(counterProvider).add(2);
        container.notifier(counterProvider).add(3);
        QCOMPARE(container.read(doubledProvider), 10);
        const QList<QPair<std::optional<int>, int>> expected{
            {std::nullopt, 0}, {std::optional<int>(0), 4}, {std::optional<int>(4), 10}};
        QCOMPARE(heard, expected);
        QCOMPARE(journal().count(QStringLiteral("build doubled")), 3);
    }

    void selectRebuildsOnlyWhenTheSelectedPartChanges() {
        test::ScopedFakeScheduler clock;
        ProviderContainer container;
        QList<int> heardA;
        Subscription watcher = container.listen(aOnlyProvider, [](int) {});
        Subscription selection = container.listen(pairProvider.select([](const Pair& p) { return p.a; }),
                                                  [&](int a) { heardA << a; });
        auto& pair = container.notifier(pairProvider);
        // Both calls change the Pair, yet `a` stays 0, so the dependent must still have its single
        // first build.
        pair.setB(5);
        pair.setB(6);
        QCOMPARE(journal().count(QStringLiteral("build aOnly")), 1);
        pair.setA(1);
        pair.setA(1);  // same state: nobody hears of it
        // Only the step of `a` from 0 to 1 counts: it brings the second build and the one value
        // heard. The starting 0 is not heard because neither listen asked to be called
        // immediately.
        pair.setB(7);
        QCOMPARE(journal().count(QStringLiteral("build aOnly")), 2);
        QCOMPARE(container.read(aOnlyProvider), 1);
        QCOMPARE(heardA, QList<int>{1});
    }

    void selectWithCustomEquality() {
        test::ScopedFakeScheduler clock;
        ProviderContainer container;
        QList<int> heard;
        // Parity only: 1 and 3 count as the same.
        Subscription sub = container.listen(
            counterProvider.select([](int v) { return v; }, [](int x, int y) { return x % 2 == y % 2; }),
            [&](int v) { heard << v; });
        auto& counter = container.notifier(counterProvider);
        // The start value 0 is even, so 1 is news. 4 differs in parity from both 1 and 3, so the
        // result is the same whether the last state or the last value told is the one compared.
        counter.add(1);  // 1: odd, changed
        counter.add(2);  // 3: odd, same
        counter.add(1);  // 4: even, changed
        QCOMPARE(heard, (QList<int>{1, 4}));
    }

    void autoDisposeGoesWithTheLastSubscriptionDependentsFirst() {
        test::ScopedFakeScheduler clock;
        ProviderContainer container;
        Subscription first = container.listen(topProvider, [](int) {});
        Subscription second = container.listen(middleProvider, [](int) {});
        QCOMPARE(container.read(topProvider), 2);
        // Nothing holds top any more, so it goes at once, without a turn of the clock. Middle has
        // its own listener and in turn keeps bottom, which it watches.
        first.reset();
        QVERIFY(!container.exists(topProvider));
        QVERIFY(container.exists(middleProvider));  // still listened
        // Middle goes first and thereby frees bottom. The log must show that order, since a
        // disposal callback may still want to use what its provider watches.
        second.reset();
        QVERIFY(!container.exists(middleProvider));
        QVERIFY(!container.exists(bottomProvider));
        QCOMPARE(journal().filter(QStringLiteral("dispose")),
                 (QStringList{"dispose top", "dispose middle", "dispose bottom"}));
    }

    void keepAliveProvidersLiveUntilTheContainerGoes() {
        test::ScopedFakeScheduler clock;
        {
            ProviderContainer container;
            { Subscription sub = container.listen(keptProvider, [](int) {}); }
            // Gives deferred disposals their turn; a provider without autoDispose() must still be
            // there afterwards, although its subscription has ended.
            clock.advance(0);
            QVERIFY(container.exists(keptProvider));
            QVERIFY(journal().isEmpty());
            // Dependents still go before what they watch when the container is destroyed.
            Subscription top = container.listen(topProvider, [](int) {});
        }
        // The chain is gone before "dispose kept" is logged: its subscription is the later local,
        // so it ends before the container, and the kept provider goes with the container itself.
        QCOMPARE(journal().filter(QStringLiteral("dispose")),
                 (QStringList{"dispose top", "dispose middle", "dispose bottom", "dispose kept"}));
    }

    void readWithoutListenerDisposesOnTheNextTurn() {
        test::ScopedFakeScheduler clock;
        ProviderContainer container;
        // A read builds the entire chain but leaves no subscription behind. The providers stay for
        // the rest of the turn and are removed when the scheduler next runs, here by advancing 0
        // ms.
        QCOMPARE(container.read(topProvider), 2);
        QVERIFY(container.exists(topProvider));
        clock.advance(0);
        QVERIFY(!container.exists(topProvider));
        QVERIFY(!container.exists(bottomProvider));
    }

    void rebuildDuringAPendingFutureDropsTheStaleAnswer() {
        test::ScopedFakeScheduler clock;
        ProviderContainer container;
        QList<AsyncValue<int>> seen;
        Subscription sub = container.listen(slowEchoProvider, [&](const AsyncValue<int>& v) { seen << v; });
        QVERIFY(container.read(slowEchoProvider).isLoading());
        clock.advance(100);
        QCOMPARE(container.read(slowEchoProvider).value(), 0);

        container.notifier(counterProvider).add(1);  // answers after 500 ms
        const AsyncValue<int> reloading = container.read(slowEchoProvider);
        QVERIFY(reloading.isRefreshing());
        QCOMPARE(reloading.value(), 0);  // keeps the earlier data while reloading
        // Timeline: the first answer came at 100, where the counter became 1 with its answer due
        // at 600. At 150 it becomes 2, due at 250. The later build thus answers first, and the
        // clock then runs to 1250, well past 600.
        clock.advance(50);
        container.notifier(counterProvider).add(1);  // 2 answers after 100 ms
        clock.advance(100);
        QCOMPARE(container.read(slowEchoProvider).value(), 2);
        clock.advance(1000);  // the superseded build's answer (1) arrives and is dropped
        const AsyncValue<int> last = container.read(slowEchoProvider);
        QCOMPARE(last.value(), 2);
        QVERIFY(!last.isLoading());
        QCOMPARE(seen.last().value(), 2);
        // Looks through each state that was heard, since a stale 1 shown for a moment would not be
        // seen in the last one. Loading states without data have no value to compare.
        for (const auto& v : seen) QVERIFY(!v.hasValue() || v.value() != 1);
    }

    // A build that is no longer wanted aborts its request instead of letting it run to the end.
    void refTokenAbortsTheBuildsRequest_data() {
        QTest::addColumn<bool>("dispose");
        QTest::newRow("rebuild") << false;
        QTest::newRow("dispose") << true;
    }
    void refTokenAbortsTheBuildsRequest() {
        QFETCH(bool, dispose);
        test::ScopedFakeScheduler clock;
        auto transport = std::make_shared<test::FakeTransport>();
        // Two answers wait for the same address: the first request takes the earlier one, a
        // rebuild's request the later. Each needs 500 ms, so the first is still under way when it
        // is given up at 100.
        transport->on("GET", "/api/note", test::FakeAnswer::data(Json{{"text", "first"}}).after(500));
        transport->on("GET", "/api/note", test::FakeAnswer::data(Json{{"text", "second"}}).after(500));
        ApiClient::Setup setup;
        setup.config = ApiConfig{QStringLiteral("http://api.test/vl")};
        setup.revision = [] { return 1; };
        setup.token = [] { return std::optional<QString>(); };
        setup.transport = transport;
        ProviderContainer container;
        // The override has to be in place before the first listen, because the note's build reads
        // the client straight away.
        container.overrideWithValue(noteClientProvider, std::make_shared<ApiClient>(std::move(setup)));

        Subscription sub = container.listen(noteProvider, [](const AsyncValue<QString>&) {});
        clock.advance(100);
        QCOMPARE(transport->pending(), 1);
        if (dispose) {
            sub.reset();
        } else {
            container.invalidate(noteProvider);
        }
        // Checked without moving the clock: the abort belongs to the dispose or invalidate call
        // itself and does not wait for the answer.
        QVERIFY(transport->requests().first().aborted);
        // A rebuild sent its second request at 100, so its answer is due at 600, which is where
        // the clock stands now. After a dispose there is no second request and just the aborted
        // one is on record.
        clock.advance(500);
        QCOMPARE(transport->pending(), 0);
        QCOMPARE(transport->requests().size(), dispose ? 1 : 2);
        if (!dispose) QCOMPARE(container.read(noteProvider).value(), QStringLiteral("second"));
    }

    void retryFollowsThePolicy_data() {
        QTest::addColumn<std::optional<int>>("status");
        QTest::addColumn<bool>("logicError");
        QTest::addColumn<QList<qint64>>("attemptsAt");
        // Times of the attempts, not the pauses: 300 after the first, 600 more make 900, 1200 more
        // make 2100.
        const QList<qint64> backOff{0, 300, 900, 2100};
        QTest::newRow("transport failure: 300, 600, 1200 ms, then given up")
            << std::optional<int>() << false << backOff;
        QTest::newRow("503 retried") << std::optional<int>(503) << false << backOff;
        QTest::newRow("404 never retried") << std::optional<int>(404) << false << QList<qint64>{0};
        QTest::newRow("409 stale session never retried") << std::optional<int>(409) << false << QList<qint64>{0};
        QTest::newRow("programming error never retried") << std::optional<int>() << true << QList<qint64>{0};
    }
    void retryFollowsThePolicy() {
        QFETCH(std::optional<int>, status);
        QFETCH(bool, logicError);
        QFETCH(QList<qint64>, attemptsAt);
        test::ScopedFakeScheduler clock;
        // The fake clock need not start at zero, so attempts are compared relative to this moment.
        const qint64 start = clock.nowMs();
        ProviderContainer container;
        container.setRetryPolicy(vlRetryPolicy);
        g_failure = {status, logicError};
        QList<bool> retryingShown;
        Subscription sub = container.listen(failingProvider, [&](const AsyncValue<int>& v) {
            if (v.isLoading() && v.hasError()) retryingShown << true;
        });
        // Far beyond the last expected attempt at 2100, so an extra retry would show up in the
        // list instead of falling after the end of the test.
        clock.advance(60'000);
        QList<qint64> relative;
        for (qint64 at : g_attempts) relative << at - start;
        QCOMPARE(relative, attemptsAt);
        const AsyncValue<int> state = container.read(failingProvider);
        QVERIFY(state.hasError());
        QVERIFY(!state.isLoading());
        // Four attempts make three reloads over an error; a failure that is not retried makes
        // none. The first load does not count, as it has no error yet.
        QCOMPARE(retryingShown.size(), attemptsAt.size() - 1);  // each retry reloads over the error
        QCOMPARE(clock.pendingCount(), 0);
    }

    void retryIsCancelledOnDisposeAndReplacedPerProvider() {
        test::ScopedFakeScheduler clock;
        ProviderContainer container;
        container.setRetryPolicy(vlRetryPolicy);
        {
            Subscription sub = container.listen(failingAutoProvider, [](const AsyncValue<int>&) {});
            // This builder throws without waiting, so the failure is known as soon as listen()
            // returns and the one task left on the clock is the pending retry.
            QCOMPARE(g_attempts.size(), 1);
            QCOMPARE(clock.pendingCount(), 1);  // the 300 ms back-off
        }
        // Ending the subscription disposes the provider, and its timer must go with it. Otherwise
        // a retry would build a provider that nobody wants any more.
        QCOMPARE(clock.pendingCount(), 0);
        clock.advance(10'000);
        QCOMPARE(g_attempts.size(), 1);

        g_attempts.clear();
        // The container still has its retry policy; noRetry() on the provider takes precedence, so
        // one attempt is all there is.
        Subscription sub = container.listen(failingOnceNoRetryProvider, [](const AsyncValue<int>&) {});
        clock.advance(10'000);
        QCOMPARE(g_attempts.size(), 1);
        QVERIFY(container.read(failingOnceNoRetryProvider).hasError());
    }

    void aRebuildCancelsTheBackOffAndStartsTheCountAgain() {
        test::ScopedFakeScheduler clock;
        const qint64 start = clock.nowMs();
        ProviderContainer container;
        container.setRetryPolicy(vlRetryPolicy);
        Subscription sub = container.listen(failingProvider, [](const AsyncValue<int>&) {});
        clock.advance(100);  // failed at 0; the first retry would come at 300
        container.invalidate(failingProvider);  // the page's retry button
        // Brings the clock to 450. The attempt at 100 fails and starts a new count, so the next
        // comes 300 later, at 400. A back-off left over would add one at 300, and a count carried
        // on would put the retry at 700.
        clock.advance(350);
        QList<qint64> relative;
        for (qint64 at : g_attempts) relative << at - start;
        QCOMPARE(relative, (QList<qint64>{0, 100, 400}));
    }

    void destroyingTheContainerWithWorkInFlight() {
        test::ScopedFakeScheduler clock;
        bool resumedAlive = true;
        {
            // Declared first, so the subscriptions outlive the container, as a widget's may.
            Subscription echo, all, failing, poller, top;
            ProviderContainer container;
            container.setRetryPolicy(vlRetryPolicy);
            // Four kinds of work are left hanging: two builds that wait on the clock, a retry
            // timer, and a controller's action with 1500 ms to go. The chain at the end adds
            // disposals whose order can be checked.
            echo = container.listen(slowEchoProvider, [](const AsyncValue<int>&) {});
            all = container.listen(profileOfProvider(QStringLiteral("all")), [](const AsyncValue<QString>&) {});
            failing = container.listen(failingAutoProvider, [](const AsyncValue<int>&) {});
            poller = container.listen(pollerProvider, [](const QString&) {});
            container.notifier(pollerProvider).poll(&resumedAlive);
            top = container.listen(topProvider, [](int) {});
        }
        QCOMPARE(journal().filter(QStringLiteral("dispose")),
                 (QStringList{"dispose top", "dispose middle", "dispose bottom"}));
        clock.advance(10'000);  // late answers and timers find nothing to touch
        // The poll wakes at 1500, after the container is gone, and writes its result here. That is
        // why the flag is declared outside the block: the coroutine still holds its address.
        QVERIFY(!resumedAlive);
        // One attempt and one fetch: neither the timer nor a late answer set a provider building
        // again.
        QCOMPARE(g_attempts.size(), 1);
        QCOMPARE(journal().count(QStringLiteral("fetch profile")), 1);
    }

    void aBuildsListenEndsWithThatBuild() {
        test::ScopedFakeScheduler clock;
        ProviderContainer container;
        int heard = 0;
        const auto echo = Provider<int>("echo", [&heard](Ref& ref) {
            ref.listen(counterProvider, [&heard](const std::optional<int>& previous, int) {
                // Without a previous value nothing has changed yet, so such a call is not counted.
                if (previous) ++heard;
            });
            return 0;
        });
        Subscription sub = container.listen(echo, [](int) {});
        // Each rebuild registers the listener anew. If the older ones were not removed, a single
        // step of the counter would be heard more than once.
        container.invalidate(echo);
        container.invalidate(echo);
        container.notifier(counterProvider).add(1);
        QCOMPARE(heard, 1);  // only the latest build's listener is still there
        sub.reset();
        clock.advance(0);
        container.notifier(counterProvider).add(1);
        QCOMPARE(heard, 2);  // a kept-alive provider keeps listening while unwatched
    }

    void familiesKeyByValue() {
        test::ScopedFakeScheduler clock;
        ProviderContainer container;
        // Three subscriptions but two members: this key and the equal one written out below share
        // a build, which the log confirms with a single "build daily/-".
        const SessionKey daily{QStringLiteral("daily"), std::nullopt};
        Subscription a = container.listen(labelProvider(daily), [](const QString&) {});
        Subscription b = container.listen(labelProvider(SessionKey{QStringLiteral("daily"), std::nullopt}),
                                          [](const QString&) {});
        Subscription c = container.listen(labelProvider({QStringLiteral("free"), QStringLiteral("hammer")}),
                                          [](const QString&) {});
        QCOMPARE(container.read(labelProvider(daily)), QStringLiteral("daily/-"));
        QCOMPARE(journal().filter(QStringLiteral("build")), (QStringList{"build daily/-", "build free/hammer"}));
        a.reset();
        QVERIFY(container.exists(labelProvider(daily)));  // b still listens to the same member
        b.reset();
        QVERIFY(!container.exists(labelProvider(daily)));
        QVERIFY(container.exists(labelProvider({QStringLiteral("free"), QStringLiteral("hammer")})));

        Subscription h1 = container.listen(hindsightProvider(QStringLiteral("s1")), [](const std::optional<int>&) {});
        Subscription h2 = container.listen(hindsightProvider(QStringLiteral("s2")), [](const std::optional<int>&) {});
        auto& first = container.notifier(hindsightProvider(QStringLiteral("s1")));
        QCOMPARE(first.sessionId(), QStringLiteral("s1"));
        // The two ids have separate notifiers and separate states: s1 goes to 4 and back to none
        // while s2 stays empty throughout.
        QCOMPARE(first.toggle(4), std::optional<int>(4));
        QCOMPARE(container.read(hindsightProvider(QStringLiteral("s2"))), std::nullopt);
        QCOMPARE(first.toggle(4), std::nullopt);
    }

    void invalidateRebuildsAndInvalidateSelfFromInside() {
        test::ScopedFakeScheduler clock;
        ProviderContainer container;
        Subscription sub = container.listen(profileProvider, [](const AsyncValue<QString>&) {});
        clock.advance(100);
        // The subscription makes this a refresh: the old profile stays readable while the fetch
        // runs again for 100 ms, which gives the second log entry.
        container.invalidate(profileProvider);
        QVERIFY(container.read(profileProvider).isRefreshing());
        clock.advance(100);
        QCOMPARE(journal().count(QStringLiteral("fetch profile")), 2);
        QCOMPARE(container.read(profileProvider).value(), QStringLiteral("profile"));

        // An unlistened auto-disposed provider that is invalidated simply goes.
        QCOMPARE(container.read(topProvider), 2);
        container.invalidate(topProvider);
        QVERIFY(!container.exists(topProvider));

        int builds = 0;
        const auto ticking = Provider<int>("ticking", [&builds](Ref& ref) {
            ++builds;
            // Only the first build sets a timer. Were each build to set one, the provider would
            // rebuild every 10 ms for as long as the clock moved.
            if (builds == 1) {
                TaskSlot* timer = new TaskSlot;
                timer->startAfter(10, [&ref] { ref.invalidateSelf(); });
                ref.onDispose([timer] { delete timer; });
            }
            return builds;
        });
        Subscription tick = container.listen(ticking, [](int) {});
        clock.advance(10);
        QCOMPARE(container.read(ticking), 2);
    }

    void overridesAndTheMissingOverrideMessage() {
        test::ScopedFakeScheduler clock;
        {
            ProviderContainer container;
            // Caught by hand because the text is compared too. The error starts in prefsProvider
            // and must come through the build of greetingProvider unchanged, naming the provider
            // that lacks its override.
            try {
                container.read(greetingProvider);
                QFAIL("read without the override must fail");
            } catch (const MissingOverrideError& e) {
                QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("prefsProvider 必须在 main() 里 override"));
            }
        }
        ProviderContainer container;
        container.overrideWithValue(prefsProvider, std::make_shared<QString>(QStringLiteral("prefs")));
        // The replacement finishes without waiting, so its value is there on the first read and
        // the clock is never advanced.
        container.overrideWith(profileProvider, [](Ref&) -> QCoro::Task<QString> { co_return QStringLiteral("fake"); });
        container.overrideFamily(labelProvider, [](Ref&, const SessionKey& key) { return "fake " + key.mode; });
        QCOMPARE(container.read(greetingProvider), QStringLiteral("hello prefs"));
        QCOMPARE(container.read(profileProvider).value(), QStringLiteral("fake"));
        QCOMPARE(container.read(labelProvider({QStringLiteral("x"), std::nullopt})), QStringLiteral("fake x"));
        // By now prefsProvider has an override and has been read through the greeting. Replacing
        // it at this stage is refused, since values already built from it would not match.
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 container.overrideWithValue(prefsProvider, std::make_shared<QString>()));
    }

    void notifierKnowsItWasDisposedDuringAWait() {
        test::ScopedFakeScheduler clock;
        ProviderContainer container;
        bool resumedAlive = true;
        {
            // The subscription ends at the brace while the poll still has its 1500 ms to wait, so
            // the provider is disposed in the middle of the action.
            Subscription sub = container.listen(pollerProvider, [](const QString&) {});
            container.notifier(pollerProvider).poll(&resumedAlive);
        }
        QVERIFY(!container.exists(pollerProvider));
        clock.advance(1500);
        QVERIFY(!resumedAlive);

        // The same action with the subscription held to the end. The flag is false from the first
        // half, so a true can only have been written by this second poll.
        Subscription sub = container.listen(pollerProvider, [](const QString&) {});
        container.notifier(pollerProvider).poll(&resumedAlive);
        clock.advance(1500);
        QVERIFY(resumedAlive);
        QCOMPARE(container.read(pollerProvider), QStringLiteral("polled"));
    }

    void asyncNotifierRebuildsOnTheSameObjectAndSetStateSupersedes() {
        test::ScopedFakeScheduler clock;
        ProviderContainer container;
        Subscription sub = container.listen(bookProvider, [](const AsyncValue<QStringList>&) {});
        // Kept as a pointer across rebuilds: build() runs again on the same notifier, so a page
        // may hold on to it. The address is compared again further down.
        Book* book = &container.notifier(bookProvider);
        clock.advance(200);
        QCOMPARE(container.read(bookProvider).value(), QStringList{"book 0"});
        container.notifier(counterProvider).add(1);
        QVERIFY(container.read(bookProvider).isRefreshing());
        book->setData({QStringLiteral("mine")});  // the pending build is superseded
        // Long enough for the superseded build to finish. It would have brought "book 1", which
        // must not overwrite the data set by hand.
        clock.advance(200);
        QCOMPARE(container.read(bookProvider).value(), QStringList{"mine"});
        QCOMPARE(&container.notifier(bookProvider), book);
        // Setting data does not cut the provider off from what it watches: the counter now reaches
        // 2, and the rebuild's "book 2" replaces "mine".
        container.notifier(counterProvider).add(1);
        clock.advance(200);
        QCOMPARE(container.read(bookProvider).value(), QStringList{"book 2"});
    }

    void watchFutureSharesAnotherProvidersAnswer() {
        test::ScopedFakeScheduler clock;
        ProviderContainer container;
        Subscription all = container.listen(profileOfProvider(QStringLiteral("all")), [](const AsyncValue<QString>&) {});
        Subscription other = container.listen(profileOfProvider(QStringLiteral("x")), [](const AsyncValue<QString>&) {});
        // Ready before the clock moves, because this member answers without waiting. The "all"
        // member must wait the 100 ms of the profile it shares.
        QCOMPARE(container.read(profileOfProvider(QStringLiteral("x"))).value(), QStringLiteral("profile of x"));
        QVERIFY(container.read(profileOfProvider(QStringLiteral("all"))).isLoading());
        clock.advance(100);
        QCOMPARE(container.read(profileOfProvider(QStringLiteral("all"))).value(), QStringLiteral("profile"));
        QCOMPARE(journal().count(QStringLiteral("fetch profile")), 1);
    }

    void diamondListenersNeverSeeAHalfUpdatedState() {
        test::ScopedFakeScheduler clock;
        ProviderContainer container;
        QList<int> sums;
        QList<bool> consistent;
        // Reads the source from inside the callback, so both the sum and the counter it was made
        // from must already be current when the listener runs.
        Subscription sub = container.listen(sumProvider, [&](int sum) {
            sums << sum;
            const int counter = container.read(counterProvider);
            consistent << (sum == (counter + 1) + counter * 10);
        });
        // A listener of the source reads the sum mid-change: it must already be the new one.
        Subscription early = container.listen(counterProvider, [&](int counter) {
            consistent << (container.read(sumProvider) == (counter + 1) + counter * 10);
        });
        container.notifier(counterProvider).add(1);
        container.notifier(counterProvider).add(1);
        // Counter 1 gives 2 + 10 = 12 and counter 2 gives 3 + 20 = 23. A sum built once for each
        // side that changed would log five builds instead of three and could pass on a value in
        // between.
        QCOMPARE(sums, (QList<int>{12, 23}));
        QVERIFY(!consistent.contains(false));
        QCOMPARE(journal().count(QStringLiteral("build sum")), 3);  // once per change, not per path
    }

    void reloadKeepsTheEarlierDataOrError_data() {
        QTest::addColumn<bool>("firstFails");
        QTest::addColumn<bool>("secondFails");
        QTest::newRow("data, then data") << false << false;
        QTest::newRow("data, then error keeps the data") << false << true;
        QTest::newRow("error, then data") << true << false;
        QTest::newRow("error, then error") << true << true;
    }
    void reloadKeepsTheEarlierDataOrError() {
        QFETCH(bool, firstFails);
        QFETCH(bool, secondFails);
        test::ScopedFakeScheduler clock;
        ProviderContainer container;
        // Read by the builder at the end of its 100 ms, so this decides the first answer and the
        // later assignment the second.
        g_failure.status = firstFails ? std::optional<int>(500) : std::nullopt;
        Subscription sub = container.listen(flakyProvider, [](const AsyncValue<int>&) {});
        const AsyncValue<int> first = container.read(flakyProvider);
        // Loading with nothing to show is not refreshing; after the invalidation below there is
        // earlier data or an earlier error, and the same reload counts as refreshing.
        QVERIFY(first.isLoading() && !first.isRefreshing());
        clock.advance(100);

        g_failure.status = secondFails ? std::optional<int>(500) : std::nullopt;
        container.invalidate(flakyProvider);
        const AsyncValue<int> reloading = container.read(flakyProvider);
        QVERIFY(reloading.isRefreshing());
        QCOMPARE(reloading.hasValue(), !firstFails);
        QCOMPARE(reloading.hasError(), firstFails);

        clock.advance(100);
        const AsyncValue<int> settled = container.read(flakyProvider);
        QVERIFY(!settled.isLoading());
        QCOMPARE(settled.hasError(), secondFails);
        // The value is missing only when neither read gave one. Data followed by an error leaves
        // both flags set, with the data beside the failure.
        QCOMPARE(settled.hasValue(), !(firstFails && secondFails));
        // The second call answers 2, so this also proves that the new answer replaced the earlier
        // 1.
        if (!secondFails) QCOMPARE(settled.value(), 2);
        if (secondFails && !firstFails) QCOMPARE(*settled.valueKeptAfterFailure(), 1);  // the earlier data beside the error
    }

    // The page's retry refreshes its wrapper; the wrapper's build passes the refresh on to the list
    // that failed, which would otherwise hand its failure straight back. A rebuild that only follows
    // the failure, or a refresh over a list that holds data, asks nothing.
    void aRetryReachesTheFailedListUnderAWrapper() {
        test::ScopedFakeScheduler clock;
        ProviderContainer container;
        g_failure.status = 503;
        Subscription page = container.listen(flakyViewProvider, [](const AsyncValue<int>&) {});
        clock.advance(100);
        QVERIFY(container.read(flakyViewProvider).hasError());
        QCOMPARE(g_attempts.size(), 1);

        // From here a new fetch would succeed, so an error that remains could only be the old one
        // handed on.
        g_failure.status.reset();
        // Only the wrapper is invalidated. The second attempt below shows that the refresh went
        // through to the list, whose answer is then 2.
        container.invalidate(flakyViewProvider);
        clock.advance(100);
        QCOMPARE(g_attempts.size(), 2);
        QCOMPARE(container.read(flakyViewProvider).value(), 2);

        // The list holds data now, so refreshing the wrapper takes that answer as it is: still two
        // attempts and still the value 2.
        container.invalidate(flakyViewProvider);
        clock.advance(100);
        QCOMPARE(g_attempts.size(), 2);
        QCOMPARE(container.read(flakyViewProvider).value(), 2);
    }

    void aNewIdentityStartsOverWhereARefreshKeeps_data() {
        QTest::addColumn<Route>("route");
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("newReadFails");
        const QList<QPair<const char*, Change>> changes{
            {"refresh", Change::refresh}, {"another input", Change::anotherInput}, {"new identity", Change::identity}};
        for (const auto& [routeName, route] : kRoutes)
            for (const auto& [changeName, change] : changes)
                for (const bool fails : {false, true})
                    QTest::addRow("%s, %s, %s", routeName, changeName, fails ? "read fails" : "read lands")
                        << route << change << fails;
    }
    // A refresh, or a change of another input, keeps the earlier data while the new read runs and
    // beside its failure; a change of who is signed in keeps nothing of the previous identity: the
    // provider goes back to loading, and to a bare error when the new read fails. Every state the
    // page hears of is checked, not only the last one.
    void aNewIdentityStartsOverWhereARefreshKeeps() {
        QFETCH(Route, route);
        QFETCH(Change, change);
        QFETCH(bool, newReadFails);
        test::ScopedFakeScheduler clock;
        ProviderContainer container;
        const FutureProvider<QString>& records = recordsBy(route);
        QList<AsyncValue<QString>> heard;
        Subscription page = container.listen(records, [&](const AsyncValue<QString>& v) { heard << v; });
        clock.advance(100);
        QCOMPARE(container.read(records).value(), QStringLiteral("records of u1"));

        // Drops the states of the first load, so that the checks below apply to what came after
        // the change.
        heard.clear();
        g_failure.status = newReadFails ? std::optional<int>(503) : std::nullopt;
        switch (change) {
            case Change::refresh:
                // The wrapper has no case of its own: invalidating the records beneath it is
                // enough, and it must follow them. Records read by name are a separate provider
                // with their own fetch.
                container.invalidate(route == Route::throughAPlainProvider ? recordsByNameProvider : recordsProvider);
                break;
            case Change::anotherInput: container.notifier(counterProvider).add(1); break;
            case Change::identity: container.notifier(whoProvider).become(2); break;
        }
        const AsyncValue<QString> reading = container.read(records);
        QVERIFY(reading.isLoading());
        clock.advance(100);
        const AsyncValue<QString> answered = container.read(records);
        QVERIFY(!answered.isLoading());
        QCOMPARE(answered.hasError(), newReadFails);

        const bool kept = change != Change::identity;
        // The clock has not moved since the change, so this is the state in which the page waits:
        // old data for a refresh or another input, nothing for a new identity.
        QCOMPARE(reading.hasValue(), kept);
        if (!newReadFails) {
            // After a refresh or another input the text is the same "records of u1" as before,
            // read again; a new identity brings that of u2.
            QCOMPARE(answered.value(), kept ? QStringLiteral("records of u1") : QStringLiteral("records of u2"));
        } else {
            QCOMPARE(answered.hasValue(), kept);
        }
        QVERIFY(!heard.isEmpty());
        for (const AsyncValue<QString>& v : heard)
            QCOMPARE(v.valueKeptAfterFailure() && *v.valueKeptAfterFailure() == QStringLiteral("records of u1"), kept);

        // A retry after the new identity's read failed shows that failure with the retry running.
        if (!kept && newReadFails) {
            // Both sources are invalidated so that the same lines serve each route, the wrapper
            // included. The failure setting is still in force, so the retry fails as well.
            container.invalidate(recordsProvider);
            container.invalidate(recordsByNameProvider);
            const AsyncValue<QString> retrying = container.read(records);
            QVERIFY(retrying.isRefreshing() && retrying.hasError() && !retrying.hasValue());
            clock.advance(100);  // the retry ends, rather than wait past the test
        }
    }

    void aPageAwayOverANewIdentityFindsNothingOfTheOneBefore_data() {
        QTest::addColumn<Route>("route");
        QTest::addColumn<bool>("sameTurn");
        QTest::addColumn<bool>("newReadFails");
        for (const auto& [routeName, route] : kRoutes)
            for (const bool sameTurn : {false, true})
                for (const bool fails : {false, true})
                    QTest::addRow("%s, back %s, %s", routeName, sameTurn ? "in the change's turn" : "later", fails ? "read fails" : "read lands")
                        << route << sameTurn << fails;
    }
    // Nobody listens while who is signed in changes (the page is away, behind the sign-in, and its
    // records were read again meanwhile): the page that comes back, later or in the very turn of
    // the change, hears nothing of the previous identity, however the records reach it.
    void aPageAwayOverANewIdentityFindsNothingOfTheOneBefore() {
        QFETCH(Route, route);
        QFETCH(bool, sameTurn);
        QFETCH(bool, newReadFails);
        test::ScopedFakeScheduler clock;
        ProviderContainer container;
        const FutureProvider<QString>& records = recordsBy(route);
        // Held through a pointer so that the page can leave and a new one take its place. The
        // providers have no autoDispose(), so their records stay in the container while nobody
        // listens.
        auto page = std::make_unique<Subscription>(container.listen(records, [](const AsyncValue<QString>&) {}));
        clock.advance(100);
        QCOMPARE(container.read(records).value(), QStringLiteral("records of u1"));
        page.reset();
        container.invalidate(recordsProvider);
        clock.advance(100);

        g_failure.status = newReadFails ? std::optional<int>(503) : std::nullopt;
        QList<AsyncValue<QString>> heard;
        const auto comeBack = [&] {
            // Calls back immediately, so the state found at the moment of return is recorded too;
            // data of the previous identity would most likely appear there.
            page = std::make_unique<Subscription>(container.listen(records, [&](const AsyncValue<QString>& v) { heard << v; }, true));
        };
        {
            // Holds the change open until the block ends. In the same-turn rows the page
            // subscribes inside it, when the identity has changed but the turn is not yet over.
            ProviderBatch turn(container);
            container.notifier(whoProvider).become(2);
            if (sameTurn) comeBack();
        }
        clock.advance(100);
        if (!sameTurn) comeBack();
        // A read that starts only when the page comes back needs its own 100 ms; in the same-turn
        // rows this is just extra time.
        clock.advance(100);
        heard << container.read(records);
        for (const AsyncValue<QString>& v : heard) QVERIFY(!v.valueKeptAfterFailure() || *v.valueKeptAfterFailure() != QStringLiteral("records of u1"));
        QCOMPARE(heard.last().hasError(), newReadFails);
        if (!newReadFails) QCOMPARE(heard.last().value(), QStringLiteral("records of u2"));
    }

    void aViewOpenedAfterAFailureAsksAgain_data() {
        QTest::addColumn<Opening>("opening");
        QTest::addColumn<bool>("asks");
        QTest::newRow("the page opened again") << Opening::afterTheFirstWent << true;
        QTest::newRow("another page on the list itself") << Opening::straightToTheList << true;
        QTest::newRow("a second view beside one that shows the failure") << Opening::besideTheFirst << false;
        QTest::newRow("a view built while a change is told") << Opening::whileAChangeIsTold << false;
    }
    // A program-long list that failed keeps its failure; a view that comes later asks again,
    // unless the failure is on screen already (its retry is the way then) or the view is built for
    // a change being told, which could be that very failure.
    void aViewOpenedAfterAFailureAsksAgain() {
        QFETCH(Opening, opening);
        QFETCH(bool, asks);
        test::ScopedFakeScheduler clock;
        ProviderContainer container;
        g_failure.status = 503;
        auto first = std::make_unique<Subscription>(
            container.listen(flakyViewProvider, [](const AsyncValue<int>&) {}));
        clock.advance(100);
        QVERIFY(container.read(flakyViewProvider).hasError());
        // A new fetch would now succeed, so having a value at the end means that the list was
        // asked again.
        g_failure.status.reset();

        // The first view goes where the failure should be off the screen. For the list itself it
        // stays, because that case puts the second view on the provider under the wrapper.
        if (opening != Opening::besideTheFirst && opening != Opening::straightToTheList) first.reset();
        Subscription second;
        Subscription teller;
        switch (opening) {
            case Opening::afterTheFirstWent:
            case Opening::besideTheFirst:
                second = container.listen(flakyViewProvider, [](const AsyncValue<int>&) {});
                break;
            case Opening::straightToTheList:
                second = container.listen(flakyProvider, [](const AsyncValue<int>&) {});
                break;
            case Opening::whileAChangeIsTold:
                // The second view is created inside a callback, while the container is still
                // telling listeners about the counter. It is declared outside, so it lives on when
                // the callback returns.
                teller = container.listen(counterProvider, [&](int) {
                    second = container.listen(flakyViewProvider, [](const AsyncValue<int>&) {});
                });
                container.notifier(counterProvider).add(1);
                break;
        }
        clock.advance(100);
        // Two attempts and a value when the list was asked again; otherwise the one failed attempt
        // and its error remain.
        QCOMPARE(g_attempts.size(), asks ? 2 : 1);
        QCOMPARE(container.read(flakyViewProvider).hasValue(), asks);
    }

    // A view leaving the window ends what it subscribed to while it was built and from its callbacks
    // since, before the next identity's reads start: its providers are disposed, not read again
    // as the new identity. What others subscribed to stays.
    void aViewsSubscriptionsEndWithTheView() {
        test::ScopedFakeScheduler clock;
        ProviderContainer container;
        Subscription view, fromItsCallback, others;
        {
            // Subscriptions made while this object exists belong to owner 7, the number later
            // given to dropListenersOf(). The one made in the callback below comes after the block
            // has ended and still has to count as the view's.
            const ListenerOwnerScope owned(container, 7);
            view = container.listen(counterProvider, [&](int) {
                fromItsCallback = container.listen(gameRecordsProvider(QStringLiteral("g1")), [](const AsyncValue<QString>&) {});
            });
        }
        others = container.listen(gameRecordsProvider(QStringLiteral("g2")), [](const AsyncValue<QString>&) {});
        // Runs the view's callback, which subscribes to g1. The first fetches are then cleared
        // from the log, so only those caused by the new identity remain to be seen.
        container.notifier(counterProvider).add(1);
        clock.advance(100);
        journal().clear();
        {
            // Puts both steps into one change: the identity is new, but the view's subscriptions
            // are dropped before the batch ends. By the time reads start again g1 has no listener
            // left.
            const ProviderBatch change(container);
            container.notifier(whoProvider).become(2);
            container.dropListenersOf(7);
        }
        clock.advance(100);
        QCOMPARE(journal().filter(QStringLiteral("fetch")), QStringList{QStringLiteral("fetch g2 as u2")});
        QVERIFY(!container.exists(gameRecordsProvider(QStringLiteral("g1"))));
        // The subscription objects outlive their registration: they still exist here, but no
        // longer stand for anything in the container.
        QVERIFY(!view.active());
        QVERIFY(!fromItsCallback.active());
        QVERIFY(others.active());
    }

    void listenersMayChangeStateOrUnsubscribeWhileBeingTold() {
        test::ScopedFakeScheduler clock;
        ProviderContainer container;
        // The chart body clears the request it acts on; a page closes when it hears of a change.
        QList<int> opened;
        Subscription body = container.listen(requestProvider, [&](const std::optional<int>& row) {
            // Clearing the request is itself a change and comes back to this listener with no row.
            // Returning here stops it from clearing and opening again.
            if (!row) return;
            container.notifier(requestProvider).clear();
            // Read after clear(), so the value being told must hold on to its row even though the
            // provider's state is already empty.
            opened << *row;
        });
        auto page = std::make_unique<Subscription>();
        *page = container.listen(requestProvider, [&](const std::optional<int>&) { page.reset(); });
        container.notifier(requestProvider).ask(7);
        // Clearing had put the state back to none, so this is a change again and the body hears
        // it. The page ended its own subscription during the first round.
        container.notifier(requestProvider).ask(9);
        QCOMPARE(opened, (QList<int>{7, 9}));
        QCOMPARE(container.read(requestProvider), std::nullopt);
        QVERIFY(!page);
    }

    void aCycleFailsTheBuildInsteadOfHanging() {
        test::ScopedFakeScheduler clock;
        ProviderContainer container;
        // The first builder refers to a provider that does not exist yet, so it goes through this
        // pointer, filled in once the second one is made. It is followed only when a build runs.
        static Provider<int>* other = nullptr;
        const auto first = Provider<int>("first", [](Ref& ref) { return ref.watch(*other); });
        const auto second = Provider<int>("second", [&first](Ref& ref) { return ref.watch(first); });
        other = const_cast<Provider<int>*>(&second);
        // The read builds first, which watches second, which watches first while that is still
        // being built. This must surface as an exception instead of endless recursion.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, container.read(first));
        // The pointer is static and outlives the test, while the provider it names is a local.
        other = nullptr;
    }

    void appContainerScope() {
        ProviderContainer outer;
        AppContainerScope scope(outer);
        {
            ProviderContainer inner;
            // Declared after its container, so it ends first and puts the outer one back before
            // the inner container is destroyed.
            AppContainerScope nested(inner);
            QCOMPARE(&appContainer(), &inner);
        }
        QCOMPARE(&appContainer(), &outer);
    }
};

QTEST_GUILESS_MAIN(ProviderRuntimeTest)
#include "test_provider_runtime.moc"
