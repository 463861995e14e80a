// The lobby's pool labels, mode tables and grid columns, the history list's row classes, the record
// tile's texts and the custom training sheet's choices.

#include <QtTest>

#include "features/lobby/model/custom_train.h"
#include "features/lobby/model/history_rows.h"
#include "features/lobby/model/mode_catalog.h"
#include "features/lobby/model/mode_pool.h"
#include "features/lobby/model/record_texts.h"

using namespace vl;

namespace {

// Builds each model from JSON text or plain values, passes it to one of the lobby's functions and
// compares the texts, lists or choices that come back, with no page or server involved. A slot
// ending in _data fills a table, and QtTest runs the slot of the same name once per row, so the
// column names and types must match what QFETCH asks for. Many results are optional and are read
// with value_or(QString()), so an empty expected text there means either nothing or an empty
// string. Each slot builds its own records and state, so the slots need no order among themselves.
Json js(const char* text) { return parseJson(QByteArray(text)); }

// A history row: id, mode, status, counted, has_orders, plus any extra members.
SessionRecord row(const char* id, const char* mode, const char* status, bool counted = true, bool orders = true,
                  const char* extra = "{}") {
    // The position texts print these two numbers: cursor 12 of total_bars 120 becomes "第 12 / 120
    // 根".
    Json r = js(R"({"mode_label": "L", "total_bars": 120, "cursor": 12, "created_at": "2024-01-01T00:00:00Z"})");
    r["session_id"] = id;
    r["mode"] = mode;
    // The label follows from the mode, so a test can tell whose label was kept: mode "m" carries
    // "label-m".
    r["mode_label"] = std::string("label-") + mode;
    r["status"] = status;
    r["counted"] = counted;
    r["has_orders"] = orders;
    // Merged last, so a member in extra replaces one set above. extra must be a JSON object, and a
    // nested one such as "score" goes in whole.
    r.update(js(extra));
    return SessionRecord::fromJson(r);
}

// Keeps the rows' order, so comparing the ids checks the order as well as which rows are there.
QStringList ids(const QList<SessionRecord>& rows) {
    QStringList out;
    for (const SessionRecord& r : rows) out << r.sessionId;
    return out;
}

TrainMode mode(const char* id, bool ready, const char* extra = "{}") {
    Json m = js(R"({"label": "M"})");
    m["mode"] = id;
    m["label"] = std::string("label-") + id;
    m["ready"] = ready;
    // Members not named in extra stay absent rather than false, a difference modeRules depends on.
    m.update(js(extra));
    return TrainMode::fromJson(m);
}

}  // namespace

// QtTest finds the private slots through the meta-object, so Q_OBJECT and the .moc include at the
// end of the file are both needed.
class LobbyModelTest : public QObject {
    Q_OBJECT
private slots:
    void countLabel_data() {
        QTest::addColumn<QString>("pool");
        QTest::addColumn<QString>("label");
        QTest::newRow("below ten thousand") << R"({"candidates": 9999})" << "9999";
        // From 10000 on, the count is divided by ten thousand and printed with one decimal: 123456
        // gives 12.3456, shown as "12.3 万". 9999 still prints digit by digit.
        QTest::newRow("ten thousand") << R"({"candidates": 10000})" << "1.0 万";
        QTest::newRow("rounded") << R"({"candidates": 123456})" << "12.3 万";
        // A missing count shows a dash, so it can't be taken for an empty pool.
        QTest::newRow("absent") << R"({})" << "—";
        // The unit is trimmed before it is joined on with 个; without that the spaces around 只
        // would show in the label.
        QTest::newRow("unit") << R"({"candidates": 4200, "unit": " 只 "})" << "4200 个只";
        QTest::newRow("unit after wan") << R"({"candidates": 15000, "unit": "只"})" << "1.5 万个只";
        // A fractional count is cut, not rounded: 42.9 gives 42, not 43.
        QTest::newRow("real truncated") << R"({"candidates": 42.9})" << "42";
    }
    void countLabel() {
        QFETCH(QString, pool);
        QFETCH(QString, label);
        QCOMPARE(ModePool::fromJson(parseJson(pool.toUtf8())).countLabel(), label);
    }

