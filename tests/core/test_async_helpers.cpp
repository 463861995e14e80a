/*
 * Runs small coroutines through fireAndForget under a fake clock and captures what reaches Qt's
 * message log, then checks how a Promise wakes its waiters. Each logging test swaps in its own
 * message handler, starts the task, advances the clock past the delay and restores the old handler
 * before comparing. Captured lines sit in one shared list, emptied before each test row. The
 * promise test needs no clock, as its waiters are resumed by fulfilment or destruction.
 */
#include "core/async/fire_and_forget.h"
#include "core/async/promise.h"
#include "core/json/json_reader.h"
#include "core/network/api_exception.h"
#include "core/network/http_transport.h"
#include "support/fake_scheduler.h"
#include "support/task_probe.h"

#include <QTest>
#include <functional>
#include <memory>

// Declared before any use: an optimised build instantiates the type's id at the first column.
Q_DECLARE_METATYPE(std::function<void()>)

using vl::Scheduler;
using vl::test::ScopedFakeScheduler;

namespace {

// At namespace scope because a Qt message handler is a plain function pointer and cannot carry
// captured state.
QStringList capturedDebug;

void captureDebug(QtMsgType, const QMessageLogContext&, const QString& message) { capturedDebug << message; }

// Takes the callable by value so that it lives in the coroutine frame; a reference to the caller's
// temporary would dangle once the delay resumes.
QCoro::Task<void> throwAfterDelay(std::function<void()> thrower) {
    co_await Scheduler::current().delay(10);
    thrower();
}

}  // namespace

class TestAsyncHelpers : public QObject {
    Q_OBJECT

private slots:
    void init() { capturedDebug.clear(); }

    void fireAndForgetLogsOnlyTheKind_data() {
        QTest::addColumn<std::function<void()>>("thrower");
        QTest::addColumn<QString>("kind");

        // The message holds a marker that must not reach the log; only category, type and status
        // may.
        QTest::newRow("api failure with status")
            << std::function<void()>([] { throw vl::ApiException("Bearer sk-secret", 401); })
            << "auth vl::ApiException (status 401)";
        QTest::newRow("api failure without status")
            << std::function<void()>([] { throw vl::ApiException("Bearer sk-secret"); })
            << "network vl::ApiException";
        QTest::newRow("stale session")
            << std::function<void()>([] { throw vl::StaleSessionException(); })
            << "client vl::StaleSessionException (status 409)";
        QTest::newRow("transport failure")
            << std::function<void()>([] { throw vl::TransportError(vl::TransportFailure::receiveTimeout, "sk-secret"); })
            << "network vl::TransportError receiveTimeout";
        QTest::newRow("read error")
            << std::function<void()>([] { throw vl::JsonReadError("token sk-secret"); }) << "read vl::JsonReadError";
        QTest::newRow("standard exception")
            << std::function<void()>([] { throw std::runtime_error("sk-secret"); }) << "program std::runtime_error";
        // An int has no exception base class, so no type name is expected in the log.
        QTest::newRow("not an exception class")
            << std::function<void()>([] { throw 42; }) << "program unknown exception";
    }

    void fireAndForgetLogsOnlyTheKind() {
        QFETCH(std::function<void()>, thrower);
        QFETCH(QString, kind);

        ScopedFakeScheduler clock;
        const QtMessageHandler previous = qInstallMessageHandler(captureDebug);
        vl::fireAndForget(throwAfterDelay(thrower), QStringLiteral("refresh stats"));
        // The task is still waiting out its 10 ms, so nothing can have failed yet.
        QVERIFY(capturedDebug.isEmpty());
        clock.advance(10);
        qInstallMessageHandler(previous);

        // Comparing whole lists also demands exactly one line, such as "refresh stats failed:
        // network vl::ApiException".
        QCOMPARE(capturedDebug, QStringList{"refresh stats failed: " + kind});
        QVERIFY(!capturedDebug.join('\n').contains("sk-secret"));
    }

    void fireAndForgetIsQuietOnSuccess() {
        ScopedFakeScheduler clock;
        const QtMessageHandler previous = qInstallMessageHandler(captureDebug);
        bool ran = false;
        vl::fireAndForget(throwAfterDelay([&] { ran = true; }), QStringLiteral("quiet"));
        clock.advance(10);
        qInstallMessageHandler(previous);
        QVERIFY(ran);
        QVERIFY(capturedDebug.isEmpty());
        // The finished task leaves no timer behind.
        QCOMPARE(clock.pendingCount(), 0);
    }

    // Waiters hear the first value; a promise that goes unfulfilled wakes them with the default one.
    void promiseWakesItsWaiters() {
        auto promise = std::make_unique<vl::Promise<int>>();
        auto early = vl::test::probe(promise->wait());
        QVERIFY(!early->done);
        promise->fulfil(7);
        // The second value is ignored: both the early waiter and the one arriving later read 7.
        promise->fulfil(8);
        QCOMPARE(early->value, std::optional<int>(7));
        auto late = vl::test::probe(promise->wait());
        QCOMPARE(late->value, std::optional<int>(7));

        auto dropped = std::make_unique<vl::Promise<int>>();
        auto orphan = vl::test::probe(dropped->wait());
        // Destroying the unfulfilled promise resumes its waiter with int's default, 0, instead of
        // leaving it suspended.
        dropped.reset();
        QCOMPARE(orphan->value, std::optional<int>(0));
    }
};

QTEST_GUILESS_MAIN(TestAsyncHelpers)
#include "test_async_helpers.moc"
