// The backtest controller over a scripted server: the one-second poll beat, failed polls and the
// manual re-query, a job that is gone, resuming from an address, answers that cannot be followed,
// superseded answers, and saving the report.

#include <QtTest>

#include "core/auth/identity_world.h"
#include "core/network/api_client.h"
#include "features/backtest/data/backtest_runs_repository.h"
#include "features/backtest/state/backtest_controller.h"
#include "features/backtest/state/backtest_hooks.h"
#include "features/training/data/train_repository.h"
#include "support/fake_scheduler.h"
#include "support/fake_transport.h"
#include "support/scripted_client.h"
#include "support/task_probe.h"

using namespace vl;
using test::FakeAnswer;

namespace {

// kPoll is built from kJob, and file-level constants are set up in the order written, so kJob has
// to stay above it. kOther is a second id of the same form, for answers about another job.
const QString kJob = QStringLiteral("0123456789abcdef0123456789abcdef");
const QString kOther = QStringLiteral("fedcba9876543210fedcba9876543210");
const QString kStart = QStringLiteral("/api/train/backtest");
const QString kPoll = QStringLiteral("/api/train/backtest/") + kJob;
const QString kRuns = QStringLiteral("/api/train/backtest-runs");

Json job(const QString& id, const char* status, double progress = 0) {
    Json j{{"job_id", id.toStdString()}, {"status", status}, {"phase", "扫描"}, {"progress", progress}};
    if (QByteArray(status) == "done") j["result"] = Json{{"overall", {{"n", 3}}}};
    return j;
}

FakeAnswer answer(const QString& id, const char* status) { return FakeAnswer::data(job(id, status)); }
// Where a test expects 坏了 as the error, it is this `detail` that has to reach the state, not a
// message of the app's own.
FakeAnswer failure(int status) { return FakeAnswer::json(status, Json{{"detail", "坏了"}}); }

Json savedSummary() {
    return Json{{"id", "0c9a4a2e-1f7b-4c53-9d51-2a8e6f0b7c11"},
                {"source_job_id", kJob.toStdString()},
                {"saved_at_utc", "2026-03-01T08:30:00Z"}};
}

}  // namespace

// Each test scripts the answers first, then acts, steps the fake clock and compares the state and
// the number of requests. The repositories are the app's own and only the transport under them is
// fake, so requests and answers pass through the code that writes and reads them.
class BacktestControllerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ScopedFakeScheduler> _clock;
    std::unique_ptr<ProviderContainer> _container;
    std::shared_ptr<test::FakeTransport> _transport;
    // Keeps the controller alive: once its listener is gone the polling ends, as
    // disposalStopsPolling shows.
    Subscription _keep;

    BacktestController& controller() { return _container->notifier(backtestControllerProvider); }
    BacktestUiState state() { return _container->read(backtestControllerProvider); }
    // Counts requests sent, answered or not, so a poll still on its way is included.
    int polls(const QString& path = kPoll) { return _transport->count("GET", path); }
    // Advancing by 0 ms lets answers without a delay arrive but moves no time, so the beat stays
    // in phase: after started() the first poll is due exactly 1000 ms later.
    void run(QCoro::Task<void> task) {
        auto p = test::probe(std::move(task));
        _clock->advance(0);
    }
    void started(const char* firstStatus = "queued") {
        _transport->on("POST", kStart, answer(kJob, firstStatus));
        run(controller().start(Json{{"entry_pattern", "vol_break"}}));
        QCOMPARE(state().jobId(), kJob);
    }

