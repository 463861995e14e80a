#include "core/async/fire_and_forget.h"
#include "core/json/json_reader.h"
#include "core/network/api_exception.h"
#include "support/fake_scheduler.h"

#include <QTest>
#include <functional>
#include <memory>

using vl::Scheduler;
using vl::test::ScopedFakeScheduler;

namespace {

QStringList capturedDebug;

void captureDebug(QtMsgType, const QMessageLogContext&, const QString& message) { capturedDebug << message; }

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

        QTest::newRow("api failure with status")
            << std::function<void()>([] { throw vl::ApiException("Bearer sk-secret", 401); })
            << "vl::ApiException (status 401)";
        QTest::newRow("api failure without status")
            << std::function<void()>([] { throw vl::ApiException("Bearer sk-secret"); }) << "vl::ApiException";
        QTest::newRow("stale session")
            << std::function<void()>([] { throw vl::StaleSessionException(); })
            << "vl::StaleSessionException (status 409)";
        QTest::newRow("read error")
            << std::function<void()>([] { throw vl::JsonReadError("token sk-secret"); }) << "vl::JsonReadError";
        QTest::newRow("standard exception")
            << std::function<void()>([] { throw std::runtime_error("sk-secret"); }) << "std::runtime_error";
        QTest::newRow("not an exception class")
            << std::function<void()>([] { throw 42; }) << "unknown exception";
    }

    void fireAndForgetLogsOnlyTheKind() {
        QFETCH(std::function<void()>, thrower);
        QFETCH(QString, kind);

        ScopedFakeScheduler clock;
        const QtMessageHandler previous = qInstallMessageHandler(captureDebug);
        vl::fireAndForget(throwAfterDelay(thrower), QStringLiteral("refresh stats"));
        QVERIFY(capturedDebug.isEmpty());
        clock.advance(10);
        qInstallMessageHandler(previous);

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
        QCOMPARE(clock.pendingCount(), 0);
    }
};

Q_DECLARE_METATYPE(std::function<void()>)

QTEST_GUILESS_MAIN(TestAsyncHelpers)
#include "test_async_helpers.moc"
