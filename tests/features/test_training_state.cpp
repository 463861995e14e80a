// The shared training state: which catalogue answers refetch on which sign-in change, what a guest
// gets without asking, the daily question that is never retried, the order size in the
// preferences, the sessions revision and the small holders of the review.

#include <QtTest>
#include <cmath>
#include <functional>

#include "core/auth/auth_controller.h"
#include "core/network/api_client.h"
#include "core/storage/storage_providers.h"
#include "features/training/data/train_repository.h"
#include "features/training/state/train_providers.h"
#include "support/fake_scheduler.h"
#include "support/fake_transport.h"
#include "support/task_probe.h"
#include "support/temp_prefs.h"
#include "support/scripted_client.h"

using namespace vl;
using namespace vl::test;

namespace {

// Drives the training providers through a real repository over a fake transport, and checks how
// many requests a change causes and what state it leaves. init gives each test its own clock,
// container, transport and preferences file. A test then changes the sign-in state, bumps a
// revision or calls a setter, and settles the clock so that queued work has run before it counts
// or reads. Request counts are running totals within one test, so the order of its steps matters.
// Two tables pair a provider with its path and feed the data-driven tests by row index.
Json js(const char* text) { return parseJson(QByteArray(text)); }



// A catalogue provider and the request it sends.
struct Fetched {
    const char* name;
    const char* path;
    // Starts the request without waiting for it; the caller has to settle the clock before
    // counting.
    std::function<void(ProviderContainer&)> fetch;
};

// Hides the differing provider types behind one signature so that they fit in one table. The
// provider is captured by value because the function outlives this call, and the probe is dropped
// since only the request count matters here.
template <class P>
std::function<void(ProviderContainer&)> fetchOf(P provider) {
    return [provider](ProviderContainer& c) { probe(c.future(provider)); };
}

const QList<Fetched>& signInFiltered() {
    // Built on first use and kept, so the data function and the test index the same rows. The path
    // must match the argument bound in its row, as s1 does in the examples row.
    static const QList<Fetched> table = {
        {"active pointer", "/api/train/active-session", fetchOf(activePointerProvider)},
        {"modes", "/api/train/modes", fetchOf(trainModesProvider)},
        {"goals", "/api/train/goals", fetchOf(trainGoalsProvider)},
        {"patterns", "/api/train/patterns", fetchOf(trainPatternsProvider)},
        {"profile", "/api/train/profile", fetchOf(trainProfileProvider)},
        {"notes", "/api/train/notes", fetchOf(trainNotesProvider)},
        {"report", "/api/train/report", fetchOf(trainReportProvider)},
        {"reasons", "/api/train/reasons", fetchOf(reasonsProvider(true))},
        {"examples", "/api/train/strategies/s1/examples", fetchOf(strategyExamplesProvider(QStringLiteral("s1")))},
    };
    return table;
}

// Providers that follow every change of the sign-in state and ask nothing of a guest.
const QList<Fetched>& wholeSignIn() {
    // The standing goal is read from the settings path but written to a longer one below it, so a
    // write never adds to this count.
    static const QList<Fetched> table = {
        {"strategy book", "/api/train/strategies", fetchOf(strategyBookProvider)},
        {"focus", "/api/train/focus", fetchOf(focusProvider)},
        {"standing goal", "/api/train/settings", fetchOf(standingGoalProvider)},
    };
    return table;
}

}  // namespace

// QtTest calls init and cleanup around each data row as well as each plain test, so no count,
// stored value or sign-in state carries over from one row to the next.
class TrainingState : public QObject {
    Q_OBJECT

    std::unique_ptr<ScopedFakeScheduler> _clock;
    std::unique_ptr<ProviderContainer> _container;
    std::shared_ptr<FakeTransport> _transport;
    std::unique_ptr<TempPrefs> _prefsFile;

