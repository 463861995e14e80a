// Backtests against the stub server over loopback: a job id holding ":" and "+" reaches its job as
// one path segment, a job runs to its report and goes missing after a reset, and saved reports are
// saved, paged, opened and deleted.

#include <QtTest>

#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/network/qt_http_transport.h"
#include "features/backtest/data/backtest_runs_repository.h"
#include "features/training/data/train_repository.h"
#include "support/stub_server.h"

using namespace vl;
using namespace vl::test;

namespace {

// How a call ended, kept as data so that a test can compare it. After settle() or settleVoid()
// exactly one of the two is set: `value` when the call returned, `status` when it threw an
// ApiException.
template <class T>
struct Outcome {
    std::optional<T> value;
    // An exception without a status code gives 0, so a failure is never mistaken for an unset
    // status.
    std::optional<int> status;  // of an ApiException
};

// Turns an ApiException into an Outcome, so that tests can expect a 404 without a try block of
// their own. Any other exception passes through and reaches the caller of wait(). The task is
// taken by value, which keeps it alive in this coroutine's frame until it ends.
template <class T>
QCoro::Task<Outcome<T>> settle(QCoro::Task<T> task) {
    Outcome<T> outcome;
    try {
        T value = co_await task;
        outcome.value = std::move(value);
    } catch (const ApiException& e) {
        outcome.status = e.statusCode().value_or(0);
    }
    co_return outcome;
}

// A task without a result needs its own version, since settle() stores what co_await returns and
// void cannot be stored. `true` stands for "ended without an ApiException"; `false` is never
// stored, so testing whether `value` is set is enough.
QCoro::Task<Outcome<bool>> settleVoid(QCoro::Task<void> task) {
    Outcome<bool> outcome;
    try {
        co_await task;
        outcome.value = true;
    } catch (const ApiException& e) {
        outcome.status = e.statusCode().value_or(0);
    }
    co_return outcome;
}

// Runs the event loop until the call ends.
template <class T>
Outcome<T> wait(QCoro::Task<T> task) {
    return QCoro::waitFor(settle(std::move(task)));
}

Outcome<bool> waitVoid(QCoro::Task<void> task) { return QCoro::waitFor(settleVoid(std::move(task))); }

}  // namespace

class BacktestStubTest : public QObject {
    Q_OBJECT
    StubServer _stub;
    // Made anew by init() for each test and data row, and shared with the repositories a test
    // builds on it.
    std::shared_ptr<ApiClient> _client;

private slots:
    // Runs once, before the tests; a failure here makes QtTest skip them all and print the
    // server's own error.
    void initTestCase() { QVERIFY2(_stub.isRunning(), qPrintable(_stub.errorString())); }
    // The reset drops the jobs and reports of the test before, so counts and paging start from
    // nothing. The client is signed out: it has no access token, its token revision stays at 1,
    // renewal answers false, and the last hook does nothing.
    void init() {
        QVERIFY(_stub.reset());
        _client = std::make_shared<ApiClient>(ApiClient::Setup{
            ApiConfig{_stub.baseUrl()},
            [] { return QStringLiteral("0123456789abcdef0123456789abcdef"); },
            [] { return std::optional<QString>(); },
            [] { return 1; },
            []() -> QCoro::Task<bool> { co_return false; },
            []() -> QCoro::Task<void> { co_return; },
            std::make_shared<QtHttpTransport>(),
        });
    }
    void cleanup() { _client->close(); }

    void jobIdAsOnePathSegment_data() {
        QTest::addColumn<QString>("id");
        // A "+" read as a space on the way would ask for "job:2026 12=a.b", and the poll would
        // miss the job. The second row checks that a real space arrives as one.
        QTest::newRow("colon and plus") << "job:2026+12=a.b";
        QTest::newRow("space") << "a b";
    }
    void jobIdAsOnePathSegment() {
        QFETCH(QString, id);
        // The command carries the id in its JSON body, so the poll below is the only step that
        // puts it into a path.
        QVERIFY(_stub.command(QStringLiteral("backtest/add-job"), Json{{"id", id.toStdString()}, {"status", "done"}}));
        TrainRepository repository(_client);
        const auto job = wait(repository.pollBacktest(id));
        QVERIFY(job.value);
        QCOMPARE(job.value->jobId, id);
        QVERIFY(job.value->isDone());
    }

