// Every TrainRepository operation against a table of the request it must send: method, encoded
// path, query in order and body with its key order. Answers are irrelevant here (the fake transport
// answers 404 to everything), so only the recorded requests are compared.

#include "core/network/api_client.h"
#include "features/training/data/train_repository.h"
#include "support/fake_scheduler.h"
#include "support/fake_transport.h"
#include "support/task_probe.h"

#include <QtTest>
#include <functional>

using namespace vl;
using namespace vl::test;

namespace {

// Lets calls with different result types share the one void signature of Case::call. Handing the
// task to a probe also keeps the failure caused by the 404 answer inside the probe, so it does not
// surface in the test. The probe is dropped at once because the outcome is not looked at; the
// request recorded by the transport is all that counts.
template <class T>
void start(QCoro::Task<T> task) {
    probe(std::move(task));
}

// Sets four of the filters and leaves the rest at their defaults. The expected bodies list exactly
// year_from, exclude_st, hold and hold_pnl, so a default filter that found its way into the
// request would fail the comparison. Setting another field here means extending both the full
// createSession case and the createRedrawSession case, in the position where the repository writes
// it.
TrainFilters someFilters() {
    TrainFilters f;
    f.yearFrom = 2015;
    f.excludeSt = true;
    f.hold = true;
    f.holdPnl = QStringLiteral("loss");
    return f;
}

// Builds a spec by reading JSON, so the two strategy cases check the way in and the way out
// together. Two things differ from a plain copy of the text: stop_pct is given as 5 and expected
// back as 5.0, and the nulls of take_pct and year_to must be sent as nulls. That is unlike the
// filters of a session, where an unset field is left out of the body.
StrategySpec someSpec() {
    return StrategySpec::fromJson(parseJson(R"({"mode": "blind_a", "side": "long",
        "entry": {"kind": "pattern", "id": "vol_break"}, "exit": {"kind": "rule", "rule": "hold", "params": {"hold_bars": 10}},
        "risk": {"stop_pct": 5, "take_pct": null, "max_hold_bars": 10, "max_opens": 1}, "era": {"year_from": 2015, "year_to": null}})"));
}

// One operation and the request it must cause. The rows are filled by position, and four of the
// fields share the type const char*, so swapping two of them compiles without complaint and shows
// up only as a failing comparison.
struct Case {
    const char* name;
    // Receives a fresh repository for its row and must start exactly one operation, since the test
    // accepts exactly one request.
    std::function<void(TrainRepository&)> call;
    const char* method;
    // Held in encoded form, because ids are escaped as a single segment: a/../b?c#d must appear as
    // a%2F..%2Fb%3Fc%23d, so that neither the slashes nor the ? and # change which resource is
    // addressed.
    const char* path;
    // Order and escaping both count: the family "hk stocks&x" must arrive as hk%20stocks%26x, or
    // the & would start a second parameter.
    const char* query;  // encoded, in order; "" for none
    // The text may be wrapped and indented freely, as it is parsed and written out again before
    // the comparison. Key order still counts, and so does the form of a number: initial_cash is
    // expected as the real 100000.0, while steps is the integer 5.
    const char* body;   // JSON text; nullptr for no body
};

// Returns the same table to the data function and to the test, so that a row number means the same
// case in both. It is built on the first call and kept until the program ends, which also keeps
// references to its entries valid. A new repository operation needs an entry here, and one with
// optional arguments needs two: with them and without them.
const QList<Case>& cases() {
    // Some argument orders differ from the order in the body. setBracket takes the stop before the
    // target, so (9.5, 12.25) must give take_profit 12.25 and stop_loss 9.5; updateStrategy takes
    // the memo before the name. Absent values follow two rules: session options such as pattern or
    // goal are left out, whereas saveNote, setStandingGoal and setBracket send an explicit null.
    // historyPage leaves out the filter "all" but does send offset 0. With 12 entries to a page,
    // offset 24 asks for the third page.
    static const QList<Case> table = {
        {"createSession plain", [](TrainRepository& r) { start(r.createSession("blind_a", false)); },
         "POST", "/api/train/sessions", "", R"({"mode":"blind_a","initial_cash":100000.0,"resume_active":false})"},
        {"createSession full",
         [](TrainRepository& r) { start(r.createSession("etf", true, true, someFilters(), QStringLiteral("vol_break"), QStringLiteral("hold"))); },
         "POST", "/api/train/sessions", "",
         R"({"mode":"etf","initial_cash":100000.0,"resume_active":true,"park_active":true,"pattern":"vol_break","goal":"hold",
             "year_from":2015,"exclude_st":true,"hold":true,"hold_pnl":"loss"})"},
        {"createStrategySession",
         [](TrainRepository& r) { start(r.createStrategySession("blind_a", false, "s-1", false, std::nullopt, QStringLiteral("p"))); },
         "POST", "/api/train/sessions", "",
         R"({"mode":"blind_a","initial_cash":100000.0,"resume_active":false,"strategy_id":"s-1","pattern":"p"})"},
        {"createRedrawSession",
         [](TrainRepository& r) { start(r.createRedrawSession(someFilters(), std::nullopt, "blind_a", QStringLiteral("vol_break"))); },
         "POST", "/api/train/sessions", "",
         R"({"mode":"blind_a","initial_cash":100000.0,"resume_active":false,"redraw":true,"pattern":"vol_break",
             "year_from":2015,"exclude_st":true,"hold":true,"hold_pnl":"loss"})"},
        {"createStrategyRedrawSession",
         [](TrainRepository& r) { start(r.createStrategyRedrawSession(std::nullopt, QStringLiteral("g"), "cb", std::nullopt, "s-2")); },
         "POST", "/api/train/sessions", "",
         R"({"mode":"cb","initial_cash":100000.0,"resume_active":false,"redraw":true,"strategy_id":"s-2","goal":"g"})"},
        {"createDailySession", [](TrainRepository& r) { start(r.createDailySession("index")); },
         "POST", "/api/train/sessions", "",
         R"({"mode":"index","initial_cash":100000.0,"resume_active":false,"park_active":true,"daily":true})"},
        {"getSession", [](TrainRepository& r) { start(r.getSession("s1")); }, "GET", "/api/train/sessions/s1", "", nullptr},
        {"getSession slash", [](TrainRepository& r) { start(r.getSession("a/../b?c#d")); },
         "GET", "/api/train/sessions/a%2F..%2Fb%3Fc%23d", "", nullptr},
        {"step", [](TrainRepository& r) { start(r.step("s1", 5)); }, "POST", "/api/train/sessions/s1/step", "", R"({"steps":5})"},
        {"order side only", [](TrainRepository& r) { start(r.order("s1", FillSide::buy)); },
         "POST", "/api/train/sessions/s1/order", "", R"({"side":"buy"})"},
        {"order full", [](TrainRepository& r) { start(r.order("s1", FillSide::openShort, 300, 0.5, QStringLiteral("breakout"))); },
         "POST", "/api/train/sessions/s1/order", "", R"({"side":"short","qty":300,"pct":0.5,"reason":"breakout"})"},
        {"setBracket none", [](TrainRepository& r) { start(r.setBracket("s1", std::nullopt, std::nullopt)); },
         "POST", "/api/train/sessions/s1/bracket", "", R"({"take_profit":null,"stop_loss":null})"},
        {"setBracket both", [](TrainRepository& r) { start(r.setBracket("s1", 9.5, 12.25)); },
         "POST", "/api/train/sessions/s1/bracket", "", R"({"take_profit":12.25,"stop_loss":9.5})"},
        {"finish", [](TrainRepository& r) { start(r.finish("s1")); }, "POST", "/api/train/sessions/s1/finish", "", nullptr},
        {"replay", [](TrainRepository& r) { start(r.replay("s1")); }, "POST", "/api/train/sessions/s1/replay", "", nullptr},
        {"review", [](TrainRepository& r) { start(r.review("s1")); }, "GET", "/api/train/sessions/s1/review", "", nullptr},
        {"dataRecipe", [](TrainRepository& r) { start(r.dataRecipe("s1")); }, "GET", "/api/train/sessions/s1/data-recipe", "", nullptr},
        {"fetchIntraday", [](TrainRepository& r) { start(r.fetchIntraday("s1", 37)); },
         "GET", "/api/train/sessions/s1/intraday", "row=37", nullptr},
        {"saveNote", [](TrainRepository& r) { start(r.saveNote("s1", QStringLiteral("追高了"))); },
         "PUT", "/api/train/sessions/s1/note", "", R"({"note":"追高了"})"},
        {"saveNote clear", [](TrainRepository& r) { start(r.saveNote("s1", std::nullopt)); },
         "PUT", "/api/train/sessions/s1/note", "", R"({"note":null})"},
        {"pinNote", [](TrainRepository& r) { start(r.pinNote("s1")); }, "PUT", "/api/train/sessions/s1/pin", "", nullptr},
        {"archive", [](TrainRepository& r) { start(r.archiveSession("s1", true)); }, "POST", "/api/train/sessions/s1/archive", "", nullptr},
        {"unarchive", [](TrainRepository& r) { start(r.archiveSession("s1", false)); }, "DELETE", "/api/train/sessions/s1/archive", "", nullptr},
        {"deleteSession", [](TrainRepository& r) { start(r.deleteSession("s1")); }, "DELETE", "/api/train/sessions/s1", "", nullptr},
        {"activePointer", [](TrainRepository& r) { start(r.activePointer()); }, "GET", "/api/train/active-session", "", nullptr},
        {"adoptGuestSessions", [](TrainRepository& r) { start(r.adoptGuestSessions()); }, "POST", "/api/train/adopt", "", nullptr},
        {"history", [](TrainRepository& r) { start(r.history()); }, "GET", "/api/train/history", "limit=12", nullptr},
        {"historyPage all", [](TrainRepository& r) { start(r.historyPage("all", false, std::nullopt, 24)); },
         "GET", "/api/train/history", "limit=12&offset=24", nullptr},
        {"historyPage full", [](TrainRepository& r) { start(r.historyPage("lost", true, QStringLiteral("etf"), 0)); },
         "GET", "/api/train/history", "limit=12&offset=0&mode=etf&filter=lost&include_archived=true", nullptr},
        {"suggestion", [](TrainRepository& r) { start(r.suggestion()); }, "GET", "/api/train/suggestion", "", nullptr},
        {"listModes", [](TrainRepository& r) { start(r.listModes()); }, "GET", "/api/train/modes", "", nullptr},
        {"listPatterns", [](TrainRepository& r) { start(r.listPatterns()); }, "GET", "/api/train/patterns", "", nullptr},
        {"listGoals", [](TrainRepository& r) { start(r.listGoals()); }, "GET", "/api/train/goals", "", nullptr},
        {"listReasons long", [](TrainRepository& r) { start(r.listReasons(false)); }, "GET", "/api/train/reasons", "", nullptr},
        {"listReasons short", [](TrainRepository& r) { start(r.listReasons(true)); }, "GET", "/api/train/reasons", "short=true", nullptr},
        {"daily", [](TrainRepository& r) { start(r.daily()); }, "GET", "/api/train/daily", "", nullptr},
        {"fetchWeek", [](TrainRepository& r) { start(r.fetchWeek()); }, "GET", "/api/train/week", "", nullptr},
        {"focus", [](TrainRepository& r) { start(r.focus()); }, "GET", "/api/train/focus", "", nullptr},
        {"clearFocus", [](TrainRepository& r) { start(r.clearFocus()); }, "DELETE", "/api/train/focus", "", nullptr},
        {"settings", [](TrainRepository& r) { start(r.settings()); }, "GET", "/api/train/settings", "", nullptr},
        {"setStandingGoal", [](TrainRepository& r) { start(r.setStandingGoal(QStringLiteral("hold"))); },
         "PUT", "/api/train/settings/standing-goal", "", R"({"goal":"hold"})"},
        {"clearStandingGoal", [](TrainRepository& r) { start(r.setStandingGoal(std::nullopt)); },
         "PUT", "/api/train/settings/standing-goal", "", R"({"goal":null})"},
        {"listNotes", [](TrainRepository& r) { start(r.listNotes()); }, "GET", "/api/train/notes", "limit=50", nullptr},
        {"profile", [](TrainRepository& r) { start(r.profile()); }, "GET", "/api/train/profile", "", nullptr},
        {"profileOf", [](TrainRepository& r) { start(r.profileOf("hk stocks&x")); },
         "GET", "/api/train/profile", "family=hk%20stocks%26x", nullptr},
        {"fetchReport", [](TrainRepository& r) { start(r.fetchReport()); }, "GET", "/api/train/report", "", nullptr},
        {"fetchLearnCourse", [](TrainRepository& r) { start(r.fetchLearnCourse()); }, "GET", "/api/train/learn/course", "", nullptr},
        {"fetchLearnLesson", [](TrainRepository& r) { start(r.fetchLearnLesson("k-line-1")); },
         "GET", "/api/train/learn/lessons/k-line-1", "", nullptr},
        {"markLearnRead", [](TrainRepository& r) { start(r.markLearnRead("candle")); },
         "POST", "/api/train/learn/lessons/candle/read", "", nullptr},
        {"submitLearnQuiz", [](TrainRepository& r) { start(r.submitLearnQuiz("candle", {0, 2, 1})); },
         "POST", "/api/train/learn/lessons/candle/quiz", "", R"({"answers":[0,2,1]})"},
        {"fetchLearnReview", [](TrainRepository& r) { start(r.fetchLearnReview()); }, "GET", "/api/train/learn/review", "", nullptr},
        {"submitLearnReview", [](TrainRepository& r) { start(r.submitLearnReview("candle", 2, 1)); },
         "POST", "/api/train/learn/review", "", R"({"lesson":"candle","index":2,"answer":1})"},
        {"fetchLearnLinks", [](TrainRepository& r) { start(r.fetchLearnLinks()); }, "GET", "/api/train/learn/links", "", nullptr},
        {"listStrategies", [](TrainRepository& r) { start(r.listStrategies()); }, "GET", "/api/train/strategies", "", nullptr},
        {"createStrategy", [](TrainRepository& r) { start(r.createStrategy(StrategyDraft{"放量突破", "只做主板", someSpec()})); },
         "POST", "/api/train/strategies", "",
         R"({"name":"放量突破","memo":"只做主板","spec":{"mode":"blind_a","side":"long","entry":{"kind":"pattern","id":"vol_break"},
             "exit":{"kind":"rule","rule":"hold","params":{"hold_bars":10}},
             "risk":{"stop_pct":5.0,"take_pct":null,"max_hold_bars":10,"max_opens":1},"era":{"year_from":2015,"year_to":null}}})"},
        {"updateStrategy", [](TrainRepository& r) { start(r.updateStrategy("s/1", "备注", "改名", someSpec())); },
         "PATCH", "/api/train/strategies/s%2F1", "",
         R"({"name":"改名","memo":"备注","spec":{"mode":"blind_a","side":"long","entry":{"kind":"pattern","id":"vol_break"},
             "exit":{"kind":"rule","rule":"hold","params":{"hold_bars":10}},
             "risk":{"stop_pct":5.0,"take_pct":null,"max_hold_bars":10,"max_opens":1},"era":{"year_from":2015,"year_to":null}}})"},
        {"archiveStrategy", [](TrainRepository& r) { start(r.archiveStrategy("s-1")); }, "POST", "/api/train/strategies/s-1/archive", "", nullptr},
        {"strategyExamples", [](TrainRepository& r) { start(r.strategyExamples("s-1")); }, "GET", "/api/train/strategies/s-1/examples", "", nullptr},
        {"strategyPractice", [](TrainRepository& r) { start(r.strategyPractice("blind_a", std::nullopt, "s-1")); },
         "GET", "/api/train/strategies/s-1/practice", "mode=blind_a", nullptr},
        {"strategyPractice pattern", [](TrainRepository& r) { start(r.strategyPractice("etf", QStringLiteral("vol_break"), "s-1")); },
         "GET", "/api/train/strategies/s-1/practice", "mode=etf&pattern=vol_break", nullptr},
        {"strategyBlocks", [](TrainRepository& r) { start(r.strategyBlocks()); }, "GET", "/api/train/strategy-blocks", "", nullptr},
        {"startBacktest", [](TrainRepository& r) { start(r.startBacktest(parseJson(R"({"pattern":"vol_break","hold_bars":10,"years":[2015,2024]})"))); },
         "POST", "/api/train/backtest", "", R"({"pattern":"vol_break","hold_bars":10,"years":[2015,2024]})"},
        {"pollBacktest", [](TrainRepository& r) { start(r.pollBacktest("bt_20260301-7")); }, "GET", "/api/train/backtest/bt_20260301-7", "", nullptr},
        {"pollBacktest encoded id", [](TrainRepository& r) { start(r.pollBacktest("job:a+b=c.d/e")); },
         "GET", "/api/train/backtest/job%3Aa%2Bb%3Dc.d%2Fe", "", nullptr},
        {"wallet", [](TrainRepository& r) { start(r.wallet()); }, "GET", "/api/train/wallet", "limit=30", nullptr},
        {"achievements", [](TrainRepository& r) { start(r.achievements()); }, "GET", "/api/train/achievements", "", nullptr},
        {"leaderboard", [](TrainRepository& r) { start(r.leaderboard()); }, "GET", "/api/train/leaderboard", "", nullptr},
        {"tier", [](TrainRepository& r) { start(r.tier()); }, "GET", "/api/train/tier", "", nullptr},
        {"release", [](TrainRepository& r) { start(r.release()); }, "GET", "/api/app/release", "", nullptr},
        {"community", [](TrainRepository& r) { start(r.community()); }, "GET", "/api/app/community", "", nullptr},
    };
    return table;
}

}  // namespace

