// Checking how a session carried out its strategy's rules, and the session's strategy levels.

#include <QtTest>

#include "features/training/model/strategy_execution.h"

using namespace vl;

namespace {

Json js(const char* text) { return parseJson(QByteArray(text)); }

// Twenty warm-up bars between 9 and 11 (high 11, low 9); revealed bars 0..count-1 with the given lows.
QList<KlineBar> warmup() {
    QList<KlineBar> out;
    // The indexes run from -20 to -1, right up to revealed bar 0. The bars are identical, so a
    // line drawn from them is 11.00 for a high and 9.00 for a low, whatever the number of bars it
    // looks back.
    for (int i = 0; i < 20; ++i) out.push_back(KlineBar(i - 20, 10, 11, 9, 10));
    return out;
}

QList<KlineBar> revealed(const QList<double>& lows) {
    QList<KlineBar> out;
    // Just the low varies between the bars, as it decides whether a stop was touched. The high
    // stays at 12, above the warm-up's 11, so a breakout line that wrongly took in a revealed bar
    // would read 12.00.
    for (int i = 0; i < lows.size(); ++i) out.push_back(KlineBar(i, 11, 12, lows[i], 11.5));
    return out;
}

QList<TrainFill> fills(const char* text) {
    QList<TrainFill> out;
    for (const Json& f : js(text)) out.push_back(TrainFill::fromJson(f));
    return out;
}

StrategySpec spec(const char* text) { return StrategySpec::fromJson(js(text)); }

// Flattens a line to "title|detail|note|verdict" for comparison. The verdict has three states:
// "ok", "no", and "-" when the rule can't be judged; a missing note is "-" too.
QStringList rows(const QList<ExecutionLine>& lines) {
    QStringList out;
    for (const ExecutionLine& l : lines)
        out << l.title + "|" + l.detail + "|" + l.note.value_or("-") + "|" + (l.ok ? (*l.ok ? "ok" : "no") : "-");
    return out;
}

}  // namespace

