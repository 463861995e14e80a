// Every training repository call against the stub server over loopback, through the real ApiClient
// and network transport: each fixture and simulator answer must read without an error, so the
// pages have real-looking data to show.

#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/network/qt_http_transport.h"
#include "features/training/data/train_repository.h"
#include "support/stub_server.h"

#include <qcoro/qcorotask.h>
#include <QtTest>
#include <functional>

using namespace vl;
using namespace vl::test;

namespace {

using Check = std::function<QCoro::Task<void>(TrainRepository&)>;

// Throws rather than using QVERIFY, because that macro expands to a plain return, which a
// coroutine may not contain. The exception passes out of the awaited check and run() turns its
// text into the row's failure message.
void expect(bool condition, const char* what) {
    if (!condition) throw std::runtime_error(what);
}

// One row of the test: the name becomes the data tag shown by Qt Test, and the check drives a
// repository through a series of calls, throwing at the first one that goes wrong.
struct Call {
    const char* name;
    Check check;
};

// The table is built once and handed out by reference, so the row index stored by
// everyCallReads_data() picks the same check in everyCallReads(). Being static, it also keeps the
// lambdas alive while their coroutines are suspended.
const QList<Call>& calls() {
    static const QList<Call> table = {
        {"session road", [](TrainRepository& r) -> QCoro::Task<void> {
             const SessionView opened = co_await r.createSession("blind_a", false);
             const QString id = opened.sessionId;
             expect(opened.warmup.size() == 80 && opened.bars.size() == 1, "opened with warm-up and one bar");
             // Bars accumulate in the view instead of being replaced: the one bar at opening plus
             // five steps gives the 6 expected below.
             const SessionView stepped = co_await r.step(id, 5);
             expect(stepped.bars.size() == 6, "five more bars");
             const SessionView bought = co_await r.order(id, FillSide::buy, std::nullopt, 0.5, QStringLiteral("breakout"));
             expect(bought.fills.size() == 1, "one fill");
             co_await r.setBracket(id, 18.5, std::nullopt);
             co_await r.step(id, 1);
             co_await r.order(id, FillSide::sell);
             // A missing note becomes an empty string here, so it fails the comparison and is
             // reported as "note" like any other mismatch.
             expect((co_await r.saveNote(id, QStringLiteral("放量突破后拿了 5 根"))).value_or(QString()) == u"放量突破后拿了 5 根", "note");
             co_await r.pinNote(id);
             const SessionView finished = co_await r.finish(id);
             expect(finished.isFinished() && finished.score.has_value(), "finished with a score");
             // Calls whose result is dropped, here and in the other rows, still test something: a
             // refused request or an unreadable answer throws out of co_await and fails the row.
             co_await r.getSession(id);
             co_await r.review(id);
             co_await r.dataRecipe(id);
             const IntradayView day = co_await r.fetchIntraday(id, 4);
             expect(day.available && day.bars.size() >= 2, "minute bars");
             // Both values of the flag are sent, and the session ends up with it cleared before it
             // is replayed.
             co_await r.archiveSession(id, true);
             co_await r.archiveSession(id, false);
             const SessionView again = co_await r.replay(id);
             expect(again.sessionId != id, "a replay is a new session");
             expect((co_await r.activePointer()).has_value(), "the replay is active");
             // Deletes the replay by its own id; the session first played, still held in id, is
             // not the one removed.
             co_await r.deleteSession(again.sessionId);
             co_await r.createDailySession("blind_a");
             co_await r.createRedrawSession(std::nullopt, QStringLiteral("hold_winner"), "etf", QStringLiteral("vol_break"));
             co_await r.createStrategySession("blind_a", true, "builtin-turtle");
         }},
        {"history and catalogue", [](TrainRepository& r) -> QCoro::Task<void> {
             // The counts in this row are those of the stub's starting data, so they hold only
             // because the server is reset before every row.
             expect((co_await r.history()).size() == 12, "history");
             expect((co_await r.historyPage("all", true, QStringLiteral("blind_a"), 0)).modes.size() == 3, "history modes");
             expect((co_await r.suggestion()).has_value(), "suggestion");
             expect((co_await r.listModes()).size() == 8, "modes");
             expect((co_await r.listPatterns()).size() == 4, "patterns");
             expect((co_await r.listGoals()).size() == 3, "goals");
             expect((co_await r.listReasons(false)).size() == 5, "reasons");
             expect(!(co_await r.daily()).mode.isEmpty(), "daily");
             co_await r.fetchWeek();
             // The focus must be read before clearFocus() on the next line, since the check needs
             // one to be present.
             expect((co_await r.focus()).has_value(), "focus");
             co_await r.clearFocus();
             // Read ahead of setStandingGoal(), so the record found here comes from the server's
             // starting state and not from this row's own write.
             expect((co_await r.settings()).record.has_value(), "standing goal record");
             co_await r.setStandingGoal(QStringLiteral("hold_winner"));
             expect((co_await r.listNotes()).size() == 3, "notes");
         }},
        {"profile and report", [](TrainRepository& r) -> QCoro::Task<void> {
             const TrainProfile p = co_await r.profile();
             // The size checks also protect what follows: three habits mean the loop below cannot
             // pass by having nothing to visit, and two ops make the indexes 0 and 1 valid.
             expect(p.habits.size() == 3 && p.ability && p.families.size() == 3 && p.ops.size() == 2, "profile parts");
             for (const Habit& h : p.habits) expect(h.evidence.has_value(), "every habit has evidence");
             expect(p.ops[0].evidence && p.ops[1].evidence, "ops evidence");
             co_await r.profileOf("a_share");
             const TrainReport report = co_await r.fetchReport();
             expect(report.trend.weekly.size() == 2 && !report.matrix.cells.isEmpty() && !report.skill.isEmpty(),
                    "report trend and matrix");
         }},
        {"learning", [](TrainRepository& r) -> QCoro::Task<void> {
             const LearnCourse course = co_await r.fetchLearnCourse();
             expect(course.stages.size() == 2 && course.next == u"shadows", "course");
             const LearnLesson lesson = co_await r.fetchLearnLesson("candle");
             expect(lesson.blocks.size() == 8 && lesson.quiz.size() == 3 && lesson.practice, "every block, question and the practice");
             expect((co_await r.markLearnRead("candle")).read, "read");
             // One answer for each of the three questions checked above; the expected count of 3
             // means all of them are right.
             const QList<int> answers{0, 1, 0};
             expect((co_await r.submitLearnQuiz("candle", answers)).correct == 3, "quiz");
             expect((co_await r.fetchLearnReview()).items.size() == 2, "review");
             co_await r.submitLearnReview("volume", 1, 0);
             const LearnLinks links = co_await r.fetchLearnLinks();
             expect(links.forSession(std::nullopt, QStringLiteral("blind_a"), QStringLiteral("vol_break"), std::nullopt).has_value(), "links");
         }},
        {"strategies and backtests", [](TrainRepository& r) -> QCoro::Task<void> {
             const StrategyBook book = co_await r.listStrategies();
             // Evaluated left to right, so items[0] is touched only once the list is known to have
             // entries. The draft below dereferences that spec and relies on this check having
             // passed.
             expect(book.items.size() >= 2 && book.items[0].spec, "book");
             const StrategyDraft draft{QStringLiteral("我的突破"), QStringLiteral("只做主板"), *book.items[0].spec};
             const TrainStrategy created = co_await r.createStrategy(draft);
             expect(created.id == u"s-new-1" && created.name == u"我的突破", "created");
             // Asks with the id the server has just returned, so this shows that a strategy made
             // in this row can be looked up afterwards, not merely that creation was answered.
             const StrategyExamples mine = co_await r.strategyExamples(created.id);
             expect(mine.id == created.id && mine.name == created.name, "the examples name the strategy just made");
             const TrainStrategy updated = co_await r.updateStrategy("s-demo-7", "改过", "回踩单", *book.items.last().spec);
             expect(updated.id == u"s-demo-7", "updated");
             co_await r.archiveStrategy("s-demo-7");
             co_await r.strategyExamples("builtin-turtle");
             expect((co_await r.strategyPractice("blind_a", QStringLiteral("vol_break"), "builtin-turtle")).signal, "practice");
             co_await r.strategyBlocks();
             const BacktestJob started = co_await r.startBacktest(parseJson(R"({"pattern": "vol_break", "hold_bars": 10})"));
             expect(started.isRunning(), "started");
             BacktestJob done = co_await r.pollBacktest(started.jobId);
             // Together with the poll above, the job is asked about at most 6 times, with no pause
             // between. The loop stops early once the job is no longer running; a job still
             // running after the last poll fails the isDone() check.
             for (int poll = 0; poll < 5 && done.isRunning(); ++poll) done = co_await r.pollBacktest(started.jobId);
             expect(done.isDone() && done.result && done.result->runManifest && done.result->runManifest->supported, "report with manifest");
         }},
        {"home and application",
         [](TrainRepository& r) -> QCoro::Task<void> {
             const WalletSummary wallet = co_await r.wallet();
             // The 13 log entries are 1 opening grant plus 12 payments, matching the 12 past games
             // expected by the history row.
             expect(wallet.balance > 0 && wallet.log.size() == 13,
                    "wallet: the opening grant and a payment per past game");
             expect((co_await r.achievements()).next().has_value(), "achievements");
             expect((co_await r.leaderboard()).rows.size() == 5, "leaderboard");
             expect((co_await r.tier()).tiers.size() == 3, "tiers");
             expect((co_await r.release()).forPlatform("windows")->actionable(), "release");
             expect((co_await r.community()).qq.group == u"736528190", "community");
         }},
    };
    return table;
}

// Runs the event loop until the check ends; its failure comes back as text (an exception escaping
// the awaited task would leave the loop running).
QString run(const Check& check, TrainRepository& repository) {
    // The lambda captures nothing and takes its inputs as parameters, so the coroutine does not
    // depend on the temporary closure object. Reference parameters are fine because waitFor()
    // blocks until the task is done, keeping the caller's objects alive.
    return QCoro::waitFor([](const Check& c, TrainRepository& r) -> QCoro::Task<QString> {
        try {
            co_await c(r);
        } catch (const ApiException& e) {
            // A separate handler keeps the HTTP status in the message, for example "ApiException
            // 404: ..."; 0 stands for a failure that carried no status.
            co_return QStringLiteral("ApiException %1: %2").arg(e.statusCode().value_or(0)).arg(e.message());
        } catch (const std::exception& e) {
            co_return QString::fromUtf8(e.what());
        }
        // An empty string means success, which is what everyCallReads() tests for.
        co_return QString();
    }(check, repository));
}

}  // namespace