    // The unchecked cast holds only because init overrides the controller with a SignedInAuth;
    // drop that override and this is undefined behaviour.
    SignedInAuth& auth() { return static_cast<SignedInAuth&>(_container->notifier(authControllerProvider)); }
    // Replaces the whole state: leaving out the message clears an earlier one rather than keeping
    // it.
    void changeAuth(AuthStatus status, int revision, std::optional<QString> message = std::nullopt) {
        auth().set({status, std::move(message), revision});
    }
    // Runs what is due now without moving time on, so a delayed retry would not show up here; the
    // daily question test advances the clock itself for that.
    void settle() { _clock->advance(0); }
    // Counts GETs only, so the PUT of an action is never mistaken for a refetch.
    int count(const char* path) { return _transport->count("GET", QString::fromLatin1(path)); }

private slots:
    void init() {
        _clock = std::make_unique<ScopedFakeScheduler>();
        _container = std::make_unique<ProviderContainer>();
        _transport = std::make_shared<FakeTransport>();
        _prefsFile = std::make_unique<TempPrefs>();
        // The repository is real and only its transport is fake, so paths and decoding are tested
        // too.
        _container->overrideWithValue(trainRepositoryProvider, std::make_shared<TrainRepository>(testApiClient(_transport)));
        _container->overrideWith(authControllerProvider, [] { return std::make_shared<SignedInAuth>(); });
        _container->overrideWithValue(prefsProvider, _prefsFile->open());
    }
    void cleanup() {
        // The container goes first because its overrides hold the repository and preferences made
        // from the members released after it.
        _container.reset();
        _transport.reset();
        _clock.reset();
        _prefsFile.reset();
    }

    void signInFilterRefetches_data() {
        QTest::addColumn<int>("row");
        for (int i = 0; i < signInFiltered().size(); ++i) QTest::newRow(signInFiltered()[i].name) << i;
    }
    // A new message alone is no new identity; a new revision, signing out and signing in are.
    void signInFilterRefetches() {
        QFETCH(int, row);
        const Fetched& f = signInFiltered()[row];
        // Asks again and returns the total so far. Nothing listens in this test, so a changed
        // provider is asked explicitly; an answer still valid adds nothing.
        auto fetchNow = [&] {
            f.fetch(*_container);
            settle();
            return count(f.path);
        };
        QCOMPARE(fetchNow(), 1);
        changeAuth(AuthStatus::authenticated, 1, QStringLiteral("提示"));
        QCOMPARE(fetchNow(), 1);
        changeAuth(AuthStatus::authenticated, 2);
        QCOMPARE(fetchNow(), 2);
        // The revision stays at 2, so the status alone causes this fetch. Unlike the providers in
        // the other table, these still send a request for a guest.
        changeAuth(AuthStatus::unauthenticated, 2);
        QCOMPARE(fetchNow(), 3);
        // The same identity as two steps earlier, yet it fetches again: the answer from before
        // signing out is not reused.
        changeAuth(AuthStatus::authenticated, 2);
        QCOMPARE(fetchNow(), 4);
    }

    void guestsAreNotAsked_data() {
        QTest::addColumn<int>("row");
        for (int i = 0; i < wholeSignIn().size(); ++i) QTest::newRow(wholeSignIn()[i].name) << i;
    }
    // These follow every change of the sign-in state, the message too; a guest gets the empty
    // answer without a request, whether signed out or still unknown.
    void guestsAreNotAsked() {
        QFETCH(int, row);
        const Fetched& f = wholeSignIn()[row];
        f.fetch(*_container);
        settle();
        QCOMPARE(count(f.path), 1);
        // The same change that leaves the other table at 1 brings this one to 2.
        changeAuth(AuthStatus::authenticated, 1, QStringLiteral("提示"));
        f.fetch(*_container);
        settle();
        QCOMPARE(count(f.path), 2);
        changeAuth(AuthStatus::unauthenticated, 1);
        f.fetch(*_container);
        settle();
        changeAuth(AuthStatus::unknown, 1);
        f.fetch(*_container);
        settle();
        // One check covers both guest states, since a request from either would have made it 3.
        QCOMPARE(count(f.path), 2);
    }

    void guestAnswersAreEmpty() {
        // Signs out before any future is taken, so no provider starts out with a signed-in user.
        changeAuth(AuthStatus::unauthenticated, 1);
        auto book = probe(_container->future(strategyBookProvider));
        auto focus = probe(_container->future(focusProvider));
        auto goal = probe(_container->future(standingGoalProvider));
        settle();
        QVERIFY(book->value && book->value->items.isEmpty() && !book->value->strategyMinN);
        // The outer value says the future completed; the inner one, being empty, is the answer
        // itself.
        QVERIFY(focus->value && !focus->value->has_value());
        QVERIFY(goal->value && !goal->value->id && !goal->value->record && !goal->value->title);
        // Looks at every path, not just the three expected ones.
        QCOMPARE(_transport->requests().size(), 0);
    }

    void profileOfAllSharesTheProfile() {
        _transport->on("GET", "/api/train/profile", FakeAnswer::data(js(R"({})")));
        auto sub = _container->listen(trainProfileOfProvider(QStringLiteral("all")), [](const auto&) {});
        probe(_container->future(trainProfileProvider));
        settle();
        // Both the plain profile and the one for "all" were asked for, and a single request served
        // them.
        QCOMPARE(_transport->requests().size(), 1);
        QVERIFY(_container->read(trainProfileOfProvider(QStringLiteral("all"))).hasValue());
        probe(_container->future(trainProfileOfProvider(QStringLiteral("etf"))));
        settle();
        QCOMPARE(_transport->requests().size(), 2);
        QCOMPARE(_transport->requests().last().url.query(), QStringLiteral("family=etf"));
    }