    void coverage_data() {
        QTest::addColumn<QString>("pool");
        QTest::addColumn<QString>("coverage");
        // Only the day is kept, the first ten characters, whether a "T" or a space comes before
        // the time.
        QTest::newRow("both days") << R"({"first_date": "2010-01-04T00:00:00", "last_date": "2024-06-28 15:00"})"
                                   << "覆盖 2010-01-04 ~ 2024-06-28";
        QTest::newRow("update only") << R"({"updated_at": "2024-07-01T02:00:00Z"})" << "更新 2024-07-01";
        // Texts shorter than a full day pass through unchanged, even "x": the day is cut from the
        // text, not parsed as a date. This row also fixes the separator between the two parts.
        QTest::newRow("short day kept") << R"({"first_date": "2010", "last_date": "2011", "updated_at": "x"})" << "覆盖 2010 ~ 2011 · 更新 x";
        // The range needs both ends; with one missing it is dropped, not shown half open.
        QTest::newRow("one end only") << R"({"first_date": "2010-01-04"})" << "";
        QTest::newRow("empty texts") << R"({"first_date": "", "last_date": "", "updated_at": ""})" << "";
    }
    void coverage() {
        QFETCH(QString, pool);
        QFETCH(QString, coverage);
        QCOMPARE(ModePool::fromJson(parseJson(pool.toUtf8())).coverage().value_or(QString()), coverage);
    }

    // The pool facts never fail: anything malformed gives an empty map.
    void readsPoolsLeniently_data() {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("two pools") << R"({"pools": {"a": {"candidates": 1}, "b": {}}})" << QStringList{"a", "b"};
        QTest::newRow("non-object entry skipped") << R"({"pools": {"a": 3, "b": {}}})" << QStringList{"b"};
        QTest::newRow("pools missing") << R"({})" << QStringList{};
        QTest::newRow("pools not an object") << R"({"pools": [1]})" << QStringList{};
        // A wrong type inside one pool empties the whole map, losing the good pool "a" too,
        // whereas an entry that is no object at all costs only itself, as in the row with "a": 3.
        QTest::newRow("one malformed pool") << R"({"pools": {"a": {}, "b": {"unit": 3}}})" << QStringList{};
        QTest::newRow("data not an object") << R"([])" << QStringList{};
    }
    void readsPoolsLeniently() {
        QFETCH(QString, data);
        QFETCH(QStringList, keys);
        QStringList got = readModePools(parseJson(data.toUtf8())).keys();
        // Sorted so the comparison doesn't rest on the order in which the map gives its keys.
        got.sort();
        QCOMPARE(got, keys);
    }

    void modeTables() {
        QCOMPARE(modeAccent(QStringLiteral("blind_a")), QColor::fromRgba(0xFF4A7DFF));
        QCOMPARE(modeBlurb(QStringLiteral("minute")), QStringLiteral("日内节奏，一局四个交易日"));
        // An unknown mode has no accent at all, so a caller must check before using the colour.
        QVERIFY(!modeAccent(QStringLiteral("nope")));
        // The rules come in a fixed order: short selling, T+0, leverage. T+0 appears because
        // t_plus_one is present and false.
        QCOMPARE(modeRules(mode("futures", true, R"({"allow_short": true, "t_plus_one": false, "max_leverage": 2})")),
                 (QStringList{"可做空", "T+0", "2× 杠杆"}));
        // With none of those members given there are no rules: a missing t_plus_one must not read
        // as T+0.
        QCOMPARE(modeRules(mode("blind_a", true)), QStringList{});
        // A mode that isn't ready shows the reason it came with in place of a blurb.
        QCOMPARE(modeCardBlurb(mode("x", false, R"({"reason": "数据维护中"})")), QStringLiteral("数据维护中"));
        // Ready modes move to the front and both groups keep their given order: a, b, c, d with b
        // and d ready becomes b, d, a, c.
        const QList<TrainMode> ordered = modesReadyFirst({mode("a", false), mode("b", true), mode("c", false), mode("d", true)});
        QStringList order;
        for (const TrainMode& m : ordered) order << m.mode;
        QCOMPARE(order, (QStringList{"b", "d", "a", "c"}));
    }

