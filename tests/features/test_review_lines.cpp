// The review's sentences and figures worked out from the records: the verdict against holding, the
// curve comparison, the previous-game rows, the score grid's items and rows, the trade and cause
// lines, the gap and repeat lines, the attribution notes, the comparison with usual games, the page
// title and the next game, and the note's length in characters.

#include <QtTest>

#include "design/theme/vl_drawn_marks.h"
#include "features/home/model/achievement_icon.h"
#include "features/training/ui/views/review_chart.h"
#include "features/training/ui/views/review_lines.h"

using namespace vl;

namespace {

// Sets the three figures the verdict is worked out from and leaves the rest of the scorecard at
// its defaults. An empty b means there is no holding figure, an empty beat that there is no flag.
Scorecard scoreOf(double r, std::optional<double> b, std::optional<bool> beat) {
    Scorecard s;
    s.returnPct = r;
    s.benchmarkReturnPct = b;
    s.beatBenchmark = beat;
    return s;
}

// An empty optional makes a trip without a cause, which the cause summary treats differently from
// a labelled one.
ReviewTrip tripWith(std::optional<QString> label) {
    ReviewTrip t;
    t.causeLabel = std::move(label);
    return t;
}

ReviewOpenLot lotWith(std::optional<QString> label) {
    ReviewOpenLot l;
    l.causeLabel = std::move(label);
    return l;
}

// Returns an optional because QCOMPARE and the data columns need the same type on both sides as
// the functions that may give no line. The bytes are read as UTF-8, and the result holds a value.
std::optional<QString> text(const char* s) { return QString::fromUtf8(s); }

}  // namespace

// The tests share no state: each builds its own records and compares the resulting lines. A slot
// ending in _data fills the table for the slot of the same name, which Qt Test then runs once per
// row.
class ReviewLines : public QObject {
    Q_OBJECT

private slots:
    void verdict_data() {
        QTest::addColumn<double>("r");
        // Qt Test matches each streamed value against its column's type, hence the explicit
        // std::optional around plain numbers in the rows. Plain string literals are turned into
        // QString by the stream operator.
        QTest::addColumn<std::optional<double>>("b");
        QTest::addColumn<std::optional<bool>>("beat");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("won");
        // The difference is -3.00 - (-5.00) = 2.00 points. Both sides lost, so the lead is worded
        // as losing less, not as earning more.
        QTest::newRow("both losing, lost less") << -3.0 << std::optional(-5.0) << std::optional(true)
                                                << "同期买入并持有 -5.00%，你少亏 2.00 个百分点" << "跑赢一直拿着" << true;
        // Here the player gained, so the lead of 4.00 - (-1.00) = 5.00 is worded as earning more,
        // even though the benchmark lost.
        QTest::newRow("gain over a loss") << 4.0 << std::optional(-1.0) << std::optional(true) << "同期买入并持有 -1.00%，你多赚 5.00 个百分点"
                                          << "跑赢一直拿着" << true;
        QTest::newRow("flat benchmark, behind") << -1.0 << std::optional(0.0) << std::optional(false)
                                                << "同期买入并持有 +0.00%，你多亏 1.00 个百分点" << "跑输一直拿着" << false;
        // A difference that prints 0.00 is a tie in words too, on either side, and the figures
        // that print +0.00 count as neither gains nor losses.
        QTest::newRow("a hair behind a tiny gain") << 0.004 << std::optional(0.008) << std::optional(false)
                                                   << "同期买入并持有 +0.01%，你和它打平" << "和一直拿着打平" << false;
        // The difference is 0.004, which prints as 0.00, so the tag is a tie and won is false
        // although the beat flag is true. The benchmark's own -0.008 still prints as -0.01.
        QTest::newRow("a hair ahead of a tiny loss") << -0.004 << std::optional(-0.008) << std::optional(true)
                                                     << "同期买入并持有 -0.01%，你和它打平" << "和一直拿着打平" << false;
        QTest::newRow("tiny gains that print as zero") << 0.004 << std::optional(0.003) << std::optional(true)
                                                       << "同期买入并持有 +0.00%，你和它打平" << "和一直拿着打平" << false;
        // -1.0 - 0.004 = -1.004 prints as 1.00. The benchmark is a hair above zero but prints
        // +0.00, so the wording is the same as against a flat one.
        QTest::newRow("a loss against a benchmark that prints +0.00") << -1.0 << std::optional(0.004) << std::optional(false)
                                                                      << "同期买入并持有 +0.00%，你多亏 1.00 个百分点" << "跑输一直拿着" << false;
        // Without the flag there is no comparison at all: the detail says the benchmark cannot be
        // worked out, even though a benchmark figure is present.
        QTest::newRow("no beat flag") << 2.0 << std::optional(1.0) << std::optional<bool>() << "这一局没有可比的「一直拿着」区间，基准算不出"
                                      << "无对照" << false;
    }
    void verdict() {
        QFETCH(double, r);
        QFETCH(std::optional<double>, b);
        QFETCH(std::optional<bool>, beat);
        const VerdictLines lines = verdictLines(scoreOf(r, b, beat));
        // QTEST compares with the named column of the current row, so the expected text needs no
        // QFETCH of its own.
        QTEST(lines.detail, "detail");
        QTEST(lines.tag, "tag");
        QTEST(lines.won, "won");
    }

