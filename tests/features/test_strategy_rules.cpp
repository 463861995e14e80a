// A strategy's rule set: reading, writing back in the server's key order, and the editor's changes.

#include <QtTest>

#include "features/strategy/model/strategy_rules.h"

using namespace vl;

namespace {

// Checks how a strategy's rule set is read from JSON, written back and changed by the editor's
// form. Text goes through parseJson and StrategySpec::fromJson, and the result is compared either
// by field or as the dumped text of toJson, which also catches a changed key order or number form.
// The withForm test lays a StrategyForm over a spec and looks at what is replaced and what stays.
// Table-driven tests take their rows from the _data function of the same name, and no test depends
// on another.
Json js(const char* text) { return parseJson(QByteArray(text)); }
StrategySpec read(const char* text) { return StrategySpec::fromJson(js(text)); }
// Compares as bytes, so 2 and 2.0, or the same keys in another order, count as different.
QByteArray written(const StrategySpec& spec) { return dumpJson(spec.toJson()); }

// The end of a written spec when no limit and no year is set: the keys are still there, with null
// as their value.
const char* kNullRiskEra = R"("risk":{"stop_pct":null,"take_pct":null,"max_hold_bars":null,"max_opens":null},"era":{"year_from":null,"year_to":null})";

}  // namespace

class StrategySpecTest : public QObject {
    Q_OBJECT
private slots:
    void emptySpec() {
        const StrategySpec s = read("{}");
        QVERIFY(!s.mode && !s.entryPatternId && !s.exitRule);
        QCOMPARE(s.side, QStringLiteral("long"));
        QCOMPARE(s.holdBars, 10);
        // Missing entry and exit objects read as present but empty maps, which is why they are
        // written back as {} and not as null.
        QVERIFY(s.entryMap && s.entryMap->empty());
        QVERIFY(s.exitMap && s.exitMap->empty());
        QVERIFY(s.entryParams.empty() && s.exitParams.empty());
        QVERIFY(!s.stopPct && !s.takePct && !s.yearFrom && !s.yearTo && !s.maxHoldBars && !s.maxOpens);
        QCOMPARE(written(s), QByteArray(R"({"mode":null,"side":"long","entry":{},"exit":{},)") + kNullRiskEra + "}");
    }