// One stub server serves all rows, while the client and repository are built afresh for each.
class TestRepositoryFixtures : public QObject {
    Q_OBJECT
    StubServer _stub;

private slots:
    // If this fails, Qt Test runs none of the rows, so a server that did not start is reported
    // once with its own error text.
    void initTestCase() { QVERIFY2(_stub.isRunning(), qPrintable(_stub.errorString())); }

    void everyCallReads_data() {
        QTest::addColumn<int>("row");
        for (int i = 0; i < calls().size(); ++i) QTest::newRow(calls()[i].name) << i;
    }
    void everyCallReads() {
        QFETCH(int, row);
        // Rows create sessions and strategies, clear the focus and set goals, so without a reset
        // the exact counts and ids expected by one row would depend on which rows ran before it.
        QVERIFY(_stub.reset());
        // Setup is filled by position, so the callbacks must stay in the order of its fields.
        auto client = std::make_shared<ApiClient>(ApiClient::Setup{
            ApiConfig{_stub.baseUrl()},
            [] { return QStringLiteral("0123456789abcdef0123456789abcdef"); },
            [] { return std::optional<QString>(); },
            [] { return 1; },
            []() -> QCoro::Task<bool> { co_return false; },
            []() -> QCoro::Task<void> { co_return; },
            std::make_shared<QtHttpTransport>(),
        });
        TrainRepository repository(client);
        const QString failure = run(calls()[row].check, repository);
        // Closed before the verdict, because QVERIFY2 returns from the function on failure and
        // would skip anything after it.
        client->close();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

// Provides a main() with a QCoreApplication and no GUI, which is enough for the event loop that
// waitFor() and the network transport need.
QTEST_GUILESS_MAIN(TestRepositoryFixtures)
#include "test_repository_fixtures.moc"