    // The verdict card's tag and the curves' sentence call one game the same way on either side of
    // the tie line: a difference that prints as 0.00 is a tie, any other a lead or a lag (a minute
    // game 0.10 pp ahead once read "跑赢" over "打平").
    void oneCallForTagAndSentence_data() {
        QTest::addColumn<double>("pp");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("sentence");
        const QString ahead = QStringLiteral("跑赢一直拿着"), behind = QStringLiteral("跑输一直拿着"), tie = QStringLiteral("和一直拿着打平");
        QTest::newRow("level") << 0.0 << tie << "和「一直拿着」打平";
        // The tie line lies at half of the last printed digit: 0.0049 rounds to 0.00 and is a tie,
        // while 0.005 prints as 0.01 and is a lead.
        QTest::newRow("just inside, ahead") << 0.0049 << tie << "和「一直拿着」打平";
        QTest::newRow("just inside, behind") << -0.0049 << tie << "和「一直拿着」打平";
        QTest::newRow("at the line, ahead") << 0.005 << ahead << "比「一直拿着」多 0.01 个百分点";
        QTest::newRow("at the line, behind") << -0.005 << behind << "比「一直拿着」少 0.01 个百分点";
        QTest::newRow("just outside, ahead") << 0.006 << ahead << "比「一直拿着」多 0.01 个百分点";
        QTest::newRow("just outside, behind") << -0.006 << behind << "比「一直拿着」少 0.01 个百分点";
        QTest::newRow("a tenth ahead") << 0.10 << ahead << "比「一直拿着」多 0.10 个百分点";
        QTest::newRow("a tenth behind") << -0.10 << behind << "比「一直拿着」少 0.10 个百分点";
        QTest::newRow("half a point ahead") << 0.49 << ahead << "比「一直拿着」多 0.49 个百分点";
        QTest::newRow("half a point behind") << -0.5 << behind << "比「一直拿着」少 0.50 个百分点";
    }
    void oneCallForTagAndSentence() {
        QFETCH(double, pp);
        QFETCH(QString, tag);
        // The benchmark is held at 0, so pp is itself the difference. The flag follows the sign of
        // pp, so it says "beat" for 0.0049 too, and the tag has to call a tie in spite of it.
        const VerdictLines lines = verdictLines(scoreOf(pp, 0.0, pp > 0));
        QCOMPARE(lines.tag, tag);
        QCOMPARE(lines.won, tag == QStringLiteral("跑赢一直拿着"));
        // The same two figures go to the curves' sentence, without a rule figure, so the verdict
        // is the single sentence about holding.
        const CurvePcts pcts{pp, 0.0, std::nullopt};
        QFETCH(QString, sentence);
        QCOMPARE(curveVerdict(pcts), sentence + QStringLiteral("。"));
    }

    void curveSentences() {
        // A rule curve one point short hides the rule and the second half of the verdict.
        const QList<double> mine{1, 1.02, 1.05}, hold{1, 1.01, 1.02};
        // The curves start at 1 and their last points give the percentages: 1.05 is +5.00 and 1.02
        // is +2.00, a lead of 3.00. The rule curve has two points against three and is dropped.
        const CurvePcts shortRule = curvePcts(mine, hold, {1, 1.1}, std::nullopt);
        QVERIFY(!shortRule.rule);
        QCOMPARE(curveVerdict(shortRule), QStringLiteral("比「一直拿着」多 3.00 个百分点。"));
        // The rule ends at 1.046, +4.60%. The lead splits into 5.00 - 4.60 = 0.40 over the rule
        // and 4.60 - 2.00 = 2.60 of the rule over holding, and the two parts add up to the 3.00 of
        // the first sentence.
        const CurvePcts full = curvePcts(mine, hold, {1, 1.0, 1.046}, std::nullopt);
        QCOMPARE(curveVerdict(full), QStringLiteral("比「一直拿着」多 3.00 个百分点。拆开：你比照规则多 0.40 个百分点，照规则比「一直拿着」多 2.60 个百分点。"));
        QCOMPARE(curveText(full), QStringLiteral("你 +5.00%、一直拿着 +2.00%、照规则 +4.60%。"));
    }