    // The hold bars come from the first place that has them: hold_bars in the exit params, then
    // max_hold_bars in the risk object, then 10. The first row has both 5 and 20 and must give 5.
    void holdBars_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("hold");
        QTest::newRow("exit params win") << QByteArray(R"({"exit": {"kind": "rule", "rule": "hold", "params": {"hold_bars": 5}}, "risk": {"max_hold_bars": 20}})") << 5;
        QTest::newRow("risk next") << QByteArray(R"({"exit": {"kind": "rule", "rule": "hold"}, "risk": {"max_hold_bars": 20}})") << 20;
        QTest::newRow("default") << QByteArray(R"({"exit": {"kind": "rule", "rule": "hold"}})") << 10;
        QTest::newRow("real truncates") << QByteArray(R"({"exit": {"kind": "rule", "rule": "hold", "params": {"hold_bars": 12.9}}})") << 12;
        // The exit need not be the hold rule: hold_bars is read from a pattern exit's params as
        // well.
        QTest::newRow("any exit kind") << QByteArray(R"({"exit": {"kind": "pattern", "id": "x", "params": {"hold_bars": 7}}})") << 7;
    }

    void holdBars() {
        QFETCH(QByteArray, json);
        QFETCH(int, hold);
        QCOMPARE(StrategySpec::fromJson(parseJson(json)).holdBars, hold);
    }

    // Each row gives the entry and exit as received, then the texts expected after reading and
    // writing. They are equal except for the hold exit in the last row.
    void roundTrip_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QByteArray>("exit");
        QTest::addColumn<QByteArray>("entryBack");
        QTest::addColumn<QByteArray>("exitBack");
        // No params came in, so no params key may appear on the way out.
        QTest::newRow("pattern entry without params, pattern exit")
            << QByteArray(R"({"kind":"pattern","id":"p"})") << QByteArray(R"({"kind":"pattern","id":"x"})")
            << QByteArray(R"({"kind":"pattern","id":"p"})") << QByteArray(R"({"kind":"pattern","id":"x"})");
        // The opposite case: an empty params object is kept, and id stays ahead of kind as it was
        // received.
        QTest::newRow("pattern entry with empty params kept")
            << QByteArray(R"({"id":"p","kind":"pattern","params":{}})") << QByteArray(R"({"kind":"rule","rule":"hold","params":{"hold_bars":5}})")
            << QByteArray(R"({"id":"p","kind":"pattern","params":{}})") << QByteArray(R"({"kind":"rule","rule":"hold","params":{"hold_bars":5}})");
        // The text "2" for k is no number and is left out of entryParams, yet it has to survive in
        // what is written. So the entry must be written from the stored object and not from the
        // numeric params. In the same way 250.0 may not turn into 250.
        QTest::newRow("indicator entry keeps its own order and texts")
            << QByteArray(R"({"params":{"n":20,"k":"2"},"kind":"indicator","id":"boll_break_upper"})")
            << QByteArray(R"({"kind":"rule","rule":"ma_break","params":{"ma":250.0}})")
            << QByteArray(R"({"params":{"n":20,"k":"2"},"kind":"indicator","id":"boll_break_upper"})")
            << QByteArray(R"({"kind":"rule","rule":"ma_break","params":{"ma":250.0}})");
        // A hold exit is not copied but built anew: the extra member goes, kind comes first again,
        // and params appear with the default of 10 bars.
        QTest::newRow("hold exit rebuilt from hold bars")
            << QByteArray(R"({"kind":"pattern","id":"p"})") << QByteArray(R"({"rule":"hold","kind":"rule","extra":1})")
            << QByteArray(R"({"kind":"pattern","id":"p"})") << QByteArray(R"({"kind":"rule","rule":"hold","params":{"hold_bars":10}})");
    }

    void roundTrip() {
        QFETCH(QByteArray, entry);
        QFETCH(QByteArray, exit);
        QFETCH(QByteArray, entryBack);
        QFETCH(QByteArray, exitBack);
        Json j = Json::object();
        j["entry"] = parseJson(entry);
        j["exit"] = parseJson(exit);
        const Json out = StrategySpec::fromJson(j).toJson();
        // The two parts are dumped separately, so a failure shows which side changed.
        QCOMPARE(dumpJson(out["entry"]), entryBack);
        QCOMPARE(dumpJson(out["exit"]), exitBack);
    }

    void readsRulesAndRisk() {
        const StrategySpec s = read(R"({"mode": "blind_a", "side": null,
            "entry": {"kind": "indicator", "id": "donchian_high_break", "params": {"n": 20, "k": "2", "x": null}},
            "exit": {"kind": "pattern", "id": "dead_cross"},
            "risk": {"stop_pct": 8, "take_pct": 7.5, "max_opens": 3.7}, "era": {"year_from": 2015, "year_to": null}})");
        QCOMPARE(s.mode.value(), QStringLiteral("blind_a"));
        // A null side reads like a missing one and falls back to long.
        QCOMPARE(s.side, QStringLiteral("long"));
        // Of the three params just n is a number: "2" is text and x is null.
        QCOMPARE(dumpJson(s.entryParams), QByteArray(R"({"n":20})"));
        QCOMPARE(s.entryParam("n").value(), 20.0);
        // A pattern exit has no rule member, so its id becomes the exit rule.
        QCOMPARE(s.exitRule.value(), QStringLiteral("dead_cross"));
        QCOMPARE(s.stopPct.value(), 8.0);
        // Counts are truncated, 3.7 to 3, while the percentages keep their fraction.
        QCOMPARE(s.maxOpens.value(), 3);
        QCOMPARE(s.yearFrom.value(), 2015);
        // The percentages are held as real numbers, so the 8 that was read is written as 8.0. The
        // missing max_hold_bars is written as null.
        QCOMPARE(dumpJson(s.toJson()["risk"]), QByteArray(R"({"stop_pct":8.0,"take_pct":7.5,"max_hold_bars":null,"max_opens":3})"));
        // A non-object entry "params" is no error.
        QVERIFY(read(R"({"entry": {"kind": "indicator", "id": "i", "params": 5}})").entryParams.empty());
        // The exit rule wins over the exit id.
        QCOMPARE(read(R"({"exit": {"kind": "rule", "rule": "ma_break", "id": "x"}})").exitRule.value(), QStringLiteral("ma_break"));
        // Only a rule exit named exactly "hold" is the plain hold; other spellings are rules of their own.
        QVERIFY(!read(R"({"exit": {"kind": "rule", "rule": "hold"}})").exitRule);
        QCOMPARE(read(R"({"exit": {"kind": "rule", "rule": "HOLD"}})").exitRule.value(), QStringLiteral("HOLD"));
        QCOMPARE(read(R"({"exit": {"kind": "RULE", "rule": "hold"}})").exitRule.value(), QStringLiteral("hold"));
        QCOMPARE(read(R"({"exit": {"kind": "rule", "rule": "ma_break"}})").exitRuleKind(), ExitRule::maBreak);
        // An unknown rule name maps to other instead of failing, so a rule the enum lacks can
        // still be read.
        QCOMPARE(read(R"({"exit": {"kind": "rule", "rule": "swing_low"}})").exitRuleKind(), ExitRule::other);
        QCOMPARE(read(R"({"entry": {"kind": "indicator", "id": "boll_break_upper"}})").entryRuleKind(), EntryRule::bollBreakUpper);
        QCOMPARE(read("{}").entryRuleKind(), EntryRule::other);
        // A "kind" is only compared, never required to be a text: an odd one reads as neither a
        // pattern nor a rule and does not fail the strategy list.
        QVERIFY(read(R"({"entry": {"kind": 1, "id": "p"}})").entryMap);
        // The kind here is a list and so not equal to "rule", which makes "hold" a rule of its
        // own, unlike the plain hold that leaves exitRule empty.
        QCOMPARE(read(R"({"exit": {"kind": ["rule"], "rule": "hold"}})").exitRule.value(), QStringLiteral("hold"));
    }

    // The numeric members of both params objects, in the server's order with their own number form;
    // texts, nulls, booleans, lists and objects are left out, and a repeated key keeps its first
    // place with the last value. A wide object reads the same way as a small one.
    void numericParamsKeepValuesAndOrder_data() {
        QTest::addColumn<QByteArray>("params");
        QTest::addColumn<QByteArray>("kept");
        QTest::newRow("mixed members") << QByteArray(R"({"z": 1, "t": "2", "n": null, "b": true, "a": 2.0, "l": [1], "o": {"x": 1}, "m": -0.5})")
                                       << QByteArray(R"({"z":1,"a":2.0,"m":-0.5})");
        // n is given first as 1 and last as 2.5, so it stays ahead of k but carries 2.5.
        QTest::newRow("repeated key") << QByteArray(R"({"n": 1, "k": 3, "n": 2.5})") << QByteArray(R"({"n":2.5,"k":3})");
        QTest::newRow("only texts") << QByteArray(R"({"n": "20"})") << QByteArray("{}");
        QTest::newRow("not an object") << QByteArray("[1, 2]") << QByteArray("{}");
        // Builds 3000 members with keys counting down from k2999 to k0, so sorting the keys would
        // show up in the comparison. Where i % 3 is 1 the value is text and has to go: k2999 with
        // 0 stays, k2998 goes, k2997 with 2 stays. That leaves 2000 members.
        QByteArray wide = "{", wideKept = "{";
        for (int i = 0; i < 3000; ++i) {
            const QByteArray key = "\"k" + QByteArray::number(2999 - i) + "\":";
            wide += (i ? "," : "") + key + (i % 3 == 1 ? QByteArray("\"x\"") : QByteArray::number(i));
            // Beyond the opening brace the size exceeds 1 as soon as one member is written, which
            // is when a comma is needed.
            if (i % 3 != 1) wideKept += (wideKept.size() > 1 ? "," : "") + key + QByteArray::number(i);
        }
        QTest::newRow("wide object") << wide + "}" << wideKept + "}";
    }

    void numericParamsKeepValuesAndOrder() {
        QFETCH(QByteArray, params);
        QFETCH(QByteArray, kept);
        // First numericParams alone, then the same params through a whole spec, where entry and
        // exit must give the same result.
        QCOMPARE(dumpJson(numericParams(parseJson(params))), kept);
        Json spec = Json::object();
        spec["entry"] = Json{{"kind", "indicator"}, {"id", "i"}, {"params", parseJson(params)}};
        spec["exit"] = Json{{"kind", "rule"}, {"rule", "ma_break"}, {"params", parseJson(params)}};
        // The list row ends here. Params that are not an object are treated differently by the two
        // sides of a spec: the entry takes 5 without complaint, but the exit throws on a text, as
        // typeErrors shows.
        if (!spec["entry"]["params"].is_object()) return;
        const StrategySpec s = StrategySpec::fromJson(spec);
        QCOMPARE(dumpJson(s.entryParams), kept);
        QCOMPARE(dumpJson(s.exitParams), kept);
    }

    // Each row has one value of the wrong type where the reader insists on the right one. The kind
    // of an entry or exit is missing from the table on purpose of the rule tested above: it is
    // merely compared.
    void typeErrors_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("entry as text") << QByteArray(R"({"entry": "p"})");
        QTest::newRow("risk as list") << QByteArray(R"({"risk": []})");
        QTest::newRow("exit params as text") << QByteArray(R"({"exit": {"params": "n=5"}})");
        QTest::newRow("side as number") << QByteArray(R"({"side": 1})");
        QTest::newRow("entry id as number") << QByteArray(R"({"entry": {"id": 3}})");
        QTest::newRow("exit rule as bool") << QByteArray(R"({"exit": {"rule": true}})");
        QTest::newRow("stop as text") << QByteArray(R"({"risk": {"stop_pct": "8"}})");
        QTest::newRow("year as text") << QByteArray(R"({"era": {"year_from": "2015"}})");
    }

    void typeErrors() {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(JsonReadError, StrategySpec::fromJson(parseJson(json)));
    }

    // Two specs are equal when their JSON text is, so n as 2 and n as 2.0 differ although the
    // numbers are the same. A caller that asks whether something was edited would see such a
    // difference.
    void comparesByJsonText() {
        const StrategySpec a = read(R"({"entry": {"kind": "indicator", "id": "i", "params": {"n": 2}}})");
        const StrategySpec b = read(R"({"entry": {"kind": "indicator", "id": "i", "params": {"n": 2.0}}})");
        QVERIFY(a == read(R"({"entry": {"kind": "indicator", "id": "i", "params": {"n": 2}}})"));
        QVERIFY(!(a == b));
    }

    void withForm() {
        // The base has a value in each place the forms below touch, so a value that is cleared can
        // be told from one that was never there.
        const StrategySpec base = read(R"({"mode": "m", "entry": {"kind": "indicator", "id": "i", "params": {"n": 20}},
            "exit": {"kind": "rule", "rule": "ma_break", "params": {"ma": 60}},
            "risk": {"stop_pct": 5, "max_hold_bars": 30, "max_opens": 2}, "era": {"year_from": 2010, "year_to": 2020}})");

        StrategyForm hold;
        hold.holdBars = 7;
        const StrategySpec held = base.withForm(hold);
        // Giving hold bars turns the exit into the plain hold, and the ma param of the old rule
        // does not carry over.
        QCOMPARE(dumpJson(held.toJson()["exit"]), QByteArray(R"({"kind":"rule","rule":"hold","params":{"hold_bars":7}})"));
        QVERIFY(!held.mode && !held.stopPct && !held.yearFrom);  // the form's absent values replace
        // The last year and the two max limits are not replaced by the form but stay as in the
        // base, unlike mode, stop and first year just above.
        QCOMPARE(held.yearTo.value(), 2020);
        QCOMPARE(held.maxHoldBars.value(), 30);
        QCOMPARE(held.maxOpens.value(), 2);
        // A form with neither a pattern id nor an entry map leaves the base's entry as it was.
        QCOMPARE(dumpJson(held.toJson()["entry"]), QByteArray(R"({"kind":"indicator","id":"i","params":{"n":20}})"));

        StrategyForm pattern;
        pattern.entryPatternId = QStringLiteral("hammer");
        pattern.mode = QStringLiteral("m2");
        const StrategySpec patterned = base.withForm(pattern);
        // The indicator's n of 20 must go with the indicator; left behind, it would belong to a
        // pattern that never had it.
        QVERIFY(patterned.entryParams.empty());
        QCOMPARE(dumpJson(patterned.toJson()["entry"]), QByteArray(R"({"kind":"pattern","id":"hammer"})"));
        // This form names no exit and no hold bars, so the base's ma_break exit stays with its
        // params.
        QCOMPARE(dumpJson(patterned.toJson()["exit"]), QByteArray(R"({"kind":"rule","rule":"ma_break","params":{"ma":60}})"));

        StrategyForm blocks;
        blocks.entryMap = js(R"({"kind": "indicator", "id": "boll_break_upper", "params": {"n": 20, "k": 2}})");
        blocks.exitMap = js(R"({"kind": "rule", "rule": "donchian_low_break", "params": {"n": 10}})");
        const StrategySpec fromBlocks = base.withForm(blocks);
        // The id and the numeric params are taken from the entry map that the form brings, so the
        // fields and the written object agree.
        QCOMPARE(fromBlocks.entryPatternId.value(), QStringLiteral("boll_break_upper"));
        QCOMPARE(fromBlocks.entryParam("k").value(), 2.0);
        QCOMPARE(fromBlocks.exitRule.value(), QStringLiteral("donchian_low_break"));
        QCOMPARE(fromBlocks.exitParam("n").value(), 10.0);
        // A new exit rule leaves the hold bars alone. They are 30 here, from the base's
        // max_hold_bars, since its exit params hold no hold_bars.
        QCOMPARE(fromBlocks.holdBars, base.holdBars);
    }

    void draftBody() {
        // The draft is written as name, memo and spec in that order, with the spec in the same
        // form that toJson gives on its own.
        const StrategyDraft draft{QStringLiteral("我的"), QStringLiteral("备注"), read("{}")};
        QCOMPARE(dumpJson(draft.toJson()),
                 QByteArray(R"({"name":"我的","memo":"备注","spec":{"mode":null,"side":"long","entry":{},"exit":{},)") + kNullRiskEra + "}}");
    }
};

// Runs without a GUI application, which is enough because no widget is used. The moc include after
// it is needed because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(StrategySpecTest)
#include "test_strategy_rules.moc"