private slots:
    // Qt Test runs this before each test and each data row, so no answer, count or job is carried
    // from one to the next. The fake clock comes first, before anything that could set a timer.
    void init() {
        _clock = std::make_unique<test::ScopedFakeScheduler>();
        _container = std::make_unique<ProviderContainer>();
        _transport = std::make_shared<test::FakeTransport>();
        auto client = test::testApiClient(_transport);
        auto repository = std::make_shared<TrainRepository>(client);
        // The lambdas hold the repository by shared pointer, so it lives as long as the jobs that
        // call it.
        _container->overrideWithValue(backtestJobsProvider, std::make_shared<const BacktestJobs>(BacktestJobs{
                                                                .start = [repository](Json r, CancelToken c) { return repository->startBacktest(r, c); },
                                                                .poll = [repository](QString id, CancelToken c) { return repository->pollBacktest(id, c); },
                                                            }));
        _container->overrideWithValue(backtestRunsRepositoryProvider, std::make_shared<BacktestRunsRepository>(client));
        _keep = _container->listen(backtestControllerProvider, [](const BacktestUiState&) {});
    }
    // The reverse of init: the subscription ends while its container still exists, and the
    // container goes while the fake clock is still in place.
    void cleanup() {
        _keep.reset();
        _container.reset();
        _clock.reset();
    }

    void pollsEverySecondUntilDone() {
        _transport->on("GET", kPoll, answer(kJob, "running"));
        _transport->on("GET", kPoll, answer(kJob, "running"));
        _transport->on("GET", kPoll, answer(kJob, "done"));
        started();
        QVERIFY(state().running());
        // One millisecond short of the beat nothing is sent. The polls then fall at 1000, 2000 and
        // 3000 ms, answered running, running and done, and the last one ends the beat.
        _clock->advance(999);
        QCOMPARE(polls(), 0);
        _clock->advance(1);
        QCOMPARE(polls(), 1);
        _clock->advance(2000);
        QCOMPARE(polls(), 3);
        QVERIFY(state().job->isDone());
        QVERIFY(state().canSave());
        QVERIFY(!state().error);
        _clock->advance(5000);
        QCOMPARE(polls(), 3);
    }

    // Only failures in a row count; the third stops the beat and offers the re-query.
    void threeFailedPollsInARowStall() {
        // The running answer in third place clears the count. After five polls four have failed
        // but only two in a row, so the job is not stalled; the sixth makes three, at 6000 ms.
        for (const FakeAnswer& a : {failure(503), failure(503), answer(kJob, "running"), failure(503), failure(503), failure(503)})
            _transport->on("GET", kPoll, a);
        started();
        _clock->advance(5000);
        QCOMPARE(polls(), 5);
        QVERIFY(!state().stalled);
        _clock->advance(1000);
        QCOMPARE(polls(), 6);
        QVERIFY(state().stalled);
        QCOMPARE(state().error, kBacktestStalled);
        QVERIFY(state().canRecover());
        _clock->advance(10000);
        QCOMPARE(polls(), 6);
    }

    void requeryOutcomes_data() {
        QTest::addColumn<int>("status");  // 0: the job answers done
        QTest::addColumn<bool>("stalled");
        QTest::addColumn<bool>("hasJob");
        QTest::addColumn<QString>("error");
        QTest::newRow("answer") << 0 << false << true << QString();
        QTest::newRow("gone") << 404 << false << false << kBacktestGone;
        QTest::newRow("still failing") << 503 << true << true << kBacktestStillUnknown;
    }
    // Three failures stall the job by 3000 ms, so the fourth scripted answer goes to the manual
    // re-query. Done or gone settles the stall; another 503 leaves both job and stall in place.
    // The request survives in each row, and an absent error compares as an empty text.
    void requeryOutcomes() {
        QFETCH(int, status);
        QFETCH(bool, stalled);
        QFETCH(bool, hasJob);
        QFETCH(QString, error);
        for (int i = 0; i < 3; ++i) _transport->on("GET", kPoll, failure(503));
        _transport->on("GET", kPoll, status ? failure(status) : answer(kJob, "done"));
        started();
        _clock->advance(3000);
        QVERIFY(state().stalled);
        run(controller().recover());
        QCOMPARE(state().stalled, stalled);
        QVERIFY(!state().recovering);
        QCOMPARE(state().job.has_value(), hasJob);
        QCOMPARE(state().error.value_or(QString()), error);
        QCOMPARE(state().lastRequest.has_value(), true);
    }

    // A 404 is final at the first poll, unlike a 503, which takes three in a row: the job is
    // dropped and polling ends, while the request stays.
    void goneJobLeavesTheForm() {
        _transport->on("GET", kPoll, failure(404));
        started();
        _clock->advance(1000);
        QVERIFY(!state().job);
        QCOMPARE(state().error, kBacktestGone);
        QCOMPARE(state().lastRequest->value("entry_pattern", ""), "vol_break");
        _clock->advance(3000);
        QCOMPARE(polls(), 1);
    }

    // The poll itself succeeds; it is the job that failed, and it stays in the state. The scripted
    // answer holds no message, so the words come from the app.
    void failedJobStopsWithItsOwnWords() {
        _transport->on("GET", kPoll, answer(kJob, "failed"));
        started();
        _clock->advance(3000);
        QCOMPARE(polls(), 1);
        QVERIFY(state().job->isFailed());
        QCOMPARE(state().error, QStringLiteral("这次回测没能跑完，请调整参数后再试"));
    }

    // A poll slower than the beat: the ticks while it is out are skipped, not queued.
    void slowPollSkipsTicks() {
        // Sent at 1000 ms and answered at 3500, so the beats at 2000 and 3000 find it still out.
        // No skipped beat is made up for when it lands: the second poll waits for the beat at
        // 4000.
        _transport->on("GET", kPoll, answer(kJob, "running").after(2500));
        started();
        _clock->advance(3000);
        QCOMPARE(polls(), 1);
        _clock->advance(500);
        QCOMPARE(polls(), 1);
        _clock->advance(1000);
        QCOMPARE(polls(), 2);
    }

    // The first job's poll leaves at 1000 ms and is still on its way when the second start is
    // made. At 1600 ms the state belongs to the second job, whose own first poll is not yet due.
    void startSupersedesTheRunningJob() {
        _transport->on("GET", kPoll, answer(kJob, "done").after(1500));
        _transport->on("POST", kStart, answer(kJob, "queued"));
        _transport->on("POST", kStart, answer(kOther, "queued"));
        run(controller().start(Json{{"entry_pattern", "vol_break"}}));
        _clock->advance(1000);
        QCOMPARE(polls(), 1);
        run(controller().start(Json{{"entry_pattern", "w_bottom"}}));
        _clock->advance(600);
        QCOMPARE(state().jobId(), kOther);
        QVERIFY(state().running());
    }

    void startFailures_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("error");
        QTest::newRow("server words") << 0 << "坏了";
        QTest::newRow("unreadable answer") << 1 << "发起回测失败，请稍后再试";
        QTest::newRow("answer without a job id") << 2 << "发起回测失败，请稍后再试";
    }
    void startFailures() {
        QFETCH(int, kind);
        QFETCH(QString, error);
        // `kind` picks the answer by position. The refusal brings a message, which is shown; the
        // next has no job id and a text for its progress, and the last an empty id. Without an id
        // there is nothing to poll, so these two give the general message.
        const QList<FakeAnswer> answers{failure(422), FakeAnswer::data(Json{{"progress", "x"}}), answer(QString(), "running")};
        _transport->on("POST", kStart, answers[kind]);
        run(controller().start(Json{{"entry_pattern", "vol_break"}}));
        QVERIFY(!state().busy);
        QVERIFY(!state().job);
        QCOMPARE(state().error, error);
        QVERIFY(state().lastRequest);
    }

    void resumeCases_data() {
        QTest::addColumn<QString>("answerId");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("followed");
        QTest::addColumn<QString>("error");
        QTest::newRow("its job") << kJob << 0 << true << QString();
        QTest::newRow("another job named") << kOther << 0 << false << kBacktestStillUnknown;
        QTest::newRow("gone") << kJob << 404 << false << kBacktestGone;
        QTest::newRow("server down") << kJob << 503 << false << kBacktestStillUnknown;
    }
    // A resume asks for the job at once, without waiting for the beat. If the job is followed, the
    // next beat makes a second poll; if not, the count stays at one. An answer that names kOther
    // is refused although its status is fine. No request is known here, only the id.
    void resumeCases() {
        QFETCH(QString, answerId);
        QFETCH(int, status);
        QFETCH(bool, followed);
        QFETCH(QString, error);
        _transport->on("GET", kPoll, status ? failure(status) : answer(answerId, "running"));
        run(controller().resume(kJob));
        QVERIFY(!state().busy);
        QVERIFY(!state().lastRequest);
        QCOMPARE(state().jobId(), followed ? kJob : QString());
        QCOMPARE(state().error.value_or(QString()), error);
        _clock->advance(1000);
        QCOMPARE(polls(), followed ? 2 : 1);
    }

    // Neither the job already followed nor an empty id sends a request, and the beat adds none, as
    // no time passes.
    void resumeOfTheShownJob() {
        _transport->on("GET", kPoll, answer(kJob, "running"));
        started("running");
        run(controller().resume(kJob));
        QCOMPARE(polls(), 0);
        run(controller().resume(QString()));
        QCOMPARE(polls(), 0);
    }

    void resetKeepsOnlyTheRequest() {
        _transport->on("GET", kPoll, answer(kJob, "done"));
        started();
        _clock->advance(1000);
        QVERIFY(state().hasReport());
        controller().reset();
        QVERIFY(!state().job);
        QVERIFY(!state().error);
        QCOMPARE(state().saveStatus, SaveRunStatus::idle);
        QCOMPARE(state().lastRequest->value("entry_pattern", ""), "vol_break");
    }

    // The first save meets a 401, which asks for a sign-in besides showing the server's words. The
    // second is answered after 100 ms, so that the state in between can be checked.
    void saveFlow() {
        _transport->on("GET", kPoll, answer(kJob, "done"));
        _transport->on("POST", kRuns, failure(401));
        _transport->on("POST", kRuns, FakeAnswer::data(savedSummary()).after(100));
        started();
        _clock->advance(1000);
        run(controller().saveCurrent());
        QCOMPARE(state().saveStatus, SaveRunStatus::failed);
        QVERIFY(state().saveNeedsLogin);
        QCOMPARE(state().saveError, QStringLiteral("坏了"));

        // Not passed to run(), so the probe lasts through the delay. As soon as this save starts,
        // the marks of the failed one are gone and a further save is barred.
        auto again = test::probe(controller().saveCurrent());
        _clock->advance(0);
        QCOMPARE(state().saveStatus, SaveRunStatus::saving);
        QVERIFY(!state().saveNeedsLogin);
        QVERIFY(!state().saveError);
        QVERIFY(!state().canSave());
        _clock->advance(100);
        QCOMPARE(state().saveStatus, SaveRunStatus::saved);
        QCOMPARE(state().savedRunId, QStringLiteral("0c9a4a2e-1f7b-4c53-9d51-2a8e6f0b7c11"));
        QVERIFY(!state().canSave());
        // A finished job is polled no more, so the last request is the save; it sends the job's id
        // and nothing else.
        QCOMPARE(_transport->requests().last().json().dump(), Json({{"job_id", kJob.toStdString()}}).dump());
    }

    void saveFailures_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("error");
        QTest::newRow("malformed answer") << 0 << "保存失败，请稍后再试";
        QTest::newRow("server words") << 1 << "坏了";
    }
    // Both failures leave the report open to another save, and neither asks for a sign-in as the
    // 401 in saveFlow does.
    void saveFailures() {
        QFETCH(int, kind);
        QFETCH(QString, error);
        _transport->on("GET", kPoll, answer(kJob, "done"));
        _transport->on("POST", kRuns, kind == 0 ? FakeAnswer::data(Json{{"id", "x"}}) : failure(500));
        // Either may hide a report the server saved: the newest reports, read back, hold none of the job.
        _transport->on("GET", kRuns, FakeAnswer::data(Json{{"items", Json::array()}, {"limit", 20}, {"offset", 0}, {"has_more", false}}));
        started();
        _clock->advance(1000);
        run(controller().saveCurrent());
        _clock->advance(0);
        QCOMPARE(state().saveStatus, SaveRunStatus::failed);
        QCOMPARE(state().saveError, error);
        QVERIFY(!state().saveNeedsLogin);
        QVERIFY(state().canSave());
    }

    // A save whose answer was lost is looked for among the newest reports by its job: found, it is
    // saved; unread (twice), it is not known, and not called a failure.
    void aLostSaveIsReadBack_data() {
        QTest::addColumn<bool>("listed");
        QTest::newRow("found") << true;
        QTest::newRow("unread") << false;
    }
    void aLostSaveIsReadBack() {
        QFETCH(bool, listed);
        _transport->on("GET", kPoll, answer(kJob, "done"));
        _transport->on("POST", kRuns, FakeAnswer::fail(TransportFailure::connectionError));
        // Listed first but made by another job, so taking the newest report unchecked would give
        // the wrong id; the match has to be by source_job_id.
        Json other = savedSummary();
        other["id"] = "1d9a4a2e-1f7b-4c53-9d51-2a8e6f0b7c12";
        other["source_job_id"] = std::string(32, 'b');
        const FakeAnswer read = listed ? FakeAnswer::data(Json{{"items", Json::array({other, savedSummary()})}, {"limit", 20}, {"offset", 0}, {"has_more", false}})
                                       : FakeAnswer::fail(TransportFailure::connectionError);
        _transport->on("GET", kRuns, read);
        _transport->on("GET", kRuns, read);
        started();
        _clock->advance(1000);
        run(controller().saveCurrent());
        _clock->advance(1000);
        if (listed) {
            QCOMPARE(state().saveError.value_or(QString()), QString());
            QCOMPARE(state().saveStatus, SaveRunStatus::saved);
            QCOMPARE(state().savedRunId, QStringLiteral("0c9a4a2e-1f7b-4c53-9d51-2a8e6f0b7c11"));
        } else {
            // The status is still `failed`; it is the message that says the outcome is unknown.
            QCOMPARE(state().saveStatus, SaveRunStatus::failed);
            QCOMPARE(state().saveError, QStringLiteral("保存这份回测报告成没成还不知道（连不上服务器），刷新后再看"));
        }
    }

    // The save is still out when the reset comes, and its answer lands 500 ms later in a state
    // that no longer has the job. It must not mark that state as saved.
    void saveAnswerAfterResetIsDropped() {
        _transport->on("GET", kPoll, answer(kJob, "done"));
        _transport->on("POST", kRuns, FakeAnswer::data(savedSummary()).after(500));
        started();
        _clock->advance(1000);
        auto saving = test::probe(controller().saveCurrent());
        _clock->advance(0);
        controller().reset();
        _clock->advance(500);
        QCOMPARE(state().saveStatus, SaveRunStatus::idle);
        QVERIFY(!state().savedRunId);
    }

    void aNewWorldTakesTheJobAndItsSave_data() {
        QTest::addColumn<QString>("moment");
        QTest::newRow("while the job runs") << "running";
        QTest::newRow("while its save is on its way") << "saving";
        QTest::newRow("once it is saved") << "saved";
    }
    // The job, its report and its save are the identity's that ran them: once its world starts
    // over nothing of them is left or still asked for, and an answer on its way is dropped.
    void aNewWorldTakesTheJobAndItsSave() {
        // The 500 ms delay keeps the save on its way when the world starts over; in the saved row
        // it lands at once. The last request is cleared too, which a plain reset would keep.
        QFETCH(QString, moment);
        const bool running = moment == u"running";
        _transport->on("GET", kPoll, answer(kJob, running ? "running" : "done"));
        _transport->on("POST", kRuns, FakeAnswer::data(savedSummary()).after(moment == u"saving" ? 500 : 0));
        started();
        _clock->advance(1000);
        if (!running) {
            auto saving = test::probe(controller().saveCurrent());
            _clock->advance(0);
            QCOMPARE(state().saveStatus, moment == u"saved" ? SaveRunStatus::saved : SaveRunStatus::saving);
        }
        const int polled = polls();

        _container->notifier(identityWorldProvider).startOver();
        // Long enough for five more beats and for the late save answer to show, if either were
        // still followed.
        _clock->advance(5000);
        QVERIFY(!state().job);
        QVERIFY(!state().lastRequest);
        QCOMPARE(state().saveStatus, SaveRunStatus::idle);
        QVERIFY(!state().savedRunId);
        QCOMPARE(polls(), polled);
    }

    // The subscription is dropped before the first beat, so the scripted poll is never asked for.
    void disposalStopsPolling() {
        _transport->on("GET", kPoll, answer(kJob, "running"));
        started();
        _keep.reset();
        _clock->advance(5000);
        QCOMPARE(polls(), 0);
    }
};

QTEST_MAIN(BacktestControllerTest)
#include "test_backtest_controller.moc"
