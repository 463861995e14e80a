// Session answers read one after another through the repository: whatever the server changed from
// one answer to the next, the view read is the one the whole answer gives, bars and all, and an
// answer the whole parse refuses is refused.

#include "features/training/data/session_answer_reader.h"
#include "features/training/data/train_repository.h"
#include "support/fake_scheduler.h"
#include "support/fake_transport.h"
#include "support/scripted_client.h"
#include "support/task_probe.h"

#include <QtTest>

using namespace vl;
using namespace vl::test;

namespace {

const QString kSession = QStringLiteral("/api/train/sessions/s1");

QByteArray barText(int index, double close) {
    return QStringLiteral(R"({"i":%1,"o":10.0,"h":20.0,"l":5.0,"c":%2,"d":"2020-01-02"})").arg(index).arg(close).toUtf8();
}

// An envelope around a view of `count` bars; `change` may replace one bar's text.
QByteArray answer(const char* session, int count, const char* separator = ",", int changedAt = -1) {
    QByteArrayList bars;
    for (int i = 0; i < count; ++i) bars << barText(i, i == changedAt ? 99.5 : 10.0 + i);
    return QByteArray(R"({"success":true,"data":{"session_id":")") + session + R"(","mode":"blind_a","cursor":)" +
           QByteArray::number(count) + R"(,"total_bars":60,"initial_cash":100000.0,"cash":100000.0,"equity":100000.0,"bars":[)" + bars.join(separator) +
           R"(],"warmup":[)" + barText(-1, 9.0) + R"(],"minute_days":[true,false]}})";
}

// The answer with other minute-day flags and fills: the texts of the two arrays, "null" for none.
QByteArray withDaysAndFills(QByteArray answer, const QByteArray& days, const QByteArray& fills) {
    answer.replace(R"("minute_days":[true,false])", "\"minute_days\":" + days + ",\"fills\":" + fills);
    return answer;
}

QByteArray fillText(int bar, double price) {
    return QStringLiteral(R"({"bar_index":%1,"side":"buy","qty":100,"price":%2})").arg(bar).arg(price).toUtf8();
}

// The view `reader` completes from an answer it read.
SessionView completed(SessionAnswerReader& reader, SessionAnswerReader::Reading reading, const Json& json) {
    SessionView view = SessionView::fromJson(json.at("data"));
    reader.complete(std::move(reading), view);
    return view;
}

}  // namespace

class SessionAnswersTest : public QObject {
    Q_OBJECT

    std::optional<ScopedFakeScheduler> _clock;
    std::shared_ptr<FakeTransport> _transport;
    std::optional<TrainRepository> _repo;