    void previousGame() {
        TrainPrev prev;
        prev.returnPct = 1.0;
        prev.maxDrawdownPct = -10;
        prev.playedBars = 40;
        Scorecard score = scoreOf(2, 1, true);
        score.maxDrawdownPct = -8;
        score.playedBars = 40;
        // The rows come in a fixed order, and the tests index them by it: return first, a count of
        // times second, drawdown third.
        const QList<PrevRow> same = prevRows(prev, PrevNow::of(score));
        QCOMPARE(same.size(), 3);
        QCOMPARE(same[0].better, std::optional(true));
        // The earlier game carries no figure for this row and shows a dash, while the present
        // scorecard's default prints as a real zero.
        QCOMPARE(same[1].before, QStringLiteral("—"));
        QCOMPARE(same[1].after, QStringLiteral("0 次"));
        QCOMPARE(same[2].better, std::optional(true));  // -8 against -10 is the smaller drawdown
        QCOMPARE(prevWindowNote(prev, PrevNow::of(score)), QStringLiteral("同一段行情"));
        // Figures that print alike are neither better nor worse, whichever side of the print they lie.
        prev.returnPct = 0.004;
        prev.maxDrawdownPct = -8.004;
        // The returns 0.004 and -0.004 both print as zero, and the drawdowns -8.004 and -8 both as
        // -8.00, so neither row names a better side.
        score.returnPct = -0.004;
        const QList<PrevRow> alike = prevRows(prev, PrevNow::of(score));
        QCOMPARE(alike[0].before, alike[0].after);
        QCOMPARE(alike[0].better, std::optional<bool>());
        QCOMPARE(alike[2].better, std::optional<bool>());
        score.playedBars = 30;
        QCOMPARE(prevRows(prev, PrevNow::of(score))[0].better, std::optional<bool>());
        // With 40 bars against 30 the note gives both lengths instead of calling it the same
        // stretch.
        QCOMPARE(prevWindowNote(prev, PrevNow::of(score)), QStringLiteral("上次打了 40 根、这次 30 根，长度不同"));
        score.playedBars = 0;  // no played bars hands over none
        QVERIFY(!PrevNow::of(score).playedBars);
        QCOMPARE(prevWindowNote(prev, PrevNow::of(score)), QStringLiteral("判不出是不是打了同样长"));
        // With no scorecard the present side is empty too, rather than filled with zeros.
        QVERIFY(!PrevNow::of(std::nullopt).returnPct);
    }

    void statItems_data() {
        QTest::addColumn<int>("roundTrips");
        QTest::addColumn<int>("wins");
        QTest::addColumn<double>("winRate");
        QTest::addColumn<double>("profitFactor");
        QTest::addColumn<QString>("winValue");
        QTest::addColumn<QString>("winNote");
        QTest::addColumn<QString>("pfValue");
        QTest::addColumn<QString>("pfNote");
        // Zero stands for different things here: without round trips the profit factor shows a
        // dash, but with trips and no win the same 0.0 reads as no profit. A factor of -1 marks
        // that there was no losing trip.
        QTest::newRow("no round trip") << 0 << 0 << 0.0 << 0.0 << "—" << "" << "—" << "";
        // Below five round trips the win rate is replaced by the bare count, 2 of 3, and the notes
        // say that five are needed.
        QTest::newRow("three, two won") << 3 << 2 << 66.0 << 1.5 << "赢 2 / 3" << "5 个回合起才说得上胜率" << "1.50" << "5 个回合起才说得上";
        // From five trips on the rate is shown as a percentage. winRate is already in percent,
        // whereas the bounds are fractions: 0.3 and 0.85 print as 30~85%. A factor of 12.345 loses
        // its decimals, unlike 1.50.
        QTest::newRow("five with bounds") << 5 << 3 << 60.0 << 12.345 << "60%" << "5 个回合 · 30~85%" << "12" << "赚的总额 ÷ 亏的总额";
        QTest::newRow("no losing trip") << 2 << 2 << 100.0 << -1.0 << "赢 2 / 2" << "5 个回合起才说得上胜率" << "无亏损" << "5 个回合起才说得上";
        QTest::newRow("no winning trip") << 2 << 0 << 0.0 << 0.0 << "赢 0 / 2" << "5 个回合起才说得上胜率" << "无盈利" << "5 个回合起才说得上";
    }
    void statItems() {
        QFETCH(int, roundTrips);
        Scorecard s;
        s.roundTrips = roundTrips;
        QFETCH(int, wins);
        QFETCH(double, winRate);
        QFETCH(double, profitFactor);
        s.winTrips = wins;
        s.winRate = winRate;
        s.profitFactor = profitFactor;
        if (roundTrips == 5) s.winRateLo = 0.3, s.winRateHi = 0.85;
        const QList<StatItem> items = revealStatItems(s, QStringLiteral("天"), 0);
        // The elapsed-time item leads the list when there is a time, and the liquidation item
        // closes it when there was one. Both are absent here, so nine items remain and the win
        // rate sits at index 3.
        QCOMPARE(items.first().label, QStringLiteral("最大回撤"));  // no time used, no liquidation
        QCOMPARE(items.size(), 9);
        QTEST(items[3].value, "winValue");
        QTEST(items[3].note.value_or(QString()), "winNote");
        QTEST(items[4].value, "pfValue");
        QTEST(items[4].note.value_or(QString()), "pfNote");
    }

