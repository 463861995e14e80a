#include <QtTest>

// The reads of an asynchronous value: the default ones (value(), valueOrNull(), when()) never hand
// out data whose last read failed; only valueKeptAfterFailure() does.

#include "core/state/async_value.h"

#include <stdexcept>

using namespace vl;

namespace {

using Value = AsyncValue<QString>;

std::exception_ptr failure() { return std::make_exception_ptr(std::runtime_error("服务忙")); }

// What when() chose.
QString chosen(const Value& v) {
    return v.when([](const QString& data) { return QStringLiteral("data ") + data; },
                  [](std::exception_ptr) { return QStringLiteral("error"); }, [] { return QStringLiteral("loading"); });
}

QString plainRead(const Value& v) {
    try {
        return v.value();
    } catch (const std::logic_error&) {
        return QStringLiteral("<throws>");
    }
}

// The value of each row, by its name.
Value valueOf(const QString& row) {
    const Value data = Value::data(QStringLiteral("旧"));
    if (row == u"loading") return Value::loading();
    if (row == u"data") return data;
    if (row == u"data being read again") return data.reloading();
    if (row == u"a first read failed") return Value::error(failure());
    if (row == u"a read again failed") return data.reloading().failedWith(failure());
    return data.failedWith(failure()).reloading();  // read again after a failure
}

}  // namespace

class TestAsyncValue : public QObject {
    Q_OBJECT

private slots:
    void aFailedReadReachesTheKeepingReadOnly_data() {
        QTest::addColumn<QString>("read");  // what value() gives
        QTest::addColumn<QString>("when");
        QTest::addColumn<QString>("kept");  // what valueKeptAfterFailure() gives, empty for none

        QTest::newRow("loading") << "<throws>" << "loading" << "";
        QTest::newRow("data") << "旧" << "data 旧" << "旧";
        QTest::newRow("data being read again") << "旧" << "data 旧" << "旧";
        QTest::newRow("a first read failed") << "<throws>" << "error" << "";
        QTest::newRow("a read again failed") << "<throws>" << "error" << "旧";
        QTest::newRow("read again after a failure") << "<throws>" << "error" << "旧";
    }
    void aFailedReadReachesTheKeepingReadOnly() {
        const Value value = valueOf(QString::fromUtf8(QTest::currentDataTag()));
        QFETCH(QString, read);
        QFETCH(QString, when);
        QFETCH(QString, kept);
        QCOMPARE(plainRead(value), read);
        QCOMPARE(chosen(value), when);
        QCOMPARE(value.valueKeptAfterFailure() ? *value.valueKeptAfterFailure() : QString(), kept);
    }
};

QTEST_GUILESS_MAIN(TestAsyncValue)
#include "test_async_value.moc"