    // The view the repository reads from `body`, or none when the read failed (its message then).
    std::variant<SessionView, QString> readThrough(const QByteArray& body) {
        _transport->replace("GET", kSession, FakeAnswer::raw(200, body));
        auto probe = vl::test::probe(_repo->getSession(QStringLiteral("s1")));
        _clock->advance(0);
        if (!probe->done) return QStringLiteral("not done");
        if (probe->value) return *probe->value;
        try {
            probe->rethrow();
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return QStringLiteral("failed");
    }

    // The view the whole answer gives, or the message of the failure to read it.
    static std::variant<SessionView, QString> readWhole(const QByteArray& body) {
        try {
            const Json json = parseJson(body);
            return SessionView::fromJson(json.at("data"));
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
    }

private slots:
    void init() {
        _clock.emplace();
        _transport = std::make_shared<FakeTransport>();
        _repo.emplace(testApiClient(_transport));
    }
    void cleanup() {
        _repo.reset();
        _transport.reset();
        _clock.reset();
    }

    // Each row: the answers in turn; after every one the bars read are the whole answer's.
    void eachAnswerReadsAsAWholeOne_data() {
        QTest::addColumn<QList<QByteArray>>("answers");
        QTest::newRow("a step adds a bar") << QList<QByteArray>{answer("s1", 5), answer("s1", 6), answer("s1", 7)};
        QTest::newRow("an earlier bar changed") << QList<QByteArray>{answer("s1", 6), answer("s1", 7, ",", 2)};
        QTest::newRow("the first bar changed") << QList<QByteArray>{answer("s1", 6), answer("s1", 6, ",", 0)};
        QTest::newRow("the last bar changed") << QList<QByteArray>{answer("s1", 6), answer("s1", 6, ",", 5)};
        QTest::newRow("fewer bars") << QList<QByteArray>{answer("s1", 6), answer("s1", 3)};
        QTest::newRow("no bars, then some") << QList<QByteArray>{answer("s1", 0), answer("s1", 2), answer("s1", 0)};
        QTest::newRow("another session") << QList<QByteArray>{answer("s1", 6), answer("s2", 7, ",", 4)};
        QTest::newRow("other whitespace between bars")
            << QList<QByteArray>{answer("s1", 6), answer("s1", 7, ", "), answer("s1", 8, " ,\n  "), answer("s1", 9)};
        QTest::newRow("the same answer twice") << QList<QByteArray>{answer("s1", 6), answer("s1", 6)};
        QByteArray twice = answer("s1", 4);
        twice.replace(R"("bars":[)", R"("bars":[)" + barText(0, 1.5) + R"(],"bars":[)");
        QTest::newRow("bars named twice") << QList<QByteArray>{answer("s1", 4), twice, answer("s1", 5)};
        QByteArray escaped = answer("s1", 5);
        escaped.replace(R"("bars")", R"("bar\u0073")");
        QTest::newRow("an escaped name") << QList<QByteArray>{answer("s1", 4), escaped, answer("s1", 6)};
        QByteArray nested = answer("s1", 5);
        nested.replace(R"("mode":"blind_a")", "\"mode\":\"blind_a\",\"note\":\"\\\"bars\\\":[\",\"deep\":{\"bars\":[1,[2]]}");
        QTest::newRow("bars-like text elsewhere") << QList<QByteArray>{answer("s1", 4), nested, answer("s1", 6)};
        const QByteArray one = fillText(1, 10.5);
        const QByteArray two = one + "," + fillText(4, 11.5);
        QTest::newRow("a step adds a flag and a fill")
            << QList<QByteArray>{withDaysAndFills(answer("s1", 5), "[true,false,true]", "[" + one + "]"),
                                 withDaysAndFills(answer("s1", 6), "[true,false,true,false]", "[" + two + "]"),
                                 withDaysAndFills(answer("s1", 7), "[true,false,true,false,true]", "[" + two + "]")};
        QTest::newRow("an earlier flag and fill changed")
            << QList<QByteArray>{withDaysAndFills(answer("s1", 5), "[true,false,true]", "[" + two + "]"),
                                 withDaysAndFills(answer("s1", 6), "[false,false,true,true]", "[" + fillText(1, 9.5) + "," + fillText(4, 11.5) + "]")};
        // Flags past the game's bars are cut off, the kept ones counted with those parsed.
        QByteArray threeFlagsOfTwo = withDaysAndFills(answer("s1", 2), "[true,false,true]", "[]");
        threeFlagsOfTwo.replace(R"("total_bars":60)", R"("total_bars":2)");
        QTest::newRow("more flags than the game has bars") << QList<QByteArray>{answer("s1", 2), threeFlagsOfTwo, answer("s1", 2)};
        QTest::newRow("flags and fills gone and back")
            << QList<QByteArray>{withDaysAndFills(answer("s1", 5), "[true,false,true]", "[" + two + "]"),
                                 withDaysAndFills(answer("s1", 6), "null", "[]"),
                                 withDaysAndFills(answer("s1", 7), "[true,false,true,true]", "[" + two + "]")};
    }
    void eachAnswerReadsAsAWholeOne() {
        QFETCH(QList<QByteArray>, answers);
        for (qsizetype i = 0; i < answers.size(); ++i) {
            const auto read = readThrough(answers[i]);
            const auto whole = readWhole(answers[i]);
            const QString* failure = std::get_if<QString>(&read);
            QVERIFY2(!failure, qPrintable(QStringLiteral("answer %1: %2").arg(i).arg(failure ? *failure : QString())));
            const SessionView& view = std::get<SessionView>(read);
            const SessionView& expected = std::get<SessionView>(whole);
            QCOMPARE(view.bars, expected.bars);
            QCOMPARE(view.sessionId, expected.sessionId);
            QCOMPARE(view.cursor, expected.cursor);
            QCOMPARE(view.warmup, expected.warmup);
            QCOMPARE(view.minuteDays, expected.minuteDays);
            QCOMPARE(view.fills, expected.fills);
        }
    }

    // What the reader leaves out of the parse: the bars before the first whose text, or the text up
    // to the next one, differs; nothing when the bars cannot be found plainly.
    void theBarsBeforeTheFirstDifferenceAreKept_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<int>("kept");
        QTest::newRow("a step adds a bar") << answer("s1", 5) << answer("s1", 6) << 4;
        QTest::newRow("a bar changed") << answer("s1", 6) << answer("s1", 6, ",", 2) << 2;
        QTest::newRow("the first bar changed") << answer("s1", 6) << answer("s1", 6, ",", 0) << 0;
        QTest::newRow("a space after the first comma") << answer("s1", 6) << answer("s1", 6, ", ") << 1;
        QTest::newRow("another session") << answer("s1", 6) << answer("s2", 6) << 5;
        QByteArray escaped = answer("s1", 6);
        escaped.replace(R"("bars")", R"("bar\u0073")");
        QTest::newRow("an escaped name") << answer("s1", 6) << escaped << 0;
    }
    void theBarsBeforeTheFirstDifferenceAreKept() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(int, kept);
        SessionAnswerReader reader;
        SessionAnswerReader::Reading first;
        const Json firstJson = reader.read(before, first);
        const SessionView firstView = completed(reader, std::move(first), firstJson);
        SessionAnswerReader::Reading second;
        const Json secondJson = reader.read(after, second);
        QCOMPARE(second.bars.kept, qsizetype(kept));
        const SessionView secondView = completed(reader, std::move(second), secondJson);
        QCOMPARE(secondView.bars, std::get<SessionView>(readWhole(after)).bars);
        // The lineage names the bars kept, and the list they were kept from.
        const VlBarsLineage lineage = secondView.barsLineage;
        QVERIFY(lineage.serial != 0 && lineage.serial != firstView.barsLineage.serial);
        QVERIFY(lineage.kept >= kept && lineage.kept <= secondView.bars.size());
        QCOMPARE(lineage.keptFrom, lineage.kept > 0 ? firstView.barsLineage.serial : quint64(0));
        QCOMPARE(secondView.bars.mid(0, lineage.kept), firstView.bars.mid(0, lineage.kept));
    }

