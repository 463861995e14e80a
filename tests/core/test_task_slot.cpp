// TaskSlot, the one owner of asynchronous work: a new start cancels the task before, the slot's
// destructor cancels the running one, a cancelled task's request is aborted and its delay ends at
// once, and timer tasks are cancelled on the scheduler that armed them.

#include "core/async/fire_and_forget.h"
#include "core/async/task_slot.h"
#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "support/fake_scheduler.h"
#include "support/fake_transport.h"

#include <QtTest>
#include <memory>

using namespace vl;
using namespace vl::test;

namespace {

// An owner as a controller is one: each load supersedes the one before, and what a load sees
// after its wait is written down so the test can tell which loads went on.
struct Loader {
    Loader(std::shared_ptr<ApiClient> api, QStringList* out) : client(std::move(api)), log(out) {}

    std::shared_ptr<ApiClient> client;
    QStringList* log;
    TaskSlot loading;

    QCoro::Task<void> wait(QString name) {
        const CancelToken task = loading.start();
        QStringList* const out = log;  // the owner may be gone when the wait ends
        const bool cancelled = co_await Scheduler::current().delay(100, task);
        if (task->isCancelled()) {
            *out << name + (cancelled ? " cancelled" : " late");
            co_return;
        }
        *out << name + " done";
    }

    QCoro::Task<void> fetch(QString name) {
        const CancelToken task = loading.start();
        QStringList* const out = log;
        std::shared_ptr<ApiClient> api = client;
        QString outcome;
        try {
            co_await api->get(QStringLiteral("/api/x"), {}, task);
            outcome = QStringLiteral(" answered");
        } catch (const ApiException& e) {
            outcome = QLatin1Char(' ') + e.message();
        }
        if (task->isCancelled()) {
            *out << name + " dropped:" + outcome;
            co_return;
        }
        *out << name + outcome;
    }
};

std::shared_ptr<ApiClient> clientOver(std::shared_ptr<FakeTransport> transport) {
    ApiClient::Setup setup;
    setup.config = ApiConfig{QStringLiteral("http://api.test/vl")};
    setup.revision = [] { return 1; };
    setup.token = [] { return std::optional<QString>(); };
    setup.transport = std::move(transport);
    return std::make_shared<ApiClient>(std::move(setup));
}

}  // namespace

class TestTaskSlot : public QObject {
    Q_OBJECT

private slots:
    void startCancelsThePreviousTask() {
        ScopedFakeScheduler clock;
        QStringList log;
        Loader loader(nullptr, &log);
        fireAndForget(loader.wait(QStringLiteral("first")), QStringLiteral("first"));
        clock.advance(50);
        fireAndForget(loader.wait(QStringLiteral("second")), QStringLiteral("second"));
        // The first one's delay ended at once, so nothing of it waits on the clock any more.
        QCOMPARE(log, QStringList{QStringLiteral("first cancelled")});
        QCOMPARE(clock.pendingCount(), 1);
        clock.advance(100);
        QCOMPARE(log, (QStringList{QStringLiteral("first cancelled"), QStringLiteral("second done")}));
    }

    void destructorCancelsTheRunningTask() {
        ScopedFakeScheduler clock;
        QStringList log;
        auto loader = std::make_unique<Loader>(nullptr, &log);
        fireAndForget(loader->wait(QStringLiteral("load")), QStringLiteral("load"));
        loader.reset();
        QCOMPARE(log, QStringList{QStringLiteral("load cancelled")});
        QCOMPARE(clock.pendingCount(), 0);
    }

    // Whatever ends the task, its request is aborted rather than left to run, and the answer that
    // comes back is the cancellation, which the task drops.
    void cancelledTaskAbortsItsRequest_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("superseded") << "restart";
        QTest::newRow("owner gone") << "destroy";
        QTest::newRow("cancelled") << "cancel";
    }
    void cancelledTaskAbortsItsRequest() {
        QFETCH(QString, how);
        ScopedFakeScheduler clock;
        auto transport = std::make_shared<FakeTransport>();
        transport->on("GET", "/api/x", FakeAnswer::data(Json::object()).after(500));
        QStringList log;
        auto loader = std::make_unique<Loader>(clientOver(transport), &log);
        fireAndForget(loader->fetch(QStringLiteral("old")), QStringLiteral("old"));
        clock.advance(100);
        QCOMPARE(transport->pending(), 1);

        if (how == "restart") fireAndForget(loader->fetch(QStringLiteral("new")), QStringLiteral("new"));
        if (how == "destroy") loader.reset();
        if (how == "cancel") loader->loading.cancel();

        QVERIFY(transport->requests().first().aborted);
        QCOMPARE(log, QStringList{QStringLiteral("old dropped: 请求已取消")});
        clock.advance(500);
        const int sent = how == "restart" ? 2 : 1;
        QCOMPARE(transport->requests().size(), sent);
        if (how == "restart") {
            QVERIFY(!transport->requests().last().aborted);
            QCOMPARE(log.last(), QStringLiteral("new answered"));
        }
        QCOMPARE(transport->pending(), 0);
    }

    void tokenJoinsTheRunningTask() {
        TaskSlot slot;
        const CancelToken first = slot.token();
        QCOMPARE(slot.token(), first);
        const CancelToken started = slot.start();
        QVERIFY(first->isCancelled());
        QCOMPARE(slot.token(), started);
        slot.cancel();
        QVERIFY(started->isCancelled());
        QVERIFY(!slot.token()->isCancelled());
    }

    void timerTasks() {
        ScopedFakeScheduler clock;
        int fired = 0;
        {
            TaskSlot slot;
            slot.startAfter(10, [&] { ++fired; });
            QVERIFY(slot.pending());
            clock.advance(10);
            QCOMPARE(fired, 1);
            QVERIFY(!slot.pending());

            slot.startAfter(10, [&] { fired += 10; });
            const CancelToken coroutine = slot.start();  // any new task replaces a timer task
            QVERIFY(!slot.pending());
            slot.startAfter(20, [&] { fired += 100; });
            QVERIFY(coroutine->isCancelled());
            QCOMPARE(clock.pendingCount(), 1);
            clock.advance(20);
            QCOMPARE(fired, 101);

            slot.startEvery(5, [&] { ++fired; });
            clock.advance(15);
            QCOMPARE(fired, 104);
            QVERIFY(slot.pending());
        }
        QCOMPARE(clock.pendingCount(), 0);  // destroyed: cancelled
    }

    void timerTaskCanRestartFromItsCallback() {
        ScopedFakeScheduler clock;
        TaskSlot slot;
        QList<qint64> firedAt;
        const qint64 start = clock.nowMs();
        std::function<void()> tick = [&] {
            firedAt << clock.nowMs() - start;
            if (firedAt.size() < 3) slot.startAfter(10, tick);
        };
        slot.startAfter(10, tick);
        clock.advance(100);
        QCOMPARE(firedAt, (QList<qint64>{10, 20, 30}));
        QVERIFY(!slot.pending());
    }

    void timerIsCancelledOnTheSchedulerThatArmedIt() {
        ScopedFakeScheduler first;
        TaskSlot slot;
        slot.startAfter(10, [] {});
        {
            ScopedFakeScheduler second;
            second.singleShot(10, [] {});
            slot.cancel();
            QCOMPARE(second.pendingCount(), 1);
        }
        QCOMPARE(first.pendingCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestTaskSlot)
#include "test_task_slot.moc"
