// The strategy book and strategy records, and the standing of a strategy's own record.

#include <QtTest>

#include "features/strategy/model/strategy_records.h"

using namespace vl;

namespace {
// Checks how the strategy book, its strategy records and the practice record are read from JSON:
// which odd values are dropped, which raise JsonReadError, and what a strategy's standing says
// about its own games. Each test parses literal JSON, hands it to a fromJson and compares the
// resulting fields. The functions ending in _data fill the table from which the test of the same
// name fetches one row per run. The tests share no state, so their order does not matter.
Json js(const char* text) { return parseJson(QByteArray(text)); }
// Callers pass just the keys under test, so a strategy without id, name or source has to read
// without an error.
TrainStrategy strategy(const char* text) { return TrainStrategy::fromJson(js(text)); }
}  // namespace

class StrategyRecordsTest : public QObject {
    Q_OBJECT
private slots:
    void book() {
        // Covers three forms of source: exactly "builtin", none, and "BUILTIN", which must not
        // count as builtin because case matters.
        const StrategyBook book = StrategyBook::fromJson(js(R"({"items": [
            {"id": "a", "source": "builtin"}, {"id": "b"}, {"id": "c", "source": "builtin"},
            {"id": "d", "source": "BUILTIN"}], "strategy_min_n": 10.5})"));
        // A real minimum is truncated, so 10.5 becomes 10.
        QCOMPARE(book.strategyMinN.value(), 10);
        QCOMPARE(book.mine().size(), 2);
        // mine() keeps the order of the items: first b, whose missing source reads as user, then
        // d, whose unknown source reads as other.
        QCOMPARE(book.mine()[0].source, StrategySource::user);
        QCOMPARE(book.mine()[1].source, StrategySource::other);
        QCOMPARE(book.builtin().size(), 2);
        QCOMPARE(book.findById("c")->id, QStringLiteral("c"));
        QVERIFY(!book.findById("z"));
        QVERIFY(StrategyBook::empty().items.isEmpty() && !StrategyBook::empty().strategyMinN);
        QVERIFY(StrategyBook::fromJson(js("{}")).items.isEmpty());
    }

    void strategyReading() {
        const TrainStrategy s = strategy(R"({"id": "s1", "name": "海龟", "spec": "x", "stats": 3,
            "entry_text": "  ", "exit_text": 3, "origin": null,
            "detail": [{"title": "", "body": "x"}, {"title": " ", "body": ""}, 5],
            "playbook": [{"title": "T", "items": ["  ", 3]}, {"title": "U", "items": [" a "]}],
            "backtest": {"samples": 12.9, "annual_return_pct": 8, "note": null},
            "same_as": {"name": "  经典  "}})");
        // A spec or stats that is not an object reads as absent. A wrong type inside an object is
        // stricter, see typeErrors.
        QVERIFY(!s.spec && !s.stats);
        QVERIFY(!s.entryText && !s.exitText);
        // One of three entries survives: a body alone is enough, while an entry with blank title
        // and empty body is dropped, and so is the bare 5.
        QCOMPARE(s.detail.size(), 1);
        QCOMPARE(s.detail[0].body, QStringLiteral("x"));
        // Section T loses both its items, the blank one and the number, and a section without
        // items goes even though it has a title. U stays, its item untrimmed.
        QCOMPARE(s.playbook.size(), 1);
        QCOMPARE(s.playbook[0].items, QStringList{" a "});
        QCOMPARE(s.backtest->samples.value(), 12);
        QCOMPARE(s.backtest->note, QString());
        QCOMPARE(s.sameAs->id, QString());
        QCOMPARE(s.sameAs->name, QStringLiteral("经典"));
        // The name decides: a blank one makes same_as absent even with an id, while a missing id
        // is just empty text.
        QVERIFY(!strategy(R"({"same_as": {"id": "x", "name": "  "}})").sameAs);
        QVERIFY(!strategy(R"({"backtest": []})").backtest);
        QVERIFY(strategy(R"({"spec": {"side": "short"}})").spec->side == QStringLiteral("short"));
        QCOMPARE(strategy(R"({"spec": {"side": "short"}})").spec->sideKind(), StrategySide::shortSide);
        QCOMPARE(strategy(R"({"spec": {"side": "both"}})").spec->sideKind(), StrategySide::other);
        // Blank text counts as absent, but text that is kept keeps its outer spaces.
        QCOMPARE(strategy(R"({"entry_text": " 突破 "})").entryText.value(), QStringLiteral(" 突破 "));
    }

    void statsReading() {
        const TrainStrategy s = strategy(R"({"stats": {"n": 7, "reliable": null, "win_rate": 1,
            "recent_trend": {"n": 8, "window": 4, "delta": -1.5}, "hint": "  再打几局看看  "}})");
        // The null reliable in this record must not fail the reading, and the integer win_rate 1
        // has to come out as a real number.
        QCOMPARE(s.stats->n, 7);
        QCOMPARE(s.stats->winRate.value(), 1.0);
        QCOMPARE(s.stats->recentTrend->delta.value(), -1.5);
        QVERIFY(!strategy(R"({"stats": {"recent_trend": "up"}})").stats->recentTrend);
    }

    // Each row is well-formed JSON with one value of the wrong type, so the exception comes from
    // the record readers and not from the parser.
    void typeErrors_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("item not object") << QByteArray(R"({"items": [1]})");
        QTest::newRow("name as number") << QByteArray(R"({"items": [{"name": 1}]})");
        QTest::newRow("origin as number") << QByteArray(R"({"items": [{"origin": 1}]})");
        QTest::newRow("spec side as number") << QByteArray(R"({"items": [{"spec": {"side": 1}}]})");
        QTest::newRow("stats n as text") << QByteArray(R"({"items": [{"stats": {"n": "7"}}]})");
        QTest::newRow("stats reliable as text") << QByteArray(R"({"items": [{"stats": {"reliable": "yes"}}]})");
        QTest::newRow("trend delta as text") << QByteArray(R"({"items": [{"stats": {"recent_trend": {"delta": "1"}}}]})");
        QTest::newRow("playbook items not list") << QByteArray(R"({"items": [{"playbook": [{"items": "a"}]}]})");
        QTest::newRow("detail title as number") << QByteArray(R"({"items": [{"detail": [{"title": 1}]}]})");
        QTest::newRow("backtest note as number") << QByteArray(R"({"items": [{"backtest": {"note": 1}}]})");
        QTest::newRow("minimum as text") << QByteArray(R"({"strategy_min_n": "10"})");
    }

    void typeErrors() {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(JsonReadError, StrategyBook::fromJson(parseJson(json)));
    }

    void standing_data() {
        QTest::addColumn<int>("minimum");  // -1: absent
        QTest::addColumn<QByteArray>("stats");  // "" for no stats
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("text");
        QTest::newRow("no stats") << 10 << QByteArray() << false << "练 10 局，就能看出它适不适合你";
        // The count is what is left to the minimum: 10 - 7 = 3.
        QTest::newRow("some games") << 10 << QByteArray(R"({"n": 7})") << false << "再练 3 局，就能看出它适不适合你";
        QTest::newRow("enough but unreliable") << 10 << QByteArray(R"({"n": 12})") << false << "局数还不够";
        QTest::newRow("reliable") << 10 << QByteArray(R"({"n": 12, "reliable": true})") << true << "";
        QTest::newRow("hint replaces the count") << 10 << QByteArray(R"({"n": 2, "hint": "  换个模式  "})") << false << "换个模式";
        // Without a minimum the standing is not ok, even with 50 games marked reliable.
        QTest::newRow("no minimum") << -1 << QByteArray(R"({"n": 50, "reliable": true})") << false << "局数还不够，先打几局";
        QTest::newRow("no minimum, hint") << -1 << QByteArray(R"({"hint": "先看看"})") << false << "先看看";
    }

    void standing() {
        QFETCH(int, minimum);
        QFETCH(QByteArray, stats);
        QFETCH(bool, ok);
        QFETCH(QString, text);
        Json j = Json::object();
        // An empty array is not JSON text and cannot be parsed, so the key is left out instead.
        if (!stats.isEmpty()) j["stats"] = parseJson(stats);
        const StrategyStanding s = TrainStrategy::fromJson(j).standing(minimum < 0 ? std::nullopt : std::optional(minimum));
        QCOMPARE(s.ok, ok);
        QCOMPARE(s.text, text);
    }

    void practice() {
        // A signal given as text is simply false, whereas a number for why is an error.
        QVERIFY(!StrategyPractice::fromJson(js(R"({"signal": "true"})")).signal);
        const StrategyPractice p = StrategyPractice::fromJson(js(R"({"signal": true, "text": "今天有信号", "why": null})"));
        QVERIFY(p.signal);
        QCOMPARE(p.text, QStringLiteral("今天有信号"));
        QVERIFY_THROWS_EXCEPTION(JsonReadError, StrategyPractice::fromJson(js(R"({"why": 1})")));
    }
};

QTEST_GUILESS_MAIN(StrategyRecordsTest)
#include "test_strategy_records.moc"