    void jobRunsToItsReportAndIsGoneAfterAReset() {
        TrainRepository repository(_client);
        const auto started = wait(repository.startBacktest(Json{{"entry_pattern", "vol_break"}}));
        QVERIFY(started.value && started.value->isRunning());
        QVERIFY(isLowerHex32(started.value->jobId));
        QStringList statuses;
        // The stub moves a job on by polls, not by time: two polls answer running and the third
        // answers done. Other tests rely on this when they poll three times before saving.
        for (int i = 0; i < 3; ++i) {
            const auto polled = wait(repository.pollBacktest(started.value->jobId));
            statuses << (polled.value->isDone() ? "done" : polled.value->isRunning() ? "running" : "other");
        }
        QCOMPARE(statuses, (QStringList{"running", "running", "done"}));
        QVERIFY(_stub.reset());
        QCOMPARE(wait(repository.pollBacktest(started.value->jobId)).status, 404);
    }

    // The report names the run that was asked for, so that its conditions read as the form was
    // filled in: the pattern by its listed name, the exits and the slots asked for.
    void aReportNamesTheRunAskedFor() {
        TrainRepository repository(_client);
        const auto started = wait(repository.startBacktest(
            Json{{"entry_pattern", "pullback_ma20"}, {"hold_bars", 5}, {"stop_loss_pct", 5.0}, {"max_concurrent", 10}}));
        QVERIFY(started.value);
        std::optional<BacktestJob> job;
        // Stops at the first finished answer; five tries leave two to spare over the three a job
        // takes. A poll that fails leaves `job` empty, and the check below reports it.
        for (int i = 0; i < 5 && !(job && job->isDone()); ++i) job = wait(repository.pollBacktest(started.value->jobId)).value;
        QVERIFY(job && job->result && job->result->runManifest);
        const RunManifest& manifest = *job->result->runManifest;
        QVERIFY(manifest.strategyDefinition.entry);
        QCOMPARE(manifest.strategyDefinition.entry->name, QStringLiteral("回踩 20 日线"));
        const Json& strategy = manifest.effective.strategy;
        // The defaults differ from the values asked for, so a missing key fails the comparison.
        QCOMPARE(strategy.value("entry_pattern", ""), "pullback_ma20");
        QCOMPARE(strategy.value("max_concurrent", 0), 10);
        QCOMPARE(strategy["exit"].value("hold_bars", 0), 5);
        QCOMPARE(strategy["exit"].value("stop_loss_pct", 0.0), 5.0);
        // The request set no take-profit, and the report has to say so with null, not with a
        // number such as 0.
        QVERIFY(strategy["exit"]["take_profit_pct"].is_null());
    }

    // Every sample with trades carries its payoff, in line with its win rate and expectancy: the
    // random entries' near-even rates come with a ratio near 1, not with "no losing trade".
    void samplesCarryTheirPayoff() {
        QVERIFY(_stub.command(QStringLiteral("backtest/add-job"), Json{{"id", "done-job"}, {"status", "done"}}));
        TrainRepository repository(_client);
        const auto job = wait(repository.pollBacktest(QStringLiteral("done-job")));
        QVERIFY(job.value && job.value->result);
        const BacktestReport& report = *job.value->result;
        // The pointers lead into `report`, which is itself a reference into `job`, so `job` has to
        // outlive the loop.
        const QList<QPair<const char*, const BacktestSummary*>> samples{{"overall", &report.overall}, {"in sample", &report.inSample},
                                                                        {"out of sample", &report.outOfSample}, {"baseline", &report.baseline},
                                                                        {"same-period baseline", &report.baselineLocal}};
        for (const auto& [name, sample] : samples) {
            // A missing payoff ends the test here, before the next check dereferences it; the name
            // tells which sample failed.
            QVERIFY2(sample->n > 0 && sample->payoff, name);
            // Near-even win rates with small expectancies: ratios near 1.
            QVERIFY2(*sample->payoff > 0.9 && *sample->payoff < 1.5, name);
        }
        QVERIFY(*report.baseline.payoff < *report.overall.payoff);
        // QCOMPARE compares doubles with a small relative tolerance, so 1.3 need not match to the
        // last bit.
        QCOMPARE(*report.overall.payoff, 1.3);
    }

    void failedJob() {
        // Must come before startBacktest(), as it marks the next job started. The failure is a
        // state in a normal answer, not an HTTP error, so it is read from `value`; it shows by the
        // second poll.
        QVERIFY(_stub.command(QStringLiteral("backtest/fail-next-job")));
        TrainRepository repository(_client);
        const auto started = wait(repository.startBacktest(Json{{"entry_pattern", "vol_break"}}));
        wait(repository.pollBacktest(started.value->jobId));
        QVERIFY(wait(repository.pollBacktest(started.value->jobId)).value->isFailed());
    }

