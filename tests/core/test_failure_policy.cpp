#include <QtTest>

#include "core/json/json_reader.h"
#include "core/network/api_exception.h"
#include "core/network/failure_kind.h"
#include "core/network/failure_policy.h"
#include "core/network/plain_fetcher.h"

#include <optional>
#include <stdexcept>
#include <typeinfo>

using namespace vl;

Q_DECLARE_METATYPE(std::exception_ptr)

namespace {

std::exception_ptr api(std::optional<int> status) {
    return std::make_exception_ptr(ApiException(QStringLiteral("message"), status));
}

template <class E>
std::exception_ptr thrown(E error) {
    return std::make_exception_ptr(std::move(error));
}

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
        QTest::newRow("transport failure") << api(std::nullopt) << "network" << 300 << false << "网络";
        QTest::newRow("raw transport error")
            << thrown(TransportError(TransportFailure::receiveTimeout, "receiveTimeout")) << "network" << 300 << false
            << "网络";
        QTest::newRow("401") << api(401) << "auth" << -1 << true << "登录 · 401";
        QTest::newRow("403") << api(403) << "client" << -1 << false << "请求 · 403";
        QTest::newRow("404") << api(404) << "client" << -1 << false << "请求 · 404";
        QTest::newRow("422") << api(422) << "client" << -1 << false << "请求 · 422";
        QTest::newRow("499") << api(499) << "client" << -1 << false << "请求 · 499";
        QTest::newRow("stale session")
            << std::make_exception_ptr(StaleSessionException()) << "client" << -1 << false << "请求 · 409";
        QTest::newRow("500") << api(500) << "server" << 300 << false << "服务端 · 500";
        QTest::newRow("503") << api(503) << "server" << 300 << false << "服务端 · 503";
        QTest::newRow("download cut short")
            << thrown(FetchError(FetchError::Kind::incomplete, "cut")) << "network" << 300 << false << "网络";
        QTest::newRow("download refused by status")
            << thrown(FetchError(FetchError::Kind::badStatus, "gone", 404)) << "client" << -1 << false << "请求 · 404";
        QTest::newRow("json read error") << thrown(JsonReadError("字段 x 不是文本")) << "read" << -1 << false << "未知错误";
        QTest::newRow("other exception") << thrown(std::runtime_error("disk")) << "program" << -1 << false << "未知错误";
        QTest::newRow("logic error") << thrown(std::logic_error("bug")) << "program" << -1 << false << "未知错误";
        QTest::newRow("range error") << thrown(std::out_of_range("index")) << "program" << -1 << false << "未知错误";
        QTest::newRow("failed cast") << thrown(std::bad_cast()) << "program" << -1 << false << "未知错误";
        QTest::newRow("missing value") << badOptional() << "program" << -1 << false << "未知错误";
        QTest::newRow("not an exception class") << std::make_exception_ptr(42) << "program" << -1 << false << "未知错误";
    }
    void classify() {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, kind);
        QFETCH(int, firstDelayMs);
        QFETCH(bool, login);
        QFETCH(QString, code);
        QCOMPARE(QString::fromLatin1(failureKindName(vl::classify(error))), kind);
        const auto delay = vlRetryPolicy(0, error);
        QCOMPARE(delay ? int(delay->count()) : -1, firstDelayMs);
        QCOMPARE(needsLogin(error), login);
        QCOMPARE(apiErrorCode(error), code);
    }

    void backOffDoublesThenGivesUp() {
        const std::exception_ptr timeout = api(std::nullopt);
        QList<int> delays;
        for (int retry = 0; retry < 5; ++retry) {
            const auto delay = vlRetryPolicy(retry, timeout);
            delays << (delay ? int(delay->count()) : -1);
        }
        QCOMPARE(delays, (QList<int>{300, 600, 1200, -1, -1}));
    }
};

QTEST_GUILESS_MAIN(FailurePolicyTest)
#include "test_failure_policy.moc"