    // The minute-day flags and the fills are left out of the parse as the bars are.
    void flagsAndFillsAreKeptAsTheBarsAre() {
        const QByteArray fills = fillText(1, 10.5) + "," + fillText(4, 11.5);
        SessionAnswerReader reader;
        SessionAnswerReader::Reading first;
        const Json firstJson = reader.read(withDaysAndFills(answer("s1", 5), "[true,false,true]", "[" + fills + "]"), first);
        completed(reader, std::move(first), firstJson);
        SessionAnswerReader::Reading second;
        reader.read(withDaysAndFills(answer("s1", 6), "[true,false,true,true]", "[" + fills + "," + fillText(5, 12) + "]"),
                    second);
        QCOMPARE(second.minuteDays.kept, qsizetype(2));
        QCOMPARE(second.fills.kept, qsizetype(1));
    }

    // Two answers read before either is completed: each takes its kept bars from what was held
    // when it was read, not from the answer completed in between.
    void answersCompletedOutOfOrderKeepTheirOwnBars() {
        SessionAnswerReader reader;
        SessionAnswerReader::Reading first;
        const Json firstJson = reader.read(answer("s1", 6), first);
        const VlBarsLineage firstLineage = completed(reader, std::move(first), firstJson).barsLineage;
        const QByteArray stepped = answer("s1", 7);
        const QByteArray changed = answer("s1", 6, ",", 0);
        SessionAnswerReader::Reading steppedReading;
        const Json steppedJson = reader.read(stepped, steppedReading);
        SessionAnswerReader::Reading changedReading;
        const Json changedJson = reader.read(changed, changedReading);
        QVERIFY(steppedReading.bars.kept > 0);
        const SessionView changedView = completed(reader, std::move(changedReading), changedJson);
        QCOMPARE(changedView.bars, std::get<SessionView>(readWhole(changed)).bars);
        const SessionView steppedView = completed(reader, std::move(steppedReading), steppedJson);
        QCOMPARE(steppedView.bars, std::get<SessionView>(readWhole(stepped)).bars);
        // Each names as the list its bars were kept from the one held when it was read.
        QCOMPARE(changedView.barsLineage.keptFrom, quint64(0));
        QCOMPARE(steppedView.barsLineage.keptFrom, firstLineage.serial);
    }