    // A saved report's trade count in the list is the count of trades its own report made.
    void savedRunsCountTheirReportsTrades() {
        QVERIFY(_stub.command(QStringLiteral("backtest/seed-runs"), Json{{"count", 6}}));
        BacktestRunsRepository runs(_client);
        const auto page = wait(runs.list(0));
        // Six reports fit on the first page, which holds 20.
        QCOMPARE(page.value->items.size(), 6);
        for (const SavedBacktestRunSummary& run : page.value->items) {
            const BacktestReport report = wait(runs.detail(run.id)).value->toReport();
            QCOMPARE(report.overall.n, report.scope.trades);
            // The list's count is optional; wrapping the expected one gives both sides the same
            // type and makes a missing count fail.
            QCOMPARE(run.tradeCount, std::optional<qint64>(report.scope.trades));
        }
    }

    // A report is dated the moment it was saved, on the server's clock and in UTC (the pages label
    // the time as UTC); reports saved one after another are listed newest first.
    void savedRunsAreDatedWhenSaved_data() {
        QTest::addColumn<int>("seeded");
        QTest::addColumn<QString>("newest");
        QTest::newRow("saved") << 0 << "2026-12-17T09:30:00+00:00";
        QTest::newRow("saved after three others") << 3 << "2026-12-17T09:30:00+00:00";
    }
    void savedRunsAreDatedWhenSaved() {
        QFETCH(int, seeded);
        QFETCH(QString, newest);
        // The stub's clock moves only by command. Seeding happens at 09:29:00 and saving after the
        // 60 s step, so the new report is dated exactly 09:30:00 and is later than the seeded
        // ones.
        QVERIFY(_stub.command(QStringLiteral("session/clock"), Json{{"at", "2026-12-17T09:29:00Z"}}));
        if (seeded > 0) QVERIFY(_stub.command(QStringLiteral("backtest/seed-runs"), Json{{"count", seeded}}));
        QVERIFY(_stub.command(QStringLiteral("session/clock"), Json{{"advance_sec", 60}}));
        TrainRepository repository(_client);
        const QString job = wait(repository.startBacktest(Json{{"entry_pattern", "vol_break"}})).value->jobId;
        // Three polls finish the job; saving it earlier is answered with 404.
        for (int i = 0; i < 3; ++i) wait(repository.pollBacktest(job));
        BacktestRunsRepository runs(_client);
        QVERIFY(wait(runs.save(job)).value);
        const auto page = wait(runs.list(0));
        QCOMPARE(page.value->items.size(), seeded + 1);
        QCOMPARE(page.value->items.first().savedAt, newest);
        for (qsizetype i = 1; i < page.value->items.size(); ++i) {
            QVERIFY(page.value->items[i].savedAt.startsWith(QStringLiteral("2026-12-17T09:")));
            // Comparing the texts orders the times, because they share one format and one offset.
            // The strict "<" also demands that no two reports carry the same time.
            QVERIFY(page.value->items[i].savedAt < page.value->items[i - 1].savedAt);
        }
    }

    void savedReportsRoundTrip() {
        // 23 reports split into a full page of 20 and a rest of 3; the argument of list() is the
        // number of reports to skip.
        QVERIFY(_stub.command(QStringLiteral("backtest/seed-runs"), Json{{"count", 23}}));
        BacktestRunsRepository runs(_client);
        const auto first = wait(runs.list(0));
        QCOMPARE(first.value->items.size(), 20);
        QVERIFY(first.value->hasMore);
        const auto rest = wait(runs.list(20));
        QCOMPARE(rest.value->items.size(), 3);
        QVERIFY(!rest.value->hasMore);

        TrainRepository repository(_client);
        const QString job = wait(repository.startBacktest(Json{{"entry_pattern", "w_bottom"}})).value->jobId;
        QCOMPARE(wait(runs.save(job)).status, 404);  // not done yet
        for (int i = 0; i < 3; ++i) wait(repository.pollBacktest(job));
        const auto saved = wait(runs.save(job));
        QVERIFY(saved.value);
        // The time carries its offset as "+00:00", and the plus has to survive the trip.
        QVERIFY(saved.value->savedAt.contains(u'+'));
        const auto detail = wait(runs.detail(saved.value->id));
        QCOMPARE(detail.value->summary.entryPattern, QStringLiteral("w_bottom"));
        QVERIFY(detail.value->toReport().curve.nav.size() > 2);
        // The new report heads the list, ahead of the 23 seeded ones.
        QCOMPARE(wait(runs.list(0)).value->items.first().id, saved.value->id);

        QVERIFY(waitVoid(runs.remove(saved.value->id)).value);
        QCOMPARE(wait(runs.detail(saved.value->id)).status, 404);
        // Deleting twice is an error, not a silent success: the second call gets 404, just as
        // opening the deleted report does.
        QCOMPARE(waitVoid(runs.remove(saved.value->id)).status, 404);
    }
};

// The tests need no window, but they do need the application object this macro creates, since
// wait() runs an event loop.
QTEST_GUILESS_MAIN(BacktestStubTest)
#include "test_backtest_stub.moc"