    // A failure stays until something watched changes: no retry, no made-up question.
    void dailyQuestionIsNeverRetried() {
        // Two answers for one path, used in turn: the first request fails, the second succeeds
        // with an empty mode.
        _transport->on("GET", "/api/train/daily", FakeAnswer::json(500, Json{{"detail", "忙"}}));
        _transport->on("GET", "/api/train/daily", FakeAnswer::data(js(R"({"mode": ""})")));
        auto sub = _container->listen(dailyQuestionProvider, [](const auto&) {});
        settle();
        // Ten minutes of fake time, so that a retry timer due within them would fire and raise the
        // count.
        _clock->advance(10 * 60 * 1000);
        QCOMPARE(count("/api/train/daily"), 1);
        const auto failed = _container->read(dailyQuestionProvider);
        QVERIFY(failed.hasError() && !failed.hasValue());

        _container->notifier(sessionsRevisionProvider).bump();
        settle();
        QCOMPARE(count("/api/train/daily"), 2);
        const auto none = _container->read(dailyQuestionProvider);
        // An empty mode is a successful answer holding no question, which differs from the error
        // above.
        QVERIFY(none.hasValue() && !none.value().has_value());

        changeAuth(AuthStatus::authenticated, 1, QStringLiteral("提示"));  // a message alone
        settle();
        QCOMPARE(count("/api/train/daily"), 2);
        changeAuth(AuthStatus::authenticated, 5);  // another account: its own rank and streak
        settle();
        QCOMPARE(count("/api/train/daily"), 3);
        changeAuth(AuthStatus::unauthenticated, 5);
        settle();
        QCOMPARE(count("/api/train/daily"), 4);
    }

    void sessionsRevisionRefetchesThePointer() {
        auto sub = _container->listen(activePointerProvider, [](const auto&) {});
        settle();
        QCOMPARE(_container->notifier(sessionsRevisionProvider).bump(), 1);
        QCOMPARE(_container->notifier(sessionsRevisionProvider).bump(), 2);
        settle();
        QCOMPARE(_container->read(sessionsRevisionProvider), 2);
        // One request from listening plus one for each bump: the two bumps are not merged,
        // although the clock settles only once after them.
        QCOMPARE(count("/api/train/active-session"), 3);
        // a failed pointer call reads as none
        QVERIFY(_container->read(activePointerProvider).hasValue());
    }

    // Reading accepts values above 0 up to and including 1 and turns the rest into 0.5. It applies
    // no floor: 0.01 is read as it stands, though the setter would raise it to 0.05.
    void storedOrderPct_data() {
        QTest::addColumn<std::optional<double>>("stored");
        QTest::addColumn<double>("read");
        QTest::newRow("absent") << std::optional<double>() << 0.5;
        QTest::newRow("zero") << std::optional<double>(0.0) << 0.5;
        QTest::newRow("negative") << std::optional<double>(-0.3) << 0.5;
        QTest::newRow("above one") << std::optional<double>(1.2) << 0.5;
        QTest::newRow("one") << std::optional<double>(1.0) << 1.0;
        QTest::newRow("small") << std::optional<double>(0.01) << 0.01;
    }
    void storedOrderPct() {
        QFETCH(std::optional<double>, stored);
        QFETCH(double, read);
        // The absent row writes nothing, so the key really is missing.
        if (stored) QCoro::waitFor(_prefsFile->open()->setDouble(QStringLiteral("vl.order_pct"), *stored));
        // init opened its preferences before the write above, so the provider is given a handle
        // opened after it.
        _container->overrideWithValue(prefsProvider, _prefsFile->open());
        QCOMPARE(_container->read(orderPctProvider), read);
    }