    // Bars kept from before never cover for text that is wrong now.
    void aBrokenAnswerFailsAsAWholeOne_data() {
        QTest::addColumn<QByteArray>("broken");
        QByteArray trailing = answer("s1", 6);
        trailing.replace(barText(5, 15.0) + "]", barText(5, 15.0) + ",]");
        QTest::newRow("a comma after the last bar") << trailing;
        QByteArray cut = answer("s1", 6);
        cut.replace(barText(5, 15.0), R"({"i":5,"o":10.0)");
        QTest::newRow("a bar missing its prices") << cut;
        QByteArray notObject = answer("s1", 6);
        notObject.replace(barText(5, 15.0), "5");
        QTest::newRow("a bar that is no object") << notObject;
        QByteArray open = answer("s1", 6);
        open.chop(2);
        QTest::newRow("the answer cut short") << open;
    }
    // Items kept from the answer before count with those parsed: a list that is longer than the
    // game can hold only with them is refused, and the next honest answer reads whole.
    void aListPastTheGameIsRefusedWithItsKeptItems_data() {
        QTest::addColumn<QByteArray>("held");
        QTest::addColumn<QByteArray>("tooLong");
        QByteArray sixOfFive = answer("s1", 6);
        sixOfFive.replace(R"("cursor":6,"total_bars":60)", R"("cursor":5,"total_bars":5)");
        QTest::newRow("bars") << answer("s1", 5) << sixOfFive;
        // A bar holds at most a thousand fills: the first bar a thousand, then one more.
        QByteArrayList fills;
        for (int i = 0; i < 1000; ++i) fills << fillText(0, 10.5);
        const QByteArray atTheEdge = withDaysAndFills(answer("s1", 0), "null", "[" + fills.join(",") + "]");
        fills << fillText(0, 10.5);
        QTest::newRow("fills") << atTheEdge << withDaysAndFills(answer("s1", 0), "null", "[" + fills.join(",") + "]");
    }
    void aListPastTheGameIsRefusedWithItsKeptItems() {
        QFETCH(QByteArray, held);
        QFETCH(QByteArray, tooLong);
        QVERIFY(std::holds_alternative<SessionView>(readThrough(held)));
        QVERIFY(std::holds_alternative<QString>(readWhole(tooLong)));
        QCOMPARE(std::get<QString>(readThrough(tooLong)), std::get<QString>(readWhole(tooLong)));
        const auto after = readThrough(answer("s1", 7, ",", 1));
        QVERIFY(std::holds_alternative<SessionView>(after));
        QCOMPARE(std::get<SessionView>(after).bars, std::get<SessionView>(readWhole(answer("s1", 7, ",", 1))).bars);
    }

    void aBrokenAnswerFailsAsAWholeOne() {
        QFETCH(QByteArray, broken);
        QVERIFY(std::holds_alternative<SessionView>(readThrough(answer("s1", 5))));
        QVERIFY(std::holds_alternative<QString>(readWhole(broken)));
        QVERIFY(std::holds_alternative<QString>(readThrough(broken)));
        const auto after = readThrough(answer("s1", 7, ",", 1));
        QVERIFY(std::holds_alternative<SessionView>(after));
        QCOMPARE(std::get<SessionView>(after).bars, std::get<SessionView>(readWhole(answer("s1", 7, ",", 1))).bars);
    }
};

QTEST_MAIN(SessionAnswersTest)
#include "test_session_answers.moc"