    void statNotes() {
        Scorecard s;
        s.benchmarkDrawdownPct = -4.5;
        s.feeFlipped = true;
        s.feePct = 0.3;
        s.returnPct = -0.1;
        s.liquidationCount = 1;
        s.busted = true;
        const QList<StatItem> items = revealStatItems(s, QStringLiteral("天"), 3725);
        // Both optional items are present: 9 + 2 = 11. Every item after the time has moved up by
        // one, so the drawdown is at index 1 here.
        QCOMPARE(items.size(), 11);
        // 3725 seconds are 3600 + 2 * 60 + 5, one hour, two minutes and five seconds.
        QCOMPARE(items[0].value, QStringLiteral("1:02:05"));
        QCOMPARE(items[1].note, text("一直拿着 -4.50%"));
        // The fee turned a gain into a loss: the note adds it back, -0.10 + 0.30 = 0.20%.
        QCOMPARE(items[9].note, text("元 · 不收它本来赚 0.20%"));
        QCOMPARE(items[10].note, text("爆仓"));
        QCOMPARE(formatElapsed(75), QStringLiteral("1:15"));
        // A negative time is shown as zero instead of with a minus sign.
        QCOMPARE(formatElapsed(-5), QStringLiteral("0:00"));
        QCOMPARE(mmss(59), QStringLiteral("0:59"));
        // mmss has no hour part: 3600 seconds stay 60 minutes, where formatElapsed would move on
        // to hours.
        QCOMPARE(mmss(3600), QStringLiteral("60:00"));
    }

    void gridRows_data() {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QList<int>>("rows");
        // Uses as few rows as the column limit allows and spreads the items evenly, the fuller
        // rows first. Ten in four columns need three rows: 10 = 3 * 3 + 1, so one row gets the
        // extra item, giving 4, 3, 3.
        QTest::newRow("ten in four") << 10 << 4 << QList<int>{4, 3, 3};
        QTest::newRow("eleven in four") << 11 << 4 << QList<int>{4, 4, 3};
        QTest::newRow("ten in three") << 10 << 3 << QList<int>{3, 3, 2, 2};
        QTest::newRow("ten in two") << 10 << 2 << QList<int>{2, 2, 2, 2, 2};
        // Nine items fill three rows of three, not 4, 4, 1: row lengths differ by at most one.
        QTest::newRow("nine in four") << 9 << 4 << QList<int>{3, 3, 3};
        QTest::newRow("none") << 0 << 4 << QList<int>{};
    }
    void gridRows() {
        QFETCH(int, items);
        QFETCH(int, columns);
        QTEST(scoreGridRows(items, columns), "rows");
    }
    void gridColumns() {
        QCOMPARE(scoreGridColumns(100, 1), 1);     // too narrow for two cells
        // The same width of 244 holds two cells at text scale 1 but one at 1.3, so the scale must
        // be passed along with the width.
        QCOMPARE(scoreGridColumns(244, 1), 2);
        QCOMPARE(scoreGridColumns(2000, 1), 4);    // never more than four
        QCOMPARE(scoreGridColumns(244, 1.3), 1);   // a larger text makes the cells wider
    }

