// The editor's building blocks with their matching, and the strategy examples and ruler.

#include <QtTest>

#include "features/strategy/model/strategy_blocks.h"
#include "features/strategy/model/strategy_examples.h"

using namespace vl;

namespace {

Json js(const char* text) { return parseJson(QByteArray(text)); }

// A catalogue with its odd cases built in: loose numbers among the presets and the exits, two
// presets with equal parameters, defaults outside their lists (5 and -1), a text parameter, an
// entry without a name, and a rule called "null". Several tests share it, so adding or moving an
// element shifts the counts and indexes they expect.
const char* kBlocks = R"({
    "entries": [{"id": "boll_break_upper", "name": "布林上轨", "presets": [{"params": {"n": 20, "k": 2}, "label": "标准"},
                 {"params": {"n": 20, "k": 2.0}, "label": "同参"}, 7], "default": 5},
                {"id": "bare", "presets": [{"label": "无参"}]}],
    "exits": [{"rule": "hold", "presets": [{"params": {"hold_bars": 10}}]},
              {"rule": "ma_break", "presets": [{"params": {"ma": 60}}, {"params": {"ma": 250, "x": "t"}}], "default": -1},
              {"rule": "null", "presets": [{}]}, 3]})";

}  // namespace

class StrategyBlocksTest : public QObject {
    Q_OBJECT
private slots:
    void reading() {
        const StrategyBlocks b = StrategyBlocks::fromJson(js(kBlocks));
        QCOMPARE(b.entries.size(), 2);
        // The loose 3 at the end is skipped, neither counted nor an error. The 7 among the first
        // entry's presets goes the same way, which leaves two there.
        QCOMPARE(b.exits.size(), 3);
        QCOMPARE(b.entries[0].presets.size(), 2);
        // 5 is past the two presets, so the default falls back to the first; the -1 checked next
        // does the same.
        QCOMPARE(b.entries[0].defaultPreset, 0);
        QCOMPARE(b.exits[1].defaultPreset, 0);
        // "x": "t" is no number and is dropped when the preset is read, so a stored {"ma": 250}
        // can still match this preset.
        QCOMPARE(dumpJson(b.exits[1].presets[1].params), QByteArray(R"({"ma":250})"));
        QVERIFY(b.exits[0].isHold());
        // A known id gives its block even when the name is missing, which reads as empty; an
        // unknown id, as in the next line, gives nothing.
        QCOMPARE(b.entryBlock("bare")->name, QString());
        QVERIFY(!b.block("zzz"));
        // The counterpart of the two fallbacks: 1 is a valid index among two presets and is kept.
        QCOMPARE(StrategyBlocks::fromJson(js(R"({"entries": [{"id": "i", "default": 1, "presets": [{}, {}]}]})")).entries[0].defaultPreset, 1);
    }