class TrainingExecutionTest : public QObject {
    Q_OBJECT
private slots:
    void rows_data() {
        QTest::addColumn<QByteArray>("spec");
        QTest::addColumn<QByteArray>("fills");
        QTest::addColumn<QList<double>>("lows");
        QTest::addColumn<QStringList>("expected");
        // Six bars, 0 to 5, whose lows stay above the warm-up low of 9. A position bought on bar 0
        // and held to the end therefore counts 5 bars, not 6.
        const QList<double> high = {10.5, 10.4, 10.6, 10.5, 10.7, 10.6};
        QTest::newRow("short side") << QByteArray(R"({"side": "short"})")
                                    << QByteArray(R"([{"bar_index": 0, "side": "buy", "qty": 100, "price": 11}])") << high << QStringList{};
        // The side is compared as written: "LONG" is not taken for a long strategy, so there is
        // nothing to report despite the buy.
        QTest::newRow("side in capitals") << QByteArray(R"({"side": "LONG"})")
                                          << QByteArray(R"([{"bar_index": 0, "side": "buy", "qty": 100, "price": 11}])") << high << QStringList{};
        QTest::newRow("no buy") << QByteArray("{}") << QByteArray(R"([{"bar_index": 0, "side": "short", "qty": 100, "price": 11}])")
                                << high << QStringList{};
        // A price equal to the breakout line counts as a proper entry. Stop and holding time get
        // no verdict: the lowest low, 10.40, never came down to 9.00, and the game ended after 5
        // of the 10 bars.
        QTest::newRow("breakout on the line, untouched stop, held to the end")
            << QByteArray(R"({"entry": {"kind": "indicator", "id": "donchian_high_break", "params": {"n": 20}},
                              "exit": {"kind": "rule", "rule": "donchian_low_break", "params": {"n": 20}}, "risk": {"max_hold_bars": 10}})")
            << QByteArray(R"([{"bar_index": 0, "side": "buy", "qty": 100, "price": 11}])") << high
            << QStringList{"进场位|买价 11.00 · 突破线 11.00|在突破线之上进的|ok",
                           "规则止损|止损线 9.00 · 期间最低 10.40|期间没碰到止损线|-",
                           "拿根数|实际 5 根 · 规则拿满 10 根|拿到最后一根，共 5 根|-"};
        // For this pattern the earlier high is a ceiling, so buying at 11.20 above 11.00 is the
        // mistake, the reverse of a breakout. Bar 2's low of 8.80 broke the 9.00 stop and no sell
        // followed, hence the second "no".
        QTest::newRow("ceiling chased, stop broken, still held")
            << QByteArray(R"({"entry": {"kind": "pattern", "id": "sperandeo_123_reversal", "params": {"swing": 5}},
                              "exit": {"kind": "rule", "rule": "swing_low_break", "params": {"swing": 3}}, "risk": {"max_hold_bars": 3}})")
            << QByteArray(R"([{"bar_index": 1, "side": "buy", "qty": 100, "price": 11.2}])") << QList<double>{10, 9.5, 8.8, 10}
            << QStringList{"进场位|买价 11.20 · 前高 11.00|追过前高才买的|no",
                           "规则止损|止损线（前低） 9.00 · 期间最低 8.80|破线后没走|no",
                           "拿根数|实际 2 根 · 规则拿满 3 根|拿到最后一根，共 2 根|-"};
        // The stop is 10 × 0.92 = 9.20, first touched on bar 2. The sale falls on that very bar,
        // but at 9.10, below the line, so it is too late. Bar 3's low of 8 comes after the sale
        // and isn't counted. Leaving at a stop still satisfies the holding rule.
        QTest::newRow("stop percent, left below the line")
            << QByteArray(R"({"entry": {"kind": "pattern", "id": "hammer"}, "risk": {"stop_pct": 8}})")
            << QByteArray(R"([{"bar_index": 0, "side": "buy", "qty": 100, "price": 10},
                              {"bar_index": 2, "side": "sell", "qty": 100, "price": 9.1}])") << QList<double>{10, 9.5, 9.0, 8}
            << QStringList{"规则止损|止损线（\u22128%） 9.20 · 期间最低 9.00|破线了才走|no",
                           "拿根数|实际 2 根 · 规则拿满 10 根|第 2 根触线离场|ok"};
        // The counterpart of the row above: the line is 10 × 0.925 = 9.25, bar 1 touches it at
        // 9.20, and the sale at 9.30 is not below the line, so it passes. The percentage keeps its
        // decimal, while 8 was written without one.
        QTest::newRow("fractional stop percent, left on the touching bar")
            << QByteArray(R"({"risk": {"stop_pct": 7.5}, "exit": {"kind": "rule", "rule": "hold", "params": {"hold_bars": 2}}})")
            << QByteArray(R"([{"bar_index": 0, "side": "buy", "qty": 100, "price": 10},
                              {"bar_index": 1, "side": "sell", "qty": 100, "price": 9.3}])") << QList<double>{10, 9.2, 9.0}
            << QStringList{"规则止损|止损线（\u22127.5%） 9.25 · 期间最低 9.20|触线当根走了|ok",
                           "拿根数|实际 1 根 · 规则拿满 2 根|第 1 根触线离场|ok"};
        // From the first buy at 10 to the last sell at 11 is exactly 10 %, so the target counts as
        // reached. Taking the second buy (10.5) or the first sell (10.8) instead would give less
        // than 10 %.
        QTest::newRow("first buy and last sell count; take profit")
            << QByteArray(R"({"entry": {"kind": "indicator", "id": "boll_break_upper", "params": {"n": 20}}, "risk": {"take_pct": 10}})")
            << QByteArray(R"([{"bar_index": 0, "side": "buy", "qty": 100, "price": 10}, {"bar_index": 1, "side": "buy", "qty": 100, "price": 10.5},
                              {"bar_index": 2, "side": "sell", "qty": 100, "price": 10.8}, {"bar_index": 3, "side": "sell", "qty": 100, "price": 11}])")
            << high << QStringList{"拿根数|实际 3 根 · 规则拿满 10 根|到止盈走了|ok"};
        // With neither a stop nor a target in the rules, leaving after 3 bars has no excuse and is
        // judged early. The 10 bars are what applies when the strategy names no holding time.
        QTest::newRow("left early without rules")
            << QByteArray(R"({"entry": {"kind": "pattern", "id": "unknown"}})")
            << QByteArray(R"([{"bar_index": 0, "side": "buy", "qty": 100, "price": 10}, {"bar_index": 3, "side": "sell", "qty": 100, "price": 10.2}])")
            << high << QStringList{"拿根数|实际 3 根 · 规则拿满 10 根|提前走了（规则是拿满 10 根）|no"};
        // The stop is 11 × 0.9 = 9.90 and the lowest low is 10.40, so it was not tested and gets
        // no verdict. Holding 4 bars where 3 are asked is enough.
        QTest::newRow("held the full count, above the stop")
            << QByteArray(R"({"risk": {"stop_pct": 10}, "exit": {"kind": "rule", "rule": "hold", "params": {"hold_bars": 3}}})")
            << QByteArray(R"([{"bar_index": 0, "side": "buy", "qty": 100, "price": 11}, {"bar_index": 4, "side": "sell", "qty": 100, "price": 11.5}])")
            << high << QStringList{"规则止损|止损线（\u221210%） 9.90 · 期间最低 10.40|离在止损线上方|-", "拿根数|实际 4 根 · 规则拿满 3 根|拿满了 3 根|ok"};
        // Reaching the last bar gets a verdict once the count is met: 5 of 5 passes, while 5 of 10
        // above stays open.
        QTest::newRow("held to the end, enough")
            << QByteArray(R"({"exit": {"kind": "rule", "rule": "hold", "params": {"hold_bars": 5}}})")
            << QByteArray(R"([{"bar_index": 0, "side": "buy", "qty": 100, "price": 11}])")
            << high << QStringList{"拿根数|实际 5 根 · 规则拿满 5 根|拿到最后一根，够 5 根|ok"};
        // No bars are revealed, so there is no holding time to report and the entry line stands
        // alone.
        QTest::newRow("breakout not reached")
            << QByteArray(R"({"entry": {"kind": "indicator", "id": "high60_vol", "params": {"n": 10}}})")
            << QByteArray(R"([{"bar_index": 0, "side": "buy", "qty": 100, "price": 10.5}])")
            << QList<double>{} << QStringList{"进场位|买价 10.50 · 突破线 11.00|还没到突破线就买了|no"};
    }

    void rows() {
        QFETCH(QByteArray, spec);
        QFETCH(QByteArray, fills);
        QFETCH(QList<double>, lows);
        QFETCH(QStringList, expected);
        // The fetched variables and this method hide the helpers of the same name; the leading
        // `::` reaches the file-level functions.
        const QList<ExecutionLine> lines =
            strategyExecutionFor(revealed(lows), ::fills(fills.constData()), ::spec(spec.constData()), warmup());
        QCOMPARE(::rows(lines), expected);
    }

    // A fund's session writes the rule's prices in thousandths, as its chart does.
    void aFundsLinesAreWrittenInThousandths() {
        Json view = js(
            R"({"session_id": "s", "mode": "m", "cursor": 1, "total_bars": 10, "initial_cash": 1, "cash": 1, "equity": 1,
            "strategy": {"id": "st"}, "fills": [{"bar_index": 0, "side": "buy", "qty": 1000, "price": 1.398}],
            "bars": [{"i": 0, "o": 1.398, "h": 1.401, "l": 1.396, "c": 1.4}]})");
        Json warm = Json::array();
        for (int i = 0; i < 20; ++i) warm.push_back(KlineBar(i - 20, 1.39, 1.402, 1.385, 1.39).toJson());
        view["warmup"] = warm;
        const StrategyBook book = StrategyBook::fromJson(js(R"({"items": [
            {"id": "st", "spec": {"entry": {"kind": "indicator", "id": "donchian_high_break", "params": {"n": 20}}}}]})"));
        const QList<ExecutionLine> lines = sessionExecutionLines(SessionView::fromJson(view), &book);
        QVERIFY(!lines.isEmpty());
        // The line is the warm-up's high of 1.402. With two decimals both prices would read 1.40
        // and the difference between them would vanish.
        QCOMPARE(lines.first().detail, QStringLiteral("买价 1.398 · 突破线 1.402"));
    }

    void sessionLookups() {
        Json view = js(R"({"session_id": "s", "mode": "m", "cursor": 1, "total_bars": 10, "initial_cash": 1, "cash": 1, "equity": 1,
            "strategy": {"id": "st"}, "fills": [{"bar_index": 0, "side": "buy", "qty": 100, "price": 11}],
            "bars": [{"i": 0, "o": 11, "h": 12, "l": 10.5, "c": 11.5}]})");
        Json warm = Json::array();
        for (const KlineBar& bar : warmup()) warm.push_back(bar.toJson());
        view["warmup"] = warm;
        const SessionView v = SessionView::fromJson(view);
        // The id "st" appears twice. The first entry must win: the second has an empty spec and
        // would give no level.
        const StrategyBook book = StrategyBook::fromJson(js(R"({"items": [{"id": "other"},
            {"id": "st", "spec": {"entry": {"kind": "indicator", "id": "donchian_high_break", "params": {"n": 20}}}},
            {"id": "st", "spec": {}}]})"));
        QCOMPARE(sessionStrategyLevels(v, &book), (QList<StrategyLevel>{{11.0, QStringLiteral("前20根高 · 突破进场")}}));
        // The entry and the holding time. The strategy names no stop, so there is no line for one.
        QCOMPARE(sessionExecutionLines(v, &book).size(), 2);
        QVERIFY(sessionStrategyLevels(v, nullptr).isEmpty());
        QVERIFY(sessionExecutionLines(v, nullptr).isEmpty());

        const StrategyBook missing = StrategyBook::fromJson(js(R"({"items": [{"id": "zzz", "spec": {}}]})"));
        QVERIFY(sessionStrategyLevels(v, &missing).isEmpty());
        QVERIFY(sessionExecutionLines(v, &missing).isEmpty());

        view["strategy"] = js(R"({"id": ""})");
        const StrategyBook emptyId = StrategyBook::fromJson(js(R"({"items": [{"id": "", "spec": {}}]})"));
        // The levels refuse an empty id even though the book has an entry under it.
        QVERIFY(sessionStrategyLevels(SessionView::fromJson(view), &emptyId).isEmpty());
        // The execution check looks an empty id up all the same.
        QCOMPARE(sessionExecutionLines(SessionView::fromJson(view), &emptyId).size(), 1);
        // Without a strategy in the session there is nothing to look up, whatever the book holds.
        view.erase("strategy");
        QVERIFY(sessionExecutionLines(SessionView::fromJson(view), &book).isEmpty());
    }

    void textForm() {
        // The missing note is printed as "null", while the verdict, which is set, appears as its
        // bare value.
        const ExecutionLine line{QStringLiteral("拿根数"), QStringLiteral("d"), std::nullopt, true};
        QCOMPARE(line.toString(), QStringLiteral("ExecutionLine(拿根数, d, null, ok: true)"));
    }
};

QTEST_GUILESS_MAIN(TrainingExecutionTest)
#include "test_training_execution.moc"