    void tradeLines() {
        // Without digits from a session a price keeps about four significant figures, so the
        // decimals grow as the price shrinks: 123.5, 12.35, 1.235.
        QCOMPARE(priceText(123.456), QStringLiteral("123.5"));
        QCOMPARE(priceText(12.3456), QStringLiteral("12.35"));
        QCOMPARE(priceText(1.23456), QStringLiteral("1.235"));
        ReviewTrip t;
        // Bar indexes count from 0 and are shown from 1, so 3 and 9 become #4 and #10.
        t.openI = 3, t.closeI = 9, t.qty = 200, t.openPrice = 10.5, t.closePrice = 11, t.holdBars = 6, t.exit = QStringLiteral("liq");
        t.openReason = QStringLiteral("突破");
        QCOMPARE(tripHead(t, QStringLiteral("股")), QStringLiteral("#4 @10.50 → #10 @11.00 · 200 股"));
        QCOMPARE(tripDetail(t), QStringLiteral("因「突破」进 · 持 6 根 · 强平离场"));
        // An exit code without a known wording is placed in the sentence as it is, so the line
        // still says how the trade ended.
        t.exit = QStringLiteral("x");
        QVERIFY(tripDetail(t).endsWith(QStringLiteral("x离场")));
        QVERIFY(!exitNote(t));  // no after bars
        t.afterBars = 5, t.afterPct = 3.2, t.exitVerdict = QStringLiteral("early"), t.bestPct = 4.5;
        QCOMPARE(exitNote(t), text("还能拿 · 走之后 5 根 +3.20%，最好 +4.50%"));
        // With bars after the exit but no verdict, the note says that too few are left to judge
        // and puts the move in brackets.
        t.exitVerdict.reset();
        QCOMPARE(exitNote(t), text("走之后只剩 5 根，判不出来（+3.20%）"));
        t.exitVerdict = QStringLiteral("odd");  // a word the client does not know is shown as it comes
        QCOMPARE(exitNote(t), text("odd · 走之后 5 根 +3.20%"));
        // With no exit that could be judged there is no summary line at all, whatever the second
        // number says.
        QCOMPARE(exitSummary(0, 3), std::optional<QString>());
        QCOMPARE(exitSummary(3, 0), text("3 笔判得出出场，都没走早"));
        ReviewOpenLot lot;
        // An open lot follows the same numbering, index 4 as #5, but its second price is the one
        // at settlement, since there is no closing bar.
        lot.openI = 4, lot.qty = 100, lot.openPrice = 9, lot.lastPrice = 9.5, lot.holdBars = 2;
        QCOMPARE(openLotHead(lot, QStringLiteral("股")), QStringLiteral("#5 @9.000 → 结算 @9.500 · 100 股"));
        // A session written in thousandths writes every price of its trades with three decimals.
        const QList<KlineBar> fund{KlineBar(0, 1.398, 1.402, 1.397, 1.4)};
        // The digits are worked out from the session's bars; 1.398 and its neighbours need three
        // decimals. Passing them overrides the rule by size, so 123.456 keeps all its decimals
        // where it was cut to 123.5 above.
        const VlPriceDigits thousandths = VlPriceDigits::of({fund.constData(), 1});
        QCOMPARE(priceText(123.456, thousandths), QStringLiteral("123.456"));
        QCOMPARE(tripHead(t, QStringLiteral("份"), thousandths),
                 QStringLiteral("#4 @10.500 → #10 @11.000 · 200 份"));
        QCOMPARE(openLotHead(lot, QStringLiteral("份"), thousandths),
                 QStringLiteral("#5 @9.000 → 结算 @9.500 · 100 份"));
        QVERIFY(openLotDetail(lot).endsWith(QStringLiteral("未平仓")));
    }

    void entryNotes_data() {
        QTest::addColumn<bool>("seeded");
        QTest::addColumn<std::optional<double>>("pct");
        QTest::addColumn<std::optional<double>>("base");
        QTest::addColumn<int>("bars");
        QTest::addColumn<std::optional<QString>>("note");
        // A position handed out at the start is not the player's choice, so this note wins over
        // the percentages, although both are present and there are enough bars.
        QTest::newRow("seeded") << true << std::optional(1.0) << std::optional(0.5) << 5 << text("这一笔是开局带的仓 —— 进场点不是你挑的");
        QTest::newRow("nothing to judge") << false << std::optional<double>() << std::optional<double>() << 0 << std::optional<QString>();
        // Bars were left but no percentage, so the note gives their number and says it cannot be
        // judged. With zero bars, as in the row before, there is no note.
        QTest::newRow("too few bars") << false << std::optional<double>() << std::optional<double>() << 2 << text("进场后只剩 2 根，判不出进得怎么样");
        QTest::newRow("no base") << false << std::optional(-1.5) << std::optional<double>() << 5 << text("进场后 5 根 -1.50%");
        // The last figure is the difference from the casual buy in percentage points: 2.00 - 0.50
        // = +1.50pp.
        QTest::newRow("against a casual buy") << false << std::optional(2.0) << std::optional(0.5) << 5
                                              << text("进场后 5 根 +2.00% · 随手买 +0.50% · 比它 +1.50pp");
    }
    void entryNotes() {
        EntryJudged e;
        QFETCH(bool, seeded);
        e.entrySeeded = seeded;
        QFETCH(std::optional<double>, pct);
        QFETCH(std::optional<double>, base);
        e.entryPct = pct;
        e.entryBasePct = base;
        QFETCH(int, bars);
        e.entryBars = bars;
        QTEST(entryNote(e), "note");
    }