    void gridColumns_data() {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("maxChars");  // blurbs longer than this need three lines
        QTest::addColumn<int>("columns");
        QTest::newRow("1100 short blurbs") << 1100.0 << 1000 << 4;
        QTest::newRow("500 is a list") << 500.0 << 1000 << 1;
        // With maxChars 0 no blurb ever fits, so the count steps down from 4 to 1 and stops there:
        // one column is accepted even though the text still doesn't fit.
        QTest::newRow("long blurb lowers the count") << 1100.0 << 0 << 1;
        QTest::newRow("wide enough for five") << 1400.0 << 1000 << 5;
    }
    void gridColumns() {
        QFETCH(qreal, width);
        QFETCH(int, maxChars);
        QFETCH(int, columns);
        // Ignores the width it is offered, so in this table a blurb fits at every column count or
        // at none.
        const auto fits = [maxChars](const QString& text, qreal) { return text.size() <= maxChars; };
        QCOMPARE(modeGridColumns(width, {QStringLiteral("一句话")}, fits), columns);
    }

    // A blurb fits once the cards are wide enough: the count steps down until it does.
    void gridColumnsStepDownToFit() {
        QList<qreal> asked;
        const auto fits = [&asked](const QString&, qreal width) {
            asked << width;
            return width > 400;
        };
        // Four columns leave at most 1400 / 4 = 350 px, under the 400 asked for; three leave up to
        // about 467, so the search ends at 3.
        QCOMPARE(modeGridColumns(1400, {QStringLiteral("x")}, fits), 3);
        QCOMPARE(asked.size(), 3);  // 5 and 4 columns were tried first
    }

    void historyRows() {
        // The rows mix the cases that matter: u1 and u2 are uncounted and without orders, n1 is
        // uncounted but has orders, and a1 and a2 are both active in the same mode.
        const QList<SessionRecord> rows{
            row("a1", "a", "active"), row("u1", "a", "abandoned", false, false), row("f1", "b", "finished"),
            row("a2", "a", "active"), row("n1", "b", "finished", false, true), row("u2", "b", "finished", false, false)};
        const HistoryModes modes{{"a", "甲"}, {"b", "乙"}};
        HistoryRowsView view = HistoryRowsView::of(rows, HistoryFilter::all, std::nullopt, modes, false);
        // Only rows that are both uncounted and without orders fold away, here u1 and u2. n1 stays
        // because it has orders.
        QCOMPARE(ids(view.visible), (QStringList{"a1", "f1", "a2", "n1"}));
        QCOMPARE(view.foldable, 2);
        // a2 is parked because a1, active in the same mode, stands above it.
        QCOMPARE(view.parked, (QSet<QString>{"a2"}));
        QVERIFY(!view.noMatch);

        view = HistoryRowsView::of(rows, HistoryFilter::all, std::nullopt, modes, true);
        // With the last argument true the folded rows come back in their original places, not
        // gathered at the end.
        QCOMPARE(ids(view.visible), (QStringList{"a1", "u1", "f1", "a2", "n1", "u2"}));

        // With the upper active row filtered out, the lower one is live.
        view = HistoryRowsView::of({row("a1", "a", "active", true, false), row("a2", "a", "active")}, HistoryFilter::held,
                                   std::nullopt, modes, false);
        // a1 was built without orders, so the held filter drops it before parking is worked out.
        QCOMPARE(ids(view.visible), QStringList{"a2"});
        QVERIFY(view.parked.isEmpty());
        QCOMPARE(view.foldable, 0);  // no fold under a narrowing filter

        view = HistoryRowsView::of(rows, HistoryFilter::all, QStringLiteral("b"), modes, false);
        QCOMPARE(ids(view.visible), (QStringList{"f1", "n1"}));
        // Unlike the held filter, choosing a mode keeps the fold: of the three "b" rows, u2 is
        // folded and counted.
        QCOMPARE(view.foldable, 1);
    }

    void noMatchNote_data() {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("note");
        QTest::newRow("scored only") << int(HistoryFilter::scored) << "" << "没有符合「只看计分」的记录 —— 换一个筛选，或点「全部」。";
        QTest::newRow("held and mode") << int(HistoryFilter::held) << "b" << "没有符合「打过仓 · 乙」的记录 —— 换一个筛选，或点「全部」。";
        // A mode missing from the table is named by an empty text, not by its id, so the quotes
        // stand empty.
        QTest::newRow("mode without label") << int(HistoryFilter::all) << "zz" << "没有符合「」的记录 —— 换一个筛选，或点「全部」。";
        QTest::newRow("all, no mode") << int(HistoryFilter::all) << "" << "";
    }
    void noMatchNote() {
        QFETCH(int, filter);
        QFETCH(QString, mode);
        QFETCH(QString, note);
        const QList<SessionRecord> rows{row("n", "a", "finished", false, false)};
        // An empty text in the table stands for no mode chosen.
        const std::optional<QString> m = mode.isEmpty() ? std::nullopt : std::optional<QString>(mode);
        // The single row is uncounted, has no orders and belongs to mode "a", so scored, held, "b"
        // and "zz" each leave nothing to show. The case with neither filter nor mode gets an empty
        // list instead: an empty history alone brings no note.
        const HistoryRowsView view =
            HistoryRowsView::of(filter == int(HistoryFilter::all) && !m ? QList<SessionRecord>{} : rows, HistoryFilter(filter), m,
                                {{"a", "甲"}, {"b", "乙"}}, false);
        QCOMPARE(view.noMatch.value_or(QString()), note);
    }