class TestRepoRequests : public QObject {
    Q_OBJECT
private slots:
    // Only the row number goes through the test data. A Case holds a std::function and is not
    // registered as a meta type, so passing it whole would need a declaration for QVariant.
    void sendsTheRequestOfTheTable_data() {
        QTest::addColumn<int>("row");
        // The case name becomes the row's name, so a failure report tells which operation sent the
        // wrong request. Distinct names also allow a single case to be run from the command line.
        for (int i = 0; i < cases().size(); ++i) QTest::newRow(cases()[i].name) << i;
    }
    // Builds the whole chain anew for each row, starts the operation and compares what the
    // transport recorded. Nothing carries over between rows, so a request left from one case
    // cannot be counted in the next.
    void sendsTheRequestOfTheTable() {
        QFETCH(int, row);
        const Case& c = cases()[row];
        // Declared first so that the fake scheduler is there before the client is built and, as
        // locals are destroyed in reverse order, outlives the client and the repository.
        ScopedFakeScheduler clock;
        auto transport = std::make_shared<FakeTransport>();
        // The client is real and only the transport below it is fake, so the recorded request has
        // passed through the client's own building of URL and body. The token callback returns
        // nothing, and the two coroutines finish at once, so no row depends on signing in.
        auto client = std::make_shared<ApiClient>(ApiClient::Setup{
            ApiConfig{QStringLiteral("http://api.test/vl")},
            [] { return QStringLiteral("0123456789abcdef0123456789abcdef"); },
            [] { return std::optional<QString>(); },
            [] { return 1; },
            []() -> QCoro::Task<bool> { co_return false; },
            []() -> QCoro::Task<void> { co_return; },
            transport,
        });
        TrainRepository repository(client);
        c.call(repository);
        // Gives work that is due now its turn without moving time on. Without it, a request that
        // the client hands to the scheduler first would not have been recorded yet.
        clock.advance(0);

        // Exactly one request also shows that the 404 answer led to no second attempt. On a
        // mismatch QCOMPARE leaves the function, so first() below is not reached with an empty
        // list.
        QCOMPARE(transport->requests().size(), 1);
        const RecordedRequest& request = transport->requests().first();
        // Wrapping the expected text in a QByteArray makes this a comparison of contents between
        // two values of the same type, which QCOMPARE requires.
        QCOMPARE(request.method, QByteArray(c.method));
        QCOMPARE(request.path, QString::fromUtf8(c.path));
        // The fully encoded form is asked for because a decoded query would turn %26 back into &
        // and hide a missing escape. For a case without parameters both sides are empty.
        QCOMPARE(request.url.query(QUrl::FullyEncoded), QString::fromUtf8(c.query));
        // Both sides pass through dumpJson, so layout drops out while keys, their order and the
        // values remain. Where the table has no body, as for finish or pinNote, an absent body and
        // an empty one are both accepted, and anything else is printed in the failure message.
        if (c.body)
            QCOMPARE(QString::fromUtf8(dumpJson(request.json())), QString::fromUtf8(dumpJson(parseJson(c.body))));
        else
            QVERIFY2(!request.body || request.body->isEmpty(), request.body ? request.body->constData() : "");
    }
};

// No GUI is needed, so the tests run on a core application. The moc output is included below the
// class because the Q_OBJECT class lives in this source file, not in a header.
QTEST_GUILESS_MAIN(TestRepoRequests)
#include "test_repo_requests.moc"