    void causeSummary_data() {
        QTest::addColumn<QList<std::optional<QString>>>("trips");
        QTest::addColumn<QList<std::optional<QString>>>("lots");
        QTest::addColumn<QString>("summary");
        // Closed trips are counted before open lots. Causes are ordered by count, and equal counts
        // keep the order of first appearance, so B stays ahead of C.
        QTest::newRow("ties keep first appearance") << QList{text("A"), text("B"), text("A")} << QList{text("C")} << "这一局 4 笔：A 2 · B 1 · C 1";
        QTest::newRow("equal counts") << QList{text("B"), text("A"), text("A"), text("B")} << QList<std::optional<QString>>{} << "这一局 4 笔：B 2 · A 2";
        // When nothing carries a label the line falls back to the number of all trades, two trips
        // and one lot, with no breakdown.
        QTest::newRow("none labelled") << QList<std::optional<QString>>{std::nullopt, std::nullopt} << QList<std::optional<QString>>{std::nullopt}
                                       << "这一局 3 笔";
        // Once any label exists, the total covers the labelled trades alone: three trips, but 2 in
        // the line, so that the parts add up to it.
        QTest::newRow("only labelled counted") << QList{text("X"), std::optional<QString>(), text("X")} << QList<std::optional<QString>>{}
                                               << "这一局 2 笔：X 2";
    }
    void causeSummary() {
        QFETCH(QList<std::optional<QString>>, trips);
        QFETCH(QList<std::optional<QString>>, lots);
        QList<ReviewTrip> t;
        QList<ReviewOpenLot> l;
        for (const auto& label : trips) t << tripWith(label);
        for (const auto& label : lots) l << lotWith(label);
        QTEST(tripCauseSummary(t, l), "summary");
    }

    void gapsAndRepeats() {
        ReviewGap gap;
        // The gap's ends are counted from 0 as well, hence #11 to #15, and the impact is rounded
        // from -1.234 to -1.23.
        gap.fromI = 10, gap.toI = 14, gap.bars = 4, gap.youIn = false, gap.impactPct = -1.234;
        QCOMPARE(gapRange(gap), QStringLiteral("#11→#15"));
        QCOMPARE(gapSide(gap), QStringLiteral("它在场、你空仓 · 4 根"));
        QCOMPARE(gapImpact(gap).text(), QStringLiteral("比照规则 -1.23pp"));
        // c keeps no repeat and stands first in the list below, so it has to be passed over, not
        // taken as the earliest.
        ReviewGap a = gap, b = gap, c = gap;
        a.repeat = ReviewRepeat{QStringLiteral("k"), QStringLiteral("先"), 3, 8, {}};
        b.repeat = ReviewRepeat{QStringLiteral("k"), QStringLiteral("后"), 3, 8, {}};
        QCOMPARE(bestRepeat({c, a, b})->label, QStringLiteral("先"));  // equal counts: the earlier gap
        QVERIFY(!bestRepeat({c}));
        QCOMPARE(repeatText(*a.repeat), QStringLiteral("「先」这类错你最近犯过 3 次（8 局里）"));
        QCOMPARE(repeatGameText({QStringLiteral("s"), QStringLiteral("k"), 1.5, std::nullopt}), QStringLiteral("影响 +1.50pp"));
        // The bar is named only when its index is known, and it is shown from 1: index 12 is the
        // 13th bar.
        QCOMPARE(repeatGameText({QStringLiteral("s"), QStringLiteral("k"), 1.5, 12}), QStringLiteral("第 13 根 · 影响 +1.50pp"));
    }

