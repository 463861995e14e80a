// What a write is said to have come to: the cause named without an address or a server's raw
// detail, a refusal never read back, and a lost answer read back before anything is said.

#include <QtTest>

#include "core/json/json_reader.h"
#include "core/network/api_exception.h"
#include "core/network/write_outcome.h"
#include "support/fake_scheduler.h"
#include "support/task_probe.h"

#include <optional>

using namespace vl;

Q_DECLARE_METATYPE(std::exception_ptr)

namespace {

std::exception_ptr failure(const QString& message, std::optional<int> status, bool refused = false) {
    return std::make_exception_ptr(ApiException(message, status, std::nullopt, refused));
}

const WriteAct kArchive = writes::archiveStrategy(QStringLiteral("abc"));

// A read back answering from a list, one answer per call; none left reads as "cannot tell".
struct ScriptedReadBack {
    QList<std::optional<bool>> answers;
    int calls = 0;
    WriteReadBack fn() {
        return [this]() -> QCoro::Task<std::optional<bool>> { return next(this); };
    }
    static QCoro::Task<std::optional<bool>> next(ScriptedReadBack* self) {
        ++self->calls;
        co_return self->answers.isEmpty() ? std::nullopt : self->answers.takeFirst();
    }
};

}  // namespace

class WriteOutcomeTest : public QObject {
    Q_OBJECT

private slots:
    void theCauseNamesNoAddressNorARawDetail_data() {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("cause");
        QTest::newRow("no connection") << failure(QStringLiteral("连不上服务器：http://127.0.0.1:8787/vl"), std::nullopt)
                                       << QStringLiteral("连不上服务器");
        QTest::newRow("timeout") << failure(QStringLiteral("网络超时，请重试（http://127.0.0.1:8787/vl）"), std::nullopt)
                                 << QStringLiteral("网络超时");
        QTest::newRow("a failing server's detail") << failure(QStringLiteral("stub failure"), 500)
                                                   << QStringLiteral("服务器没有正常答复（500）");
        QTest::newRow("a gateway") << failure(QStringLiteral("请求失败（504）"), 504) << QStringLiteral("服务器没有正常答复（504）");
        QTest::newRow("the server's refusal") << failure(QStringLiteral("名字重复了"), 409, true) << QStringLiteral("名字重复了");
        QTest::newRow("an answer that does not read") << std::make_exception_ptr(JsonReadError("x"))
                                                      << QStringLiteral("服务器的答复读不出来");
    }
    void theCauseNamesNoAddressNorARawDetail() {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, cause);
        QCOMPARE(writeCause(error), cause);
        QCOMPARE(writeFailedText(kArchive, writeCause(error)), QStringLiteral("归档「abc」没成功：") + cause);
    }

    // A refusal changed nothing: it is a failure at once, with no read. A lost answer is read back,
    // and the read decides; a read that cannot tell is tried once more a second later, then the
    // words say that it is not known.
    void aLostAnswerIsReadBackBeforeAnythingIsSaid_data() {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QList<std::optional<bool>>>("reads");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("calls");
        using K = WriteOutcome::Kind;
        const std::exception_ptr lost = failure(QStringLiteral("连不上服务器：http://x"), std::nullopt);
        const QString failed = QStringLiteral("归档「abc」没成功：连不上服务器");
        QTest::newRow("refused") << failure(QStringLiteral("不能归档"), 400, true) << QList<std::optional<bool>>{true} << int(K::failed)
                                 << QStringLiteral("归档「abc」没成功：不能归档") << 0;
        QTest::newRow("lost, made") << lost << QList<std::optional<bool>>{true} << int(K::done) << QStringLiteral("「abc」归档了") << 1;
        QTest::newRow("lost, not made") << lost << QList<std::optional<bool>>{false} << int(K::failed) << failed << 1;
        QTest::newRow("lost, known at the second read") << failure(QStringLiteral("请求失败（504）"), 504)
                                                        << QList<std::optional<bool>>{std::nullopt, true} << int(K::done)
                                                        << QStringLiteral("「abc」归档了") << 2;
        QTest::newRow("lost, not known") << lost << QList<std::optional<bool>>{} << int(K::unknown)
                                         << QStringLiteral("归档「abc」成没成还不知道（连不上服务器），刷新后再看") << 2;
    }
    void aLostAnswerIsReadBackBeforeAnythingIsSaid() {
        QFETCH(std::exception_ptr, error);
        QFETCH(QList<std::optional<bool>>, reads);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(int, calls);
        test::ScopedFakeScheduler clock;
        ScriptedReadBack readBack{reads};
        auto settled = test::probe(settleFailedWrite(kArchive, error, readBack.fn()));
        clock.advance(0);
        clock.advance(1000);
        QVERIFY(settled->done);
        QCOMPARE(int(settled->value->kind), kind);
        QCOMPARE(settled->value->text, text);
        QCOMPARE(readBack.calls, calls);
    }

    // Every write's words name its action and its object.
    void everyWriteNamesItsActionAndObject() {
        QCOMPARE(writes::deleteSavedRun(QStringLiteral("箱体突破 …")).done, QStringLiteral("「箱体突破 …」删掉了"));
        QCOMPARE(writes::saveNote(QStringLiteral("  先看量再看价，跌破均线就走人  ")).doing, QStringLiteral("记下笔记「先看量再看价，跌破均线就…」"));
        QCOMPARE(writes::saveNote(QString()).done, QStringLiteral("这一局的笔记清空了"));
        QCOMPARE(writes::createStrategy(QStringLiteral("回踩")).done, QStringLiteral("战法「回踩」保存好了"));
    }
};

QTEST_MAIN(WriteOutcomeTest)
#include "test_write_outcome.moc"
