/*
 * Checks how a failure, held as a std::exception_ptr, is sorted into a kind and what follows from
 * it: the wait before a retry, the need to sign in and the code shown to the user. Small helpers
 * build such a pointer for each type of error, and a table runs them through all four functions.
 * Two more tests give the retry function a retry count and an elapsed time, and check its growing
 * waits and its deadline. Time is passed in as a number, so nothing really waits.
 */
#include <QtTest>

#include "core/json/answer_format_error.h"
#include "core/json/json_reader.h"
#include "core/network/api_exception.h"
#include "core/network/failure_kind.h"
#include "core/network/failure_policy.h"
#include "core/network/plain_fetcher.h"

#include <optional>
#include <stdexcept>
#include <typeinfo>

using namespace vl;

// Lets an exception_ptr travel through the QVariant behind a test table's column, which addColumn
// and QFETCH need.
Q_DECLARE_METATYPE(std::exception_ptr)

namespace {

std::exception_ptr api(std::optional<int> status) {
    return std::make_exception_ptr(ApiException(QStringLiteral("message"), status));
}

// Takes the error by its own type, so the pointer holds an E and not a base class cut from it.
template <class E>
std::exception_ptr thrown(E error) {
    return std::make_exception_ptr(std::move(error));
}

// Catches what the standard library itself throws when value() is called on an empty optional, so
// the row tests the real exception.
std::exception_ptr badOptional() {
    try {
        std::optional<int> none;
        (void)none.value();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

}  // namespace

class FailurePolicyTest : public QObject {
    Q_OBJECT

private slots:
    // One row per kind of failure: its kind, the first delay (-1 = never retried), sign-in need and
    // the code shown.
    void classify_data() {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("firstDelayMs");
        QTest::addColumn<bool>("login");
        QTest::addColumn<QString>("code");
        // An ApiException without a status stands for a request that got no answer, hence the
        // network kind and a retry.
        QTest::newRow("transport failure") << api(std::nullopt) << "network" << 300 << false << "网络";
        QTest::newRow("raw transport error")
            << thrown(TransportError(TransportFailure::receiveTimeout, "receiveTimeout")) << "network" << 300 << false
            << "网络";
        QTest::newRow("401") << api(401) << "auth" << -1 << true << "登录 · 401";
        QTest::newRow("403") << api(403) << "client" << -1 << false << "请求 · 403";
        QTest::newRow("404") << api(404) << "client" << -1 << false << "请求 · 404";
        QTest::newRow("422") << api(422) << "client" << -1 << false << "请求 · 422";
        QTest::newRow("499") << api(499) << "client" << -1 << false << "请求 · 499";
        // Carries no status from a row here, yet must show 409; as a client failure it is not
        // tried again.
        QTest::newRow("stale session")
            << std::make_exception_ptr(StaleSessionException()) << "client" << -1 << false << "请求 · 409";
        QTest::newRow("500") << api(500) << "server" << 300 << false << "服务端 · 500";
        QTest::newRow("503") << api(503) << "server" << 300 << false << "服务端 · 503";
        QTest::newRow("download cut short")
            << thrown(FetchError(FetchError::Kind::incomplete, "cut")) << "network" << 300 << false << "网络";
        QTest::newRow("download refused by status")
            << thrown(FetchError(FetchError::Kind::badStatus, "gone", 404)) << "client" << -1 << false << "请求 · 404";
        QTest::newRow("json read error") << thrown(JsonReadError("字段 x 不是文本")) << "read" << -1 << false << "未知错误";
        // Unlike the read error above, this kind is retried, though both show the same code.
        QTest::newRow("answer refused by its reader's rule")
            << thrown(AnswerFormatError("数据配方：响应不是一个对象")) << "format" << 300 << false << "未知错误";
        QTest::newRow("other exception") << thrown(std::runtime_error("disk")) << "program" << -1 << false << "未知错误";
        QTest::newRow("logic error") << thrown(std::logic_error("bug")) << "program" << -1 << false << "未知错误";
        QTest::newRow("range error") << thrown(std::out_of_range("index")) << "program" << -1 << false << "未知错误";
        QTest::newRow("failed cast") << thrown(std::bad_cast()) << "program" << -1 << false << "未知错误";
        QTest::newRow("missing value") << badOptional() << "program" << -1 << false << "未知错误";
        // An int can be thrown too, and a handler for std::exception would not catch it.
        QTest::newRow("not an exception class") << std::make_exception_ptr(42) << "program" << -1 << false << "未知错误";
    }
    void classify() {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, kind);
        QFETCH(int, firstDelayMs);
        QFETCH(bool, login);
        QFETCH(QString, code);
        // The vl:: is needed because this slot is also called classify and hides the function.
        QCOMPARE(QString::fromLatin1(failureKindName(vl::classify(error))), kind);
        const auto delay = vlRetryPolicy(0, error, std::chrono::milliseconds(0));
        // A missing delay means no retry and is turned into -1, which no real wait can equal.
        QCOMPARE(delay ? int(delay->count()) : -1, firstDelayMs);
        QCOMPARE(needsLogin(error), login);
        QCOMPARE(apiErrorCode(error), code);
    }

    void backOffDoublesThenGivesUp() {
        const std::exception_ptr timeout = api(std::nullopt);
        QList<int> delays;
        for (int retry = 0; retry < 5; ++retry) {
            const auto delay = vlRetryPolicy(retry, timeout, std::chrono::milliseconds(0));
            delays << (delay ? int(delay->count()) : -1);
        }
        // The wait is 300 ms doubled per retry made: 300, 600, 1200. From retry count 3 on there
        // is no further try.
        QCOMPARE(delays, (QList<int>{300, 600, 1200, -1, -1}));
    }

    // The retries of one call share a deadline of 40 s from its first try: a retry is made only when
    // its wait and the 12 s receive limit still end by then.
    void theRetriesShareTheCallsDeadline_data() {
        QTest::addColumn<int>("retryCount");
        QTest::addColumn<int>("elapsedMs");
        QTest::addColumn<int>("delayMs");  // -1: given up
        // 12,000 + 300 + 12,000 = 24,300 ms, well inside 40,000.
        QTest::newRow("first, after a 12 s try") << 0 << 12'000 << 300;
        QTest::newRow("second, after two") << 1 << 24'300 << 600;
        // 36,900 + 1,200 + 12,000 = 50,100 ms, so the third retry is dropped although the count
        // alone would allow it.
        QTest::newRow("third, after three") << 2 << 36'900 << -1;
        // 26,800 + 1,200 + 12,000 is exactly 40,000 ms, which still counts as in time; one
        // millisecond more, in the next row, does not.
        QTest::newRow("third, ending at 40 s") << 2 << 26'800 << 1200;
        QTest::newRow("third, ending past 40 s") << 2 << 26'801 << -1;
        // 27,701 + 300 + 12,000 = 40,001 ms: the deadline can rule out even the first retry.
        QTest::newRow("first, ending past 40 s") << 0 << 27'701 << -1;
    }
    void theRetriesShareTheCallsDeadline() {
        QFETCH(int, retryCount);
        QFETCH(int, elapsedMs);
        QFETCH(int, delayMs);
        // A failure without an answer and a 503 are of different kinds but must keep to the same
        // timetable.
        for (const std::exception_ptr& error : {api(std::nullopt), api(503)}) {
            const auto delay = vlRetryPolicy(retryCount, error, std::chrono::milliseconds(elapsedMs));
            QCOMPARE(delay ? int(delay->count()) : -1, delayMs);
        }
    }
};

QTEST_GUILESS_MAIN(FailurePolicyTest)
#include "test_failure_policy.moc"