    void attributionNotes() {
        SessionReview r;
        r.afterQuitBars = 20;
        // No tail bars are loaded yet, so the note says that the stretch after the end is not
        // drawn. The following cases compare the drawn count with the 20 bars in all.
        QCOMPARE(afterQuitDrawnNote(r), QStringLiteral("（图上没画这一段）"));
        r.tailBars = QList<KlineBar>(5);
        QCOMPARE(afterQuitDrawnNote(r), QStringLiteral("（图上只画了最先 5 根）"));
        QCOMPARE(afterQuitTotalNote(r), QStringLiteral("（结算之后一共还有 20 根）"));
        // Drawn and total are now equal, and both notes switch to saying that this is everything.
        r.tailBars = QList<KlineBar>(20);
        QCOMPARE(afterQuitDrawnNote(r), QStringLiteral("（图上那一段就是全部）"));
        QCOMPARE(afterQuitTotalNote(r), QStringLiteral("（这就是结算之后的全部）"));
        // The share in the market is taken over the distance between the ends: 5 of 30 - 10 = 20
        // bars is 25%.
        QCOMPARE(waveText({10, 30, 12.5, 5, QString()}, true), QStringLiteral("最大一波上涨 #11→#31 +12.50% · 你在场 25%"));
        // A wave that starts and ends on the same bar has a distance of zero; its share comes out
        // as 0% instead of a division by zero.
        QCOMPARE(waveText({10, 10, -3, 0, QString()}, false), QStringLiteral("最大一波下跌 #11→#11 -3.00% · 你在场 0%"));
    }

