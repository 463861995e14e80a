// How much of an answer each repository call reads, through the real transport against a server
// whose answers never end: a call for a small record stops at the record limit, so a start-up that
// reads a dozen of them cannot pile up the tens of MB each that a session's bar series may take,
// while a call that carries bars reads on to the series limit.

#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/network/qt_http_transport.h"
#include "features/backtest/data/backtest_runs_repository.h"
#include "features/training/data/train_repository.h"
#include "support/endless_server.h"
#include "support/task_probe.h"

#include <QtTest>
#include <functional>

using namespace vl;
using namespace vl::test;

namespace {

struct Repositories {
    std::shared_ptr<TrainRepository> train;
    std::shared_ptr<BacktestRunsRepository> runs;
};

// Starts one repository call; the probe ends when the call does.
using Call = std::function<std::shared_ptr<TaskProbe<bool>>(const Repositories&)>;

template <class T>
Call calling(std::function<QCoro::Task<T>(const Repositories&)> start) {
    return [start](const Repositories& repositories) {
        return probe([](QCoro::Task<T> task) -> QCoro::Task<bool> {
            co_await std::move(task);
            co_return true;
        }(start(repositories)));
    };
}

}  // namespace

Q_DECLARE_METATYPE(Call)

class RepoAnswerLimits : public QObject {
    Q_OBJECT

private slots:
    void eachCallReadsWhatItsRecordCanHold_data() {
        QTest::addColumn<Call>("call");
        QTest::addColumn<bool>("series");
        using R = const Repositories&;
        QTest::newRow("leaderboard") << calling<Leaderboard>([](R r) { return r.train->leaderboard(); }) << false;
        QTest::newRow("tier") << calling<TierStatus>([](R r) { return r.train->tier(); }) << false;
        QTest::newRow("profile") << calling<TrainProfile>([](R r) { return r.train->profile(); }) << false;
        QTest::newRow("lesson read, a POST")
            << calling<LearnProgress>([](R r) { return r.train->markLearnRead(QStringLiteral("candle")); }) << false;
        QTest::newRow("step, a POST") << calling<SessionView>([](R r) { return r.train->step(QStringLiteral("s1"), 1); })
                                      << true;
        QTest::newRow("session read") << calling<SessionView>([](R r) { return r.train->getSession(QStringLiteral("s1")); })
                                      << true;
        QTest::newRow("review") << calling<SessionReview>([](R r) { return r.train->review(QStringLiteral("s1")); })
                                << true;
        QTest::newRow("saved backtest run")
            << calling<SavedBacktestRunDetail>([](R r) { return r.runs->detail(QStringLiteral("123e4567-e89b-42d3-a456-426614174000")); }) << true;
    }
    void eachCallReadsWhatItsRecordCanHold() {
        QFETCH(Call, call);
        QFETCH(bool, series);
        // What the loopback sockets' kernel buffers may hold beyond what the client read.
        constexpr qint64 kKernelBuffers = 16 * 1024 * 1024;
        const AnswerLimits limits;
        // The defaults the program runs with: a record's limit leaves far more than the kernel's
        // share below a series' limit, so the two cannot be told apart by chance.
        QVERIFY(limits.record + QtHttpTransport::kReadBufferBytes + kKernelBuffers < limits.series);
        const qint64 limit = series ? limits.series : limits.record;

        EndlessServer server;
        ApiClient::Setup setup{ApiConfig{server.url(QStringLiteral("/vl")).toString()}, [] { return QString(); },
                               [] { return std::optional<QString>(); }, [] { return 0; }, nullptr, nullptr,
                               std::make_shared<QtHttpTransport>()};
        auto client = std::make_shared<ApiClient>(std::move(setup));
        const Repositories repositories{std::make_shared<TrainRepository>(client),
                                        std::make_shared<BacktestRunsRepository>(client)};

        auto done = call(repositories);
        QTRY_VERIFY_WITH_TIMEOUT(done->done, 30000);
        const std::optional<ApiException> error = done->errorAs<ApiException>();
        QVERIFY(error);
        QCOMPARE(error->message(), QStringLiteral("服务返回了非预期内容"));
        QTRY_COMPARE_WITH_TIMEOUT(server.ended(), 1, 30000);
        const qint64 written = server.written().front();
        QVERIFY2(written > limit, qPrintable(QString::number(written)));
        QVERIFY2(written <= limit + QtHttpTransport::kReadBufferBytes + kKernelBuffers,
                 qPrintable(QStringLiteral("%1 bytes written").arg(written)));
    }
};

QTEST_GUILESS_MAIN(RepoAnswerLimits)
#include "test_repo_answer_limits.moc"