    // Finite input is clamped to 0.05 through 1, so 3.0 becomes 1.0. Infinity is not clamped to 1
    // but treated like NaN, leaving the default 0.5.
    void setOrderPct_data() {
        QTest::addColumn<double>("given");
        QTest::addColumn<double>("kept");
        QTest::newRow("below the floor") << 0.01 << 0.05;
        QTest::newRow("above one") << 3.0 << 1.0;
        QTest::newRow("inside") << 0.25 << 0.25;
        QTest::newRow("not a number") << std::nan("") << 0.5;
        QTest::newRow("infinite") << HUGE_VAL << 0.5;
    }
    void setOrderPct() {
        QFETCH(double, given);
        QFETCH(double, kept);
        auto done = probe(_container->notifier(orderPctProvider).set(given));
        settle();
        QVERIFY(done->done && !done->error);
        QCOMPARE(_container->read(orderPctProvider), kept);
        const std::optional<double> stored = _prefsFile->open()->getDouble(QStringLiteral("vl.order_pct"));
        QCOMPARE(stored.value_or(0.5), kept);
        // Rejected input must write nothing. The check takes a kept 0.5 to mean rejected, so a new
        // row that validly sets 0.5 would fail here.
        QCOMPARE(stored.has_value(), kept != 0.5);
    }

    void reasonPickTogglesAndClears() {
        auto& picks = _container->notifier(reasonPickProvider);
        const TrainReason open{QStringLiteral("r1"), QStringLiteral("突破"), QString(), ReasonSide::open};
        // A reason on the open side fills openId, and toggle returns the same picks that the
        // provider then shows.
        QCOMPARE(picks.toggle(open).openId, std::optional<QString>(QStringLiteral("r1")));
        QCOMPARE(_container->read(reasonPickProvider).openId, std::optional<QString>(QStringLiteral("r1")));
        picks.clear();
        QVERIFY(_container->read(reasonPickProvider).isEmpty());
    }

    void hindsightAndGapToggle() {
        const QString id = QStringLiteral("s1");
        auto keepHindsight = _container->listen(hindsightProvider(id), [](const auto&) {});
        auto& hindsight = _container->notifier(hindsightProvider(id));
        QCOMPARE(hindsight.toggle(7), std::optional<int>(7));
        // Another number replaces the current one; only repeating the current number, as on the
        // next line, clears it.
        QCOMPARE(hindsight.toggle(9), std::optional<int>(9));
        QCOMPARE(hindsight.toggle(9), std::optional<int>());
        QCOMPARE(_container->read(hindsightProvider(QStringLiteral("s2"))), std::optional<int>());

        auto keepGap = _container->listen(focusedGapProvider(id), [](const auto&) {});
        auto& gap = _container->notifier(focusedGapProvider(id));
        const ReviewGap a = ReviewGap::fromJson(js(R"({"from_i": 3, "to_i": 8, "bars": 5})"));
        QVERIFY(gap.toggle(a).has_value());
        // Parsed anew from the same JSON, so the gap has to be recognised by its content, not as
        // the same object, to be switched off.
        QVERIFY(!gap.toggle(ReviewGap::fromJson(js(R"({"from_i": 3, "to_i": 8, "bars": 5})"))).has_value());
    }

    void reasonsOrEmptyOfEveryState() {
        QVERIFY(reasonsOrEmpty(AsyncValue<QList<TrainReason>>::loading()).isEmpty());
        QVERIFY(reasonsOrEmpty(AsyncValue<QList<TrainReason>>::error(std::make_exception_ptr(std::runtime_error("x")))).isEmpty());
        // A default-built reason still counts: data passes through unfiltered.
        QCOMPARE(reasonsOrEmpty(AsyncValue<QList<TrainReason>>::data({TrainReason{}})).size(), 1);
    }

    // Only a successful write refetches what it changed.
    void actionsRefetchAfterSuccess() {
        _transport->on("PUT", "/api/train/sessions/s1/pin", FakeAnswer::data(js(R"({"session_id": "s1", "note": "慢"})")));
        _transport->on("PUT", "/api/train/settings/standing-goal", FakeAnswer::json(500, Json{{"detail", "忙"}}));
        // Both providers are listened to, so each has fetched once before the actions run and a
        // refetch shows without asking again.
        auto focus = _container->listen(focusProvider, [](const auto&) {});
        auto goal = _container->listen(standingGoalProvider, [](const auto&) {});
        settle();
        auto pinned = probe(_container->read(focusActionsProvider)->pin(QStringLiteral("s1")));
        settle();
        QCOMPARE(pinned->value->note, QStringLiteral("慢"));
        QCOMPARE(count("/api/train/focus"), 2);
        auto set = probe(_container->read(standingGoalActionsProvider)->set(QStringLiteral("g")));
        settle();
        QVERIFY(set->failed());
        // Still the first fetch: the failed write left the goal alone, while the successful pin
        // took the focus from 1 to 2.
        QCOMPARE(count("/api/train/settings"), 1);
    }
};

// Runs on a core application, with no display needed. The moc include after it is required because
// the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TrainingState)
#include "test_training_state.moc"