    // A known member of the wrong type throws, unlike the loose numbers in kBlocks, which are
    // skipped. Each row has one wrong member, so a row that stops throwing tells which type check
    // was lost.
    void typeErrors_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("entries not list") << QByteArray(R"({"entries": {}})");
        QTest::newRow("name as number") << QByteArray(R"({"entries": [{"name": 3}]})");
        QTest::newRow("default as text") << QByteArray(R"({"exits": [{"default": "1"}]})");
        QTest::newRow("preset params as list") << QByteArray(R"({"exits": [{"presets": [{"params": []}]}]})");
        QTest::newRow("preset label as number") << QByteArray(R"({"exits": [{"presets": [{"label": 1}]}]})");
    }

    void typeErrors() {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(JsonReadError, StrategyBlocks::fromJson(parseJson(json)));
    }

    void matching_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("exit");
        QTest::addColumn<QString>("match");  // "block/preset", "" none
        // The stored 2.0 equals the 2 of preset 0 and the 2.0 of preset 1 alike; the first one
        // found is the answer.
        QTest::newRow("entry matches numerically, first preset wins")
            << QByteArray(R"({"kind": "indicator", "id": "boll_break_upper", "params": {"n": 20, "k": 2.0}})") << false << "boll_break_upper/0";
        // The id and the params fit, so the kind alone keeps this from matching.
        QTest::newRow("entry pattern never matches") << QByteArray(R"({"kind": "pattern", "id": "boll_break_upper", "params": {"n": 20, "k": 2}})") << false << "";
        QTest::newRow("entry text param") << QByteArray(R"({"kind": "indicator", "id": "boll_break_upper", "params": {"n": 20, "k": "2"}})") << false << "";
        // Absent params count as an empty object here, equal to those of a preset that names none.
        QTest::newRow("entry without params matches an empty preset") << QByteArray(R"({"kind": "indicator", "id": "bare"})") << false << "bare/0";
        // "ma": 60 alone would be preset 0; the extra n spoils the match, since params must agree
        // as a whole.
        QTest::newRow("exit extra member") << QByteArray(R"({"kind": "rule", "rule": "ma_break", "params": {"ma": 60, "n": 1}})") << true << "";
        QTest::newRow("exit second preset") << QByteArray(R"({"kind": "rule", "rule": "ma_break", "params": {"ma": 250.0}})") << true << "ma_break/1";
        // The params equal those of the hold block's own preset, so it is the rule being hold that
        // rules out a match.
        QTest::newRow("hold never matches") << QByteArray(R"({"kind": "rule", "rule": "hold", "params": {"hold_bars": 10}})") << true << "";
        QTest::newRow("exit pattern") << QByteArray(R"({"kind": "pattern", "id": "ma_break"})") << true << "";
        QTest::newRow("entry kind in capitals") << QByteArray(R"({"kind": "INDICATOR", "id": "bare"})") << false << "";
        // A kind that is not text means no match and does not throw, whereas params of the wrong
        // type do; see matchingFailsOnBadParams.
        QTest::newRow("entry kind as number") << QByteArray(R"({"kind": 1, "id": "bare"})") << false << "";
        QTest::newRow("exit kind in capitals") << QByteArray(R"({"kind": "RULE", "rule": "ma_break", "params": {"ma": 250}})") << true << "";
        // The absent rule reads as the text "null", which kBlocks has as a rule. Its preset has no
        // params and neither has the stored rule, so preset 0 fits.
        QTest::newRow("missing rule reads as null") << QByteArray(R"({"kind": "rule"})") << true << "null/0";
    }

    void matching() {
        QFETCH(QByteArray, stored);
        QFETCH(bool, exit);
        QFETCH(QString, match);
        const StrategyBlocks b = StrategyBlocks::fromJson(js(kBlocks));
        QString got;
        // find searches the exits and findEntry the entries. When nothing is found, got stays
        // empty, which is how the match column writes "none".
        if (exit) {
            if (const auto m = b.find(parseJson(stored))) got = m->block.rule + "/" + QString::number(m->preset);
        } else if (const auto m = b.findEntry(parseJson(stored))) {
            got = m->block.id + "/" + QString::number(m->preset);
        }
        QCOMPARE(got, match);
    }

    // A stored params object equals a preset's when it holds the same names with numerically equal
    // values, in any order; a missing, extra or renamed member, or a value that is no number, does not.
    void sameParams_data() {
        QTest::addColumn<QByteArray>("preset");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("same");
        QTest::newRow("same order") << QByteArray(R"({"n": 20, "k": 2})") << QByteArray(R"({"n": 20, "k": 2})") << true;
        QTest::newRow("other order") << QByteArray(R"({"n": 20, "k": 2})") << QByteArray(R"({"k": 2, "n": 20})") << true;
        QTest::newRow("integer and real") << QByteArray(R"({"n": 20, "k": 2})") << QByteArray(R"({"n": 20.0, "k": 2.0})") << true;
        // Guards against comparing as integers: 2.5 cut to 2 would look equal.
        QTest::newRow("real and integer") << QByteArray(R"({"k": 2.5})") << QByteArray(R"({"k": 2})") << false;
        QTest::newRow("a member missing") << QByteArray(R"({"n": 20, "k": 2})") << QByteArray(R"({"n": 20})") << false;
        QTest::newRow("a member more") << QByteArray(R"({"n": 20})") << QByteArray(R"({"n": 20, "k": 2})") << false;
        QTest::newRow("a member renamed") << QByteArray(R"({"n": 20, "k": 2})") << QByteArray(R"({"n": 20, "m": 2})") << false;
        QTest::newRow("another value") << QByteArray(R"({"n": 20, "k": 2})") << QByteArray(R"({"k": 3, "n": 20})") << false;
        QTest::newRow("a text value") << QByteArray(R"({"k": 2})") << QByteArray(R"({"k": "2"})") << false;
        // Converting to a number first could turn true into 1, so the type has to count before the
        // value does. The next row asks the same of null and 0.
        QTest::newRow("true for 1") << QByteArray(R"({"k": 1})") << QByteArray(R"({"k": true})") << false;
        QTest::newRow("null value") << QByteArray(R"({"k": 0})") << QByteArray(R"({"k": null})") << false;
        QTest::newRow("both empty") << QByteArray("{}") << QByteArray("{}") << true;
        // A list has no named members either, yet it is not taken for an empty object. The answer
        // is false, not an exception.
        QTest::newRow("not an object") << QByteArray("{}") << QByteArray("[]") << false;
    }
    void sameParams() {
        QFETCH(QByteArray, preset);
        QFETCH(QByteArray, stored);
        QFETCH(bool, same);
        // The preset is built through fromJson, so its params pass the same reading as those of a
        // real catalogue.
        const BlockPreset p = BlockPreset::fromJson(Json{{"params", parseJson(preset)}});
        QCOMPARE(p.sameParams(parseJson(stored)), same);
    }

    void matchingFailsOnBadParams() {
        const StrategyBlocks b = StrategyBlocks::fromJson(js(kBlocks));
        // No stored rule is a plain "no match", while params that are a number are an error once
        // the kind and the rule fit.
        QVERIFY(!b.find(std::nullopt));
        QVERIFY_THROWS_EXCEPTION(JsonReadError, b.find(js(R"({"kind": "rule", "rule": "ma_break", "params": 5})")));
    }

    void blockJson() {
        const StrategyBlocks b = StrategyBlocks::fromJson(js(kBlocks));
        // An entry writes its params even when they are empty, an exit leaves them out, as the
        // next check shows. The dumps are compared as text, so the order of the members counts
        // too.
        QCOMPARE(dumpJson(b.entries[1].entryJson(0)), QByteArray(R"({"kind":"indicator","id":"bare","params":{}})"));
        QCOMPARE(dumpJson(b.exits[2].exitJson(0)), QByteArray(R"({"kind":"rule","rule":"null"})"));
        Json copy = b.exits[1].exitJson(0);
        QCOMPARE(dumpJson(copy), QByteArray(R"({"kind":"rule","rule":"ma_break","params":{"ma":60}})"));
        // Changing the returned JSON must leave the catalogue alone: the preset still says 60
        // after the copy is set to 5.
        copy["params"]["ma"] = 5;
        QCOMPARE(dumpJson(b.exits[1].presets[0].params), QByteArray(R"({"ma":60})"));
    }

    void examples() {
        const StrategyExamples e = StrategyExamples::fromJson(js(R"({"strategy": {"id": "s", "name": "N"}, "cond": "条件",
            "examples": [{"ts_code": "600000.SH", "entry_price": 10, "curve": [1], "after_bars": 3},
                         {"ts_code": "000001.SZ", "curve": [1, 2.5], "after_pct": -3}],
            "ruler": {"entry_i": 1, "bars": [{"c": 1, "h": null}, {}, {"c": 3}]}})"));
        QCOMPARE(e.id, QStringLiteral("s"));
        QCOMPARE(e.condition, QStringLiteral("条件"));
        QVERIFY(!e.isEmpty());
        QCOMPARE(e.examples[0].entryPrice.value(), 10.0);
        // A curve of one point is dropped as if it were absent; the second example's two points
        // are kept.
        QVERIFY(!e.examples[0].curve);
        QCOMPARE(*e.examples[1].curve, (QList<double>{1.0, 2.5}));
        QVERIFY(!e.examples[1].entryPrice);
        // A bar without a close counts as 0.0 and keeps its place, so entry_i still points at the
        // same bar. The null high in the first bar is accepted.
        QCOMPARE(e.ruler->closes(), (QList<double>{1.0, 0.0, 3.0}));
        // There is no exit_i here; an entry inside the three bars is enough.
        QVERIFY(e.ruler->ok());
        QVERIFY(StrategyExamples::fromJson(js("{}")).isEmpty());
        QCOMPARE(StrategyExamples::fromJson(js("{}")).name, QString());
    }

    void ruler_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("ok");
        // The two flags differ: present says whether there is a ruler at all, ok whether its
        // indexes fit its bars. A missing or null entry_i gives no ruler.
        QTest::newRow("no entry") << QByteArray(R"({"bars": [{}, {}]})") << false << false;
        QTest::newRow("null entry") << QByteArray(R"({"entry_i": null, "bars": [{}, {}]})") << false << false;
        // Entry 0 lies inside the single bar, so it is the number of bars that makes this one not
        // ok.
        QTest::newRow("one bar") << QByteArray(R"({"entry_i": 0, "bars": [{}]})") << true << false;
        // Two bars have the indexes 0 and 1, so an entry of 2 is one too far.
        QTest::newRow("entry past the end") << QByteArray(R"({"entry_i": 2, "bars": [{}, {}]})") << true << false;
        // The exit has to come strictly after the entry; both are inside the bars here, and being
        // equal is what fails.
        QTest::newRow("exit on entry") << QByteArray(R"({"entry_i": 1, "exit_i": 1, "bars": [{}, {}, {}]})") << true << false;
        QTest::newRow("exit after entry") << QByteArray(R"({"entry_i": 0, "exit_i": 2, "bars": [{}, {}, {}]})") << true << true;
        QTest::newRow("exit past the end") << QByteArray(R"({"entry_i": 0, "exit_i": 3, "bars": [{}, {}, {}]})") << true << false;
    }

    void ruler() {
        QFETCH(QByteArray, json);
        QFETCH(bool, present);
        QFETCH(bool, ok);
        const auto r = StrategyRuler::from(parseJson(json));
        QCOMPARE(r.has_value(), present);
        if (r) QCOMPARE(r->ok(), ok);
    }

    void examplesTypeErrors_data() {
        QTest::addColumn<QByteArray>("json");
        // One text among the numbers fails the read; "1.5" is neither parsed as a number nor
        // skipped.
        QTest::newRow("curve element text") << QByteArray(R"({"examples": [{"curve": [1, "1.5"]}]})");
        // Stricter than the block lists: a number among the examples throws, where one among the
        // presets is skipped.
        QTest::newRow("example not object") << QByteArray(R"({"examples": [1]})");
        QTest::newRow("dropped drawdown as text") << QByteArray(R"({"examples": [{"max_drawdown": "x"}]})");
        // A text index is an error and not an absent one, so the ruler does not vanish without a
        // word.
        QTest::newRow("ruler entry as text") << QByteArray(R"({"ruler": {"entry_i": "1"}})");
        QTest::newRow("ruler bar not object") << QByteArray(R"({"ruler": {"entry_i": 0, "bars": [1]}})");
        QTest::newRow("ruler high as text") << QByteArray(R"({"ruler": {"entry_i": 0, "bars": [{"h": "1"}]}})");
        QTest::newRow("strategy as text") << QByteArray(R"({"strategy": "s"})");
    }

    void examplesTypeErrors() {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(JsonReadError, StrategyExamples::fromJson(parseJson(json)));
    }
};

QTEST_GUILESS_MAIN(StrategyBlocksTest)
#include "test_strategy_blocks.moc"
