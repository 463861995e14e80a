#include <QtTest>

#include "core/json/json_reader.h"
#include "core/network/api_exception.h"
#include "core/network/failure_policy.h"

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
    // One row per kind of failure: the first delay (-1 = never retried), sign-in need and code.
    void classify_data() {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<int>("firstDelayMs");
        QTest::addColumn<bool>("login");
        QTest::addColumn<QString>("code");
        QTest::newRow("transport failure") << api(std::nullopt) << 300 << false << "网络";
        QTest::newRow("401") << api(401) << -1 << true << "登录 · 401";
        QTest::newRow("403") << api(403) << -1 << false << "请求 · 403";
        QTest::newRow("404") << api(404) << -1 << false << "请求 · 404";
        QTest::newRow("422") << api(422) << -1 << false << "请求 · 422";
        QTest::newRow("499") << api(499) << -1 << false << "请求 · 499";
        QTest::newRow("stale session")
            << std::make_exception_ptr(StaleSessionException()) << -1 << false << "请求 · 409";
        QTest::newRow("500") << api(500) << 300 << false << "服务端 · 500";
        QTest::newRow("503") << api(503) << 300 << false << "服务端 · 503";
        QTest::newRow("other exception") << thrown(std::runtime_error("disk")) << 300 << false << "未知错误";
        QTest::newRow("json read error") << thrown(JsonReadError("字段 x 不是文本")) << -1 << false << "未知错误";
        QTest::newRow("logic error") << thrown(std::logic_error("bug")) << -1 << false << "未知错误";
        QTest::newRow("range error") << thrown(std::out_of_range("index")) << -1 << false << "未知错误";
        QTest::newRow("failed cast") << thrown(std::bad_cast()) << -1 << false << "未知错误";
        QTest::newRow("missing value") << badOptional() << -1 << false << "未知错误";
    }
    void classify() {
        QFETCH(std::exception_ptr, error);
        QFETCH(int, firstDelayMs);
        QFETCH(bool, login);
        QFETCH(QString, code);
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