    void usualGames_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("min");
        QTest::addColumn<QString>("thin");
        QTest::newRow("none yet") << 0 << 5 << "再打 5 局，这里会把这一局放回你平时的习惯里看。";
        // The number still to play is the minimum less the games at hand, 5 - 3 = 2, and the
        // bracket mentions the three that exist.
        QTest::newRow("some") << 3 << 5 << "再打 2 局，这里会把这一局放回你平时的习惯里看（另外 3 局还不够）。";
        // Here 5 - 7 would be negative, so the number is held at 1 or more. The next row shows the
        // upper limit, 999 in place of 5000.
        QTest::newRow("enough but no items") << 7 << 5 << "再打 1 局，这里会把这一局放回你平时的习惯里看（另外 7 局还不够）。";
        QTest::newRow("huge minimum") << 0 << 5000 << "再打 999 局，这里会把这一局放回你平时的习惯里看。";
    }
    void usualGames() {
        ReviewVsUsual u;
        QFETCH(int, n);
        QFETCH(int, min);
        u.n = n, u.min = min;
        QTEST(vsUsualThin(u), "thin");
    }
    void usualBeat() {
        ReviewVsUsual u;
        // Without the counts of usual wins there is nothing to compare with, so there is no line.
        QVERIFY(!vsUsualBeat(u));
        u.beatUsualWins = 4, u.beatUsualN = 9;
        // The present game's flag is still unset; the line keeps the usual record and says this
        // game's result cannot be worked out.
        QCOMPARE(vsUsualBeat(u), text("跑赢：这局算不出 · 你平时 4 / 9 局跑赢"));
        u.beatThis = true;
        QCOMPARE(vsUsualBeat(u), text("跑赢：这局跑赢了 · 你平时 4 / 9 局跑赢"));
        // The verdict's figures decide the word: a difference that prints as 0.00 is a tie, whatever
        // the flag; without a holding figure the flag stands.
        Scorecard score;
        score.returnPct = 1.004;
        score.benchmarkReturnPct = 1.0;
        // 1.004 - 1.0 = 0.004 prints as 0.00, so the word is a tie although beatThis is true.
        QCOMPARE(vsUsualBeat(u, score), text("跑赢：这局打平了 · 你平时 4 / 9 局跑赢"));
        score.returnPct = 0.5;
        // 0.5 against 1.0 is a lag of 0.50, so the figures turn the word to "lost" against the
        // same flag.
        QCOMPARE(vsUsualBeat(u, score), text("跑赢：这局跑输了 · 你平时 4 / 9 局跑赢"));
        score.benchmarkReturnPct.reset();
        QCOMPARE(vsUsualBeat(u, score), text("跑赢：这局跑赢了 · 你平时 4 / 9 局跑赢"));
        u.beatUsualN.reset();
        QVERIFY(!vsUsualBeat(u));
    }

    void pageTitleAndNextGame() {
        SessionView v;
        v.mode = QStringLiteral("blind_a");
        v.modeLabel = QStringLiteral("A 股盲练");
        QCOMPARE(reviewTitle(v), QStringLiteral("A 股盲练 · 随机"));
        ReviewNextStep step = reviewNextStep(v);
        // With neither strategy, pattern nor replay the next game can repeat the mode alone, which
        // modeOnly tells the caller.
        QVERIFY(step.modeOnly);
        QCOMPARE(step.label, QStringLiteral("同品类再来一局"));
        QCOMPARE(step.hint, QStringLiteral("还是A 股盲练，换一段行情再练"));
        v.strategy = SessionStrategy{QString(), QStringLiteral("空战法")};
        QVERIFY(reviewNextStep(v).modeOnly);  // a strategy without an id falls through
        v.pattern = QStringLiteral("hammer");
        QCOMPARE(reviewTitle(v), QStringLiteral("A 股盲练 · 形态"));
        step = reviewNextStep(v);
        // The action carries the pattern together with the mode, so the next game repeats both.
        QCOMPARE(QString::fromStdString(step.action["pattern"].get<std::string>()), QStringLiteral("hammer"));
        QCOMPARE(QString::fromStdString(step.action["mode"].get<std::string>()), QStringLiteral("blind_a"));
        v.replayOf = QStringLiteral("s-1");
        // The pattern is still set at this point: a replay takes precedence over it in the title.
        QCOMPARE(reviewTitle(v), QStringLiteral("A 股盲练 · 重打"));
        QCOMPARE(notCountedText(v), text("重打局，这一局不计分（同一段行情你已经打过一次）"));
    }

    void noteCountsCharacters() {
        const QString emoji = QString::fromUtf8("\U0001F600");  // two UTF-16 units, one character
        // Two emoji and two letters make six UTF-16 units but four characters, so QString::size()
        // would give the wrong count here.
        QCOMPARE(noteLength(emoji + emoji + QStringLiteral("ab")), 4);
        // Clipping to 3 also goes by characters. A cut after three UTF-16 units would split the
        // second emoji's surrogate pair.
        QCOMPARE(clipNote(emoji + emoji + QStringLiteral("ab"), 3), emoji + emoji + QStringLiteral("a"));
        QCOMPARE(clipNote(QStringLiteral("短"), 60), QStringLiteral("短"));
    }

    // The outlined pictures of the table are outlined, though the font has them only filled.
    void achievementIcons_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("icon");
        // Builds the expected name through vlOutlined, the mark for glyphs that must be drawn as
        // outlines. The rows that skip it expect a plain font glyph name.
        const auto outlined = [](const char* glyph) { return vlOutlined(QString::fromLatin1(glyph)); };
        QTest::newRow("flame") << "fire" << outlined("local_fire_department");
        QTest::newRow("trophy") << "trophy" << outlined("emoji_events");
        QTest::newRow("shield") << "shield" << outlined("shield");
        QTest::newRow("stopwatch") << "timer" << outlined("timer");
        QTest::newRow("rocket") << "rocket" << outlined("rocket_launch");
        QTest::newRow("month calendar") << "calendar" << outlined("calendar_month");
        QTest::newRow("open book") << "menu_book" << outlined("menu_book");
        QTest::newRow("bookmarked pages") << "collections" << outlined("collections_bookmark");
        QTest::newRow("hammer and wrench") << "construction" << outlined("construction");
        QTest::newRow("calendar page") << "today" << outlined("today");
        QTest::newRow("cap") << "school" << outlined("school");
        QTest::newRow("flag, outlined in the font") << "flag" << QStringLiteral("outlined_flag");
        QTest::newRow("chart line with a sparkle") << "pattern" << QStringLiteral("insights");
        // A key the table does not hold falls back to a star instead of an empty icon.
        QTest::newRow("unknown") << "nope" << QStringLiteral("star_border");
    }
    void achievementIcons() {
        QFETCH(QString, key);
        QTEST(achievementIcon(key), "icon");
    }

    void chartKey() {
        SessionReview r;
        r.tailBars = QList<KlineBar>(3);
        ReviewGap g;
        g.fromI = 2, g.toI = 5;
        // The key joins everything the chart depends on, so a change in any part gives a different
        // string: here the session, whether a review exists, its 3 tail bars and the gap 2-5.
        QCOMPARE(reviewChartKey(QStringLiteral("s"), r, g, 4, 2), QStringLiteral("s|true|3|0|2-5|4|2"));
        // Absent parts keep their place in the key: no gap leaves its field empty, and the missing
        // number becomes -1, which keeps it apart from an index of 0.
        QCOMPARE(reviewChartKey(QStringLiteral("s"), std::nullopt, std::nullopt, std::nullopt, 0), QStringLiteral("s|false|0|0||-1|0"));
    }
};

QTEST_MAIN(ReviewLines)
#include "test_review_lines.moc"