    void keepsFirstOfEachSession() {
        QList<SessionRecord> loaded{row("a", "m", "finished"), row("b", "m", "finished")};
        // Repeats are dropped both against the rows already loaded ("b") and within the new batch
        // (the second "c"). The first one seen wins whole, which the modes checked below show.
        appendDistinct(loaded, {row("b", "x", "active"), row("c", "m", "finished"), row("c", "y", "active")});
        QCOMPARE(ids(loaded), (QStringList{"a", "b", "c"}));
        QCOMPARE(loaded[1].mode, QStringLiteral("m"));
        QCOMPARE(loaded[2].mode, QStringLiteral("m"));
        // Three rows of one mode give a single entry, labelled from the rows themselves.
        QCOMPARE(modesOfRows(loaded), (HistoryModes{{"m", "label-m"}}));
    }

    void recordTexts_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("comparison");
        QTest::addColumn<QString>("position");
        // The headline is the difference in percentage points, 3.5 − 1.25 = 2.25, while the
        // comparison shows both returns with their signs.
        QTest::newRow("beat with benchmark")
            << "finished" << R"({"score": {"return_pct": 3.5, "beat_benchmark": true, "benchmark_return_pct": 1.25}})"
            << "跑赢 2.25pp" << "+3.50% · 一直拿着 +1.25%" << "第 12 / 120 根";
        // Without beat_benchmark the headline falls back to the game's own return, and the
        // comparison says there is none.
        QTest::newRow("no benchmark flag") << "finished" << R"({"score": {"return_pct": -2}})" << "-2.00%" << "无对照" << "第 12 / 120 根";
        QTest::newRow("zero") << "finished" << R"({"score": {"return_pct": 0}})" << "+0.00%" << "无对照" << "第 12 / 120 根";
        // The flag without holding's return still names the outcome, but with no figure, and the
        // comparison keeps only the game's own return.
        QTest::newRow("beat without its number")
            << "finished" << R"({"score": {"return_pct": 1, "beat_benchmark": false}})" << "跑输一直拿着" << "+1.00%" << "第 12 / 120 根";
        // With no score there is neither headline nor comparison. A finished game's line gives
        // name, code and total bars instead of the cursor.
        QTest::newRow("finished with name") << "finished" << R"({"display_name": "平安", "ts_code": "000001.SZ"})" << "" << ""
                                            << "平安 000001.SZ · 120根";
        // An abandoned game shows how far it got, the cursor's 12, and the code stands alone when
        // there is no name.
        QTest::newRow("abandoned with code") << "abandoned" << R"({"ts_code": "X"})" << "" << "" << "X · 打到第 12 根";
        QTest::newRow("active keeps the base") << "active" << R"({"display_name": "平安"})" << "" << "" << "第 12 / 120 根";
    }
    void recordTexts() {
        QFETCH(QString, status);
        QFETCH(QString, extra);
        QFETCH(QString, headline);
        QFETCH(QString, comparison);
        QFETCH(QString, position);
        // The temporary byte arrays live until the end of this statement, so their pointers are
        // valid while row() reads them; the record must not be built from pointers kept for later.
        const SessionRecord r = row("s", "m", status.toUtf8().constData(), true, true, extra.toUtf8().constData());
        QCOMPARE(recordHeadline(r).value_or(QString()), headline);
        QCOMPARE(recordComparison(r).value_or(QString()), comparison);
        QCOMPARE(recordPositionLine(r), position);
    }

    // A game is ahead of, level with or behind holding by the difference as it prints: the flag only
    // says there is a comparison, so the history never calls a game other than its review does.
    void recordCallsTheGameAtThePrintedDifference_data() {
        QTest::addColumn<double>("difference");
        QTest::addColumn<bool>("beat");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<int>("call");
        const int ahead = int(PpCall::ahead), tie = int(PpCall::tie), behind = int(PpCall::behind);
        // 0.0049 prints as 0.00, so it is level in spite of the flag.
        QTest::newRow("+0.0049 flagged a win") << 0.0049 << true << "和一直拿着打平" << tie;
        QTest::newRow("-0.0049 flagged a loss") << -0.0049 << false << "和一直拿着打平" << tie;
        QTest::newRow("0 flagged a win") << 0.0 << true << "和一直拿着打平" << tie;
        // 0.005 rounds away from zero to 0.01, on the minus side too, so the printed figure
        // decides against the flag in both directions.
        QTest::newRow("+0.005 flagged a loss") << 0.005 << false << "跑赢 0.01pp" << ahead;
        QTest::newRow("-0.005 flagged a win") << -0.005 << true << "跑输 0.01pp" << behind;
        QTest::newRow("+0.006") << 0.006 << true << "跑赢 0.01pp" << ahead;
        QTest::newRow("-0.006") << -0.006 << false << "跑输 0.01pp" << behind;
        QTest::newRow("+0.10") << 0.10 << true << "跑赢 0.10pp" << ahead;
        QTest::newRow("-0.10") << -0.10 << false << "跑输 0.10pp" << behind;
    }
    void recordCallsTheGameAtThePrintedDifference() {
        QFETCH(double, difference);
        QFETCH(bool, beat);
        QFETCH(QString, headline);
        QFETCH(int, call);
        // The game returns 0 and holding returns −difference, so subtracting gives exactly the
        // tabled value. Another return could add a floating-point error and push 0.005 across the
        // rounding edge.
        Json score = {{"return_pct", 0.0}, {"benchmark_return_pct", -difference}, {"beat_benchmark", beat}};
        const SessionRecord r = row("s", "m", "finished", true, true, Json{{"score", score}}.dump().c_str());
        QCOMPARE(recordHeadline(r).value_or(QString()), headline);
        QCOMPARE(int(recordHoldingCall(r).value_or(PpCall(-1))), call);
    }

    void recordHoldingCallNeedsTheFlag() {
        // Without the flag there is no comparison; with it but without holding's number, the flag is all there is.
        QVERIFY(!recordHoldingCall(row("s", "m", "finished", true, true, R"({"score": {"return_pct": 2, "benchmark_return_pct": 1}})")));
        QCOMPARE(recordHoldingCall(row("s", "m", "finished", true, true, R"({"score": {"return_pct": 2, "beat_benchmark": false}})")),
                 std::optional(PpCall::behind));
    }

    void recordTags() {
        // For an active row the second argument alone decides between the two texts.
        QCOMPARE(recordStatusChip(row("s", "m", "active"), true).text, QStringLiteral("收着"));
        QCOMPARE(recordStatusChip(row("s", "m", "active"), false).text, QStringLiteral("进行中"));
        QCOMPARE(recordStatusChip(row("s", "m", "finished", false), false).text, QStringLiteral("不计分"));
        QCOMPARE(recordStatusChip(row("s", "m", "abandoned"), false).text, QStringLiteral("已放弃"));
        // The row is both a replay and a daily game, and the replay tag wins. Its key ends in the
        // session id, which tells the rows' tags apart.
        const RecordTag replay = recordEditionTag(row("s", "m", "finished", true, true, R"({"replay_of": "o", "daily": true})"));
        QCOMPARE(replay.text, QStringLiteral("重打"));
        QCOMPARE(replay.key, QStringLiteral("record-replay-s"));
        QCOMPARE(recordEditionTag(row("s", "m", "finished")).text, QStringLiteral("自选"));
        QCOMPARE(recordHoldBadge(row("s", "m", "finished", true, true, R"({"score": {"holding_rate": 62.4}})")), QStringLiteral("持仓 62%"));
        // A rate of exactly 0 gets its own word instead of "持仓 0%"; other rates lose their
        // decimals, as 62.4 does above.
        QCOMPARE(recordHoldBadge(row("s", "m", "finished", true, true, R"({"score": {"holding_rate": 0}})")), QStringLiteral("空仓"));
        QVERIFY(recordHasMore(row("s", "m", "active")));
        QVERIFY(!recordHasMore(row("s", "m", "finished")));
    }

    void customPresets() {
        const QList<CustomTrainPreset> presets = customTrainPresets(2021);
        QCOMPARE(presets.size(), 6);
        QCOMPARE(presets[4].first, 2018);
        QCOMPARE(presets[4].last, 2021);
        CustomTrainState state({mode("blind_a", true)});
        state.tapPreset(presets[3]);
        // A preset counts as selected by its years, not by which one was tapped: for 2021, presets
        // 3 and 5 cover the same years, so both light up.
        QVERIFY(state.presetSelected(presets[3]) && state.presetSelected(presets[5]));
        // Tapping a selected preset clears the years, even though the tap that set them was on the
        // other preset.
        state.tapPreset(presets[5]);
        QVERIFY(!state.yearFrom());
    }

    void customSheetRules() {
        CustomTrainState state({mode("off", false), mode("blind_a", true), mode("minute", true, R"({"bar_freq": "minute"})"),
                                mode("limit_up", true, R"({"event_sampled": true})")});
        QCOMPARE(state.ready().size(), 3);
        // The unready mode is left out, and the first ready one is chosen from the start.
        QCOMPARE(state.mode(), QStringLiteral("blind_a"));
        QVERIFY(state.excludeSt());
        QCOMPARE(state.startLabel(), QStringLiteral("开始"));
        state.setHold(true);
        state.setExcludeSt(false);
        // Neither the hold filter nor letting ST stocks in costs the score; only the picks made
        // below change the button.
        QCOMPARE(state.startLabel(), QStringLiteral("开始"));
        QVERIFY(!state.unscoredLead());

        state.tapPreset(customTrainPresets(2024)[1]);
        state.tapSetup(QStringLiteral("up"));
        QCOMPARE(state.startLabel(), QStringLiteral("开始（不计分）"));
        // With both years and a setup picked, the line explains the setup.
        QVERIFY(state.unscoredLead()->startsWith(QStringLiteral("选了市况就知道")));

        state.chooseMode(QStringLiteral("limit_up"));
        // An event-sampled mode can't use a setup, so switching to it clears that pick and leaves
        // the years alone.
        QVERIFY(!state.setup() && state.yearFrom());
        QVERIFY(state.unsupportedNote()->endsWith(QStringLiteral("是围绕「事件那一根」出题的 —— 用不上开局走势")));
        state.chooseMode(QStringLiteral("minute"));
        // A mode with minute bars clears the years as well.
        QVERIFY(!state.yearFrom() && !state.yearTo());
        state.chooseMode(QStringLiteral("blind_a"));
        // Cleared picks don't come back on returning to a mode that allows them.
        QVERIFY(!state.yearFrom());

        // choice() is empty when no mode is ready; here three are, so it may be read directly. The
        // two checkboxes kept their values through all the mode changes.
        const CustomTrainChoice choice = *state.choice();
        QVERIFY(!choice.filters.excludeSt && choice.filters.hold && !choice.filters.holdPnl);
    }

    void customSheetWithoutReadyModes() {
        CustomTrainState state({mode("off", false)});
        QVERIFY(!state.choice());
        QVERIFY(!state.allowYears());
    }

    void customLocation_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("location");
        // The location writes the years it is given even for "minute": dropping them is the sheet
        // state's work, done when the mode is chosen. Filters left off, such as hold, add nothing.
        QTest::newRow("minute with years") << "minute" << "/training?mode=minute&from=2018&to=2020&nost=1";
        // "&" and "=" inside the mode are escaped as %26 and %3D; otherwise the text would add a
        // parameter "new=1" of its own.
        QTest::newRow("mode text encoded") << "a&new=1" << "/training?mode=a%26new%3D1&from=2018&to=2020&nost=1";
    }
    void customLocation() {
        QFETCH(QString, mode);
        QFETCH(QString, location);
        TrainFilters filters;
        filters.yearFrom = 2018;
        filters.yearTo = 2020;
        filters.excludeSt = true;
        QCOMPARE(customTrainingLocation({filters, mode}), location);
    }
};

// Runs on a QCoreApplication, so tests added here can't use widgets or fonts; column fitting is
// tested through a callback for that reason.
QTEST_GUILESS_MAIN(LobbyModelTest)
#include "test_lobby_model.moc"
