/*
 * Turns a finished game's records into the display strings, small figures and table rows of the
 * review screens. The functions are free and keep no state between calls, so they can be called in
 * any order, apart from pairs where one result feeds the next: curvePcts fills the struct that
 * curveVerdict and curveText print, and PrevNow::of feeds betterOf, prevRows and prevWindowNote.
 * Missing data travels as an empty optional and comes out as a dash, a fallback sentence or no
 * line. Comparisons with a benchmark or an earlier game are decided on figures rounded as they are
 * printed, so that the words cannot contradict the numbers beside them.
 */
#include "features/training/ui/views/review_lines.h"

#include "core/text/number_format.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace vl {
namespace {

// Takes a 64-bit value so that bar indexes, counts and quantities can share one conversion without
// narrowing.
QString n(qint64 x) { return QString::number(x); }
// The server counts bars from 0; the game, the chart and the hindsight banner number them from 1.
QString barNo(int index) { return QString::number(qint64(index) + 1); }
QString fixed(double x, int decimals) { return formatFixed(x, decimals); }

// Maps an exit code to its label. A code missing from the table is returned as it stands, so a new
// one shows up raw instead of leaving a blank.
QString exitKindLabel(const QString& exit) {
    static const QHash<QString, QString> labels{{QStringLiteral("manual"), QStringLiteral("手动")},
                                                {QStringLiteral("stop"), QStringLiteral("止损")},
                                                {QStringLiteral("take"), QStringLiteral("止盈")},
                                                {QStringLiteral("liq"), QStringLiteral("强平")},
                                                {QStringLiteral("forced"), QStringLiteral("自动")}};
    return labels.value(exit, exit);
}

// A percentage as its row prints it (2 decimals).
double asPrinted(double pct) { return formatFixed(pct, 2).toDouble(); }

double lastMinusOne(const QList<double>& curve) { return curve.isEmpty() ? 0 : (curve.last() - 1) * 100; }

}  // namespace

QString signedPct(double x) { return formatSignedPercent(x, 2); }

// The number of decimals is picked from the absolute value, so a negative price gets the same
// precision as a positive one of that size. It is passed to digits as the requested count, and
// digits has the final word on the text.
QString priceText(double price, VlPriceDigits digits) {
    const double size = std::fabs(price);
    return digits.text(price, size >= 100 ? 1 : size >= 10 ? 2 : 3);
}

// Builds the card from the difference between own return and benchmark return, in percentage
// points. The beatBenchmark field only decides whether a comparison is made at all; won, the
// wording and the tag all follow the difference. won stays false on a tie and when there is
// nothing to compare.
VerdictLines verdictLines(const Scorecard& score) {
    VerdictLines out;
    if (!score.beatBenchmark || !score.benchmarkReturnPct) {
        out.detail = QStringLiteral("这一局没有可比的「一直拿着」区间，基准算不出");
        out.tag = QStringLiteral("无对照");
        return out;
    }
    const double r = score.returnPct, b = *score.benchmarkReturnPct, d = r - b;
    // Words follow the figures as printed: a difference that prints 0.00 is a tie, not "少赚 0.00".
    const PpCall call = callOfDifference(d);
    // One side printing above zero is enough to speak of earning more or less; otherwise the words
    // speak of losing more or less. With -1.00 against 2.00 the text says 少赚 3.00, while -5.00
    // against -2.00 says 多亏 3.00.
    const bool gained = printedSign(r, 2) > 0 || printedSign(b, 2) > 0;
    const QString word = gained ? (call == PpCall::ahead ? QStringLiteral("多赚") : QStringLiteral("少赚"))
                                : (call == PpCall::ahead ? QStringLiteral("少亏") : QStringLiteral("多亏"));
    out.detail = call == PpCall::tie
                     ? QStringLiteral("同期买入并持有 %1%，你和它打平").arg(formatSigned(b, 2))
                     : QStringLiteral("同期买入并持有 %1%，你%2 %3 个百分点").arg(formatSigned(b, 2), word, fixed(std::fabs(d), 2));
    out.won = call == PpCall::ahead;
    out.tag = call == PpCall::ahead  ? QStringLiteral("跑赢一直拿着")
              : call == PpCall::tie ? QStringLiteral("和一直拿着打平")
                                    : QStringLiteral("跑输一直拿着");
    return out;
}

// The rule curve counts only when it has as many points as the player's own curve, and at least
// two of them.
bool ruleCurveShown(const QList<double>& mine, const QList<double>& rule) {
    return rule.size() == mine.size() && rule.size() >= 2;
}

// Scorecard figures win over the curve ends, so these percentages agree with the other lines taken
// from the score. The rule figure stays empty when its curve is not shown, even if the scorecard
// has one; curveVerdict and curveText then leave the rule out.
CurvePcts curvePcts(const QList<double>& mine, const QList<double>& hold, const QList<double>& rule,
                    const std::optional<Scorecard>& score) {
    CurvePcts out;
    out.mine = score ? score->returnPct : lastMinusOne(mine);
    out.hold = score && score->benchmarkReturnPct ? *score->benchmarkReturnPct : lastMinusOne(hold);
    if (ruleCurveShown(mine, rule)) out.rule = score && score->ruleReturnPct ? *score->ruleReturnPct : lastMinusOne(rule);
    return out;
}

// pp is left minus right, so a positive value means left did better. The number is printed without
// a sign because the word before it already gives the direction.
QString curveCompare(const QString& left, const QString& right, double pp) {
    const PpCall call = callOfDifference(pp);
    if (call == PpCall::tie) return left + QStringLiteral("和") + right + QStringLiteral("打平");
    return left + QStringLiteral("比") + right + (call == PpCall::ahead ? QStringLiteral("多") : QStringLiteral("少")) +
           QStringLiteral(" %1 个百分点").arg(fixed(std::fabs(pp), 2));
}

QString curveVerdict(const CurvePcts& p) {
    const QString hold = QStringLiteral("「一直拿着」");
    // The empty left side makes the sentence start at the comparison itself, with the player as
    // the implied subject.
    QString text = curveCompare(QString(), hold, p.mine - p.hold);
    if (!p.rule) return text + QStringLiteral("。");
    const QString rule = QStringLiteral("照规则");
    // Splits the total gap into player against rule and rule against holding. With mine 5, rule 3
    // and hold 1, the total of 4.00 becomes 2.00 plus 2.00. Each part is rounded separately, so
    // the printed parts can differ from the printed total by 0.01.
    return text + QStringLiteral("。拆开：") + curveCompare(QStringLiteral("你"), rule, p.mine - *p.rule) + QStringLiteral("，") +
           curveCompare(rule, hold, *p.rule - p.hold) + QStringLiteral("。");
}

QString curveText(const CurvePcts& p) {
    QString text = QStringLiteral("你 %1、一直拿着 %2").arg(signedPct(p.mine), signedPct(p.hold));
    if (p.rule) text += QStringLiteral("、照规则 ") + signedPct(*p.rule);
    return text + QStringLiteral("。");
}

PrevNow PrevNow::of(const std::optional<Scorecard>& score) {
    if (!score) return {};
    PrevNow now{score->returnPct, score->openCount, score->maxDrawdownPct, std::nullopt};
    // A bar count below 1 is left absent, which makes betterOf give no judgement and
    // prevWindowNote say that the lengths cannot be compared.
    if (score->playedBars >= 1) now.playedBars = score->playedBars;
    return now;
}

// Judges the two games only when both bar counts are known and equal, since figures from runs of
// different length are not comparable. An empty result means no judgement, which is different from
// false, meaning worse.
PrevBetter betterOf(const TrainPrev& prev, const PrevNow& now) {
    PrevBetter out;
    if (!prev.playedBars || !now.playedBars || *prev.playedBars != *now.playedBars) return out;
    // Compared as the rows print them: two figures that print alike are neither better nor worse.
    if (prev.returnPct && now.returnPct && asPrinted(*prev.returnPct) != asPrinted(*now.returnPct))
        out.returnBetter = asPrinted(*now.returnPct) > asPrinted(*prev.returnPct);
    // Drawdowns are compared by size, so the sign they are stored with does not matter: going from
    // -8.00 to -5.00 is an improvement. Going from 5.001 to 5.004 leaves the field empty, as both
    // print 5.00.
    if (prev.maxDrawdownPct && now.maxDrawdownPct && asPrinted(std::fabs(*prev.maxDrawdownPct)) != asPrinted(std::fabs(*now.maxDrawdownPct)))
        out.drawdownBetter = asPrinted(std::fabs(*now.maxDrawdownPct)) < asPrinted(std::fabs(*prev.maxDrawdownPct));
    return out;
}

QString prevWindowNote(const TrainPrev& prev, const PrevNow& now) {
    if (!prev.playedBars || !now.playedBars) return QStringLiteral("判不出是不是打了同样长");
    if (*prev.playedBars == *now.playedBars) return QStringLiteral("同一段行情");
    return QStringLiteral("上次打了 %1 根、这次 %2 根，长度不同").arg(*prev.playedBars).arg(*now.playedBars);
}

// A row appears when at least one of the two games has the figure, and the side without it shows a
// dash. The number of openings never gets a judgement, because more or fewer is neither better nor
// worse.
QList<PrevRow> prevRows(const TrainPrev& prev, const PrevNow& now) {
    auto pct = [](const std::optional<double>& x) { return x ? signedPct(*x) : QStringLiteral("—"); };
    auto times = [](const std::optional<int>& x) { return x ? n(*x) + QStringLiteral(" 次") : QStringLiteral("—"); };
    const PrevBetter better = betterOf(prev, now);
    QList<PrevRow> rows;
    if (prev.returnPct || now.returnPct) rows << PrevRow{QStringLiteral("收益"), pct(prev.returnPct), pct(now.returnPct), better.returnBetter};
    if (prev.openCount || now.openCount) rows << PrevRow{QStringLiteral("开仓"), times(prev.openCount), times(now.openCount), std::nullopt};
    if (prev.maxDrawdownPct || now.maxDrawdownPct)
        rows << PrevRow{QStringLiteral("最大回撤"), pct(prev.maxDrawdownPct), pct(now.maxDrawdownPct), better.drawdownBetter};
    return rows;
}

// Hours are shown only when there are some: 65 gives 1:05 and 3725 gives 1:02:05. The leading unit
// is not padded, the ones after it are. Negative input counts as 0 and gives 0:00.
QString formatElapsed(int secs) {
    secs = std::max(secs, 0);
    const int h = secs / 3600, m = secs % 3600 / 60, s = secs % 60;
    auto two = [](int x) { return QStringLiteral("%1").arg(x, 2, 10, QLatin1Char('0')); };
    if (h == 0) return n(m) + u':' + two(s);
    return n(h) + u':' + two(m) + u':' + two(s);
}

QString formatProfitFactor(double x) { return fixed(x, x >= 10 ? 0 : 2); }

// The order of the appends is the order of the grid. Nine items are always present; elapsed time
// is added when positive and liquidations when there were any, so the list holds nine to eleven.
QList<StatItem> revealStatItems(const Scorecard& s, const QString& barUnit, int elapsedSec) {
    QList<StatItem> items;
    const int rt = s.roundTrips;
    if (elapsedSec > 0) items << StatItem{QStringLiteral("用时"), formatElapsed(elapsedSec), std::nullopt};
    std::optional<QString> drawdownNote;
    // Drawdowns arrive as negative percentages, so a benchmark value of 0 means there is no fall
    // to mention and the note is left out.
    if (s.benchmarkDrawdownPct < 0) drawdownNote = QStringLiteral("一直拿着 %1%").arg(fixed(s.benchmarkDrawdownPct, 2));
    items << StatItem{QStringLiteral("最大回撤"), fixed(s.maxDrawdownPct, 2) + u'%', drawdownNote};
    items << StatItem{QStringLiteral("开仓次数"), n(s.openCount), std::nullopt};
    items << StatItem{QStringLiteral("完整回合"), n(rt), rt != 0 ? std::optional(QStringLiteral("先进先出配对")) : std::nullopt};
    StatItem win{QStringLiteral("回合胜率"), QStringLiteral("—"), std::nullopt};
    StatItem pf{QStringLiteral("盈亏比"), QStringLiteral("—"), std::nullopt};
    // Below 5 round trips a percentage would suggest more than the sample supports, so the plain
    // count is shown, such as 赢 2 / 3. With no round trips both cells keep their dash and have no
    // note.
    if (rt >= 5) {
        win.value = fixed(s.winRate, 0) + u'%';
        // winRate is already a percentage, while the interval bounds are fractions and need the
        // factor of 100: 0.31 prints as 31. If either bound is absent, the note falls back to the
        // number of trips.
        win.note = s.winRateLo && s.winRateHi
                       ? QStringLiteral("%1 个回合 · %2~%3%").arg(n(rt), fixed(*s.winRateLo * 100, 0), fixed(*s.winRateHi * 100, 0))
                       : n(rt) + QStringLiteral(" 个回合");
    } else if (rt > 0) {
        win.value = QStringLiteral("赢 %1 / %2").arg(s.winTrips).arg(rt);
        win.note = QStringLiteral("5 个回合起才说得上胜率");
    }
    if (rt > 0) {
        // Two values are markers and not ratios: a negative factor stands for no losing trips and
        // exactly 0 for no winning ones. They must be handled before the number is formatted.
        pf.value = s.profitFactor < 0 ? QStringLiteral("无亏损") : s.profitFactor == 0 ? QStringLiteral("无盈利") : formatProfitFactor(s.profitFactor);
        pf.note = rt >= 5 ? QStringLiteral("赚的总额 ÷ 亏的总额") : QStringLiteral("5 个回合起才说得上");
    }
    items << win << pf;
    items << StatItem{QStringLiteral("持仓率"), fixed(s.holdingRate, 0) + u'%', n(s.holdingDays) + u' ' + barUnit};
    items << StatItem{QStringLiteral("观望") + barUnit + QStringLiteral("数"), n(s.lookDays) + u' ' + barUnit, std::nullopt};
    items << StatItem{QStringLiteral("重仓率"), fixed(s.heavyRate, 0) + u'%', n(s.heavyDays) + u' ' + barUnit};
    QString fee = QStringLiteral("元");
    // Adding the fee's share back to the return shows what the game would have made without it:
    // -0.40 with a fee of 0.90 prints 0.50. This case comes first because it needs both fields;
    // the later ones cover having just one of them.
    if (s.feeFlipped && s.feePct) fee = QStringLiteral("元 · 不收它本来赚 %1%").arg(fixed(s.returnPct + *s.feePct, 2));
    else if (s.feeFlipped) fee = QStringLiteral("元 · 不收它本来是赚的");
    else if (s.feePct) fee = QStringLiteral("元 · 占本金 %1%").arg(fixed(*s.feePct, 2));
    items << StatItem{QStringLiteral("手续费"), fixed(s.totalFee, 0), fee};
    if (s.liquidationCount > 0)
        items << StatItem{QStringLiteral("强平"), n(s.liquidationCount) + QStringLiteral(" 次"),
                          s.busted ? std::optional(QStringLiteral("爆仓")) : std::nullopt};
    return items;
}

// n cells of 118 with gaps of 8 between them need n * 118 + (n - 1) * 8, so adding one gap to the
// width makes the division come out even: at scale 1 a width of 370 gives 378 / 126 = 3 columns.
// Larger text widens the cells and lowers the count. The clamp keeps at least one column on a very
// narrow sheet and at most four on a wide one.
int scoreGridColumns(qreal width, qreal textScale) {
    const int columns = int(std::floor((width + 8) / (118 * textScale + 8)));
    return std::clamp(columns, 1, 4);
}

// Uses the fewest rows that can hold the items, then spreads the items evenly so that the last row
// is not left nearly empty. For 10 items in 4 columns there are 3 rows of 4, 3 and 3, not 4, 4 and
// 2. The longer rows come first, and no row exceeds the column count.
QList<int> scoreGridRows(int items, int columns) {
    QList<int> rows;
    if (items <= 0 || columns <= 0) return rows;
    const int count = (items + columns - 1) / columns;
    for (int r = 0; r < count; ++r) rows << items / count + (r < items % count ? 1 : 0);
    return rows;
}

QString tripHead(const ReviewTrip& t, const QString& unit, VlPriceDigits digits) {
    // Passing the strings to arg together replaces the markers in a single pass, so a unit that
    // happens to contain a percent marker is not expanded again.
    return QStringLiteral("#%1 @%2 → #%3 @%4 · %5 %6")
        .arg(barNo(t.openI), priceText(t.openPrice, digits), barNo(t.closeI), priceText(t.closePrice, digits),
             n(t.qty), unit);
}

// A reason that was not recorded drops out of the list, while the bars held and the kind of exit
// are always given.
QString tripDetail(const ReviewTrip& t) {
    QStringList parts;
    if (t.openReason) parts << QStringLiteral("因「%1」进").arg(*t.openReason);
    if (t.closeReason) parts << QStringLiteral("因「%1」出").arg(*t.closeReason);
    parts << QStringLiteral("持 %1 根").arg(t.holdBars) << exitKindLabel(t.exit) + QStringLiteral("离场");
    return parts.join(QStringLiteral(" · "));
}

QString openLotHead(const ReviewOpenLot& lot, const QString& unit, VlPriceDigits digits) {
    return QStringLiteral("#%1 @%2 → 结算 @%3 · %4 %5")
        .arg(barNo(lot.openI), priceText(lot.openPrice, digits), priceText(lot.lastPrice, digits), n(lot.qty),
             unit);
}

QString openLotDetail(const ReviewOpenLot& lot) {
    QStringList parts;
    if (lot.openReason) parts << QStringLiteral("因「%1」进").arg(*lot.openReason);
    parts << QStringLiteral("持 %1 根").arg(lot.holdBars) << QStringLiteral("未平仓");
    return parts.join(QStringLiteral(" · "));
}

// The checks run from the strongest reason for silence down. A position dealt at the start is not
// the player's choice, so it is never judged, even if figures exist. Without a result the note
// says how many bars were left, and with no bars at all there is no note.
std::optional<QString> entryNote(const EntryJudged& e) {
    if (e.entrySeeded) return QStringLiteral("这一笔是开局带的仓 —— 进场点不是你挑的");
    if (!e.entryPct) {
        if (e.entryBars < 1) return std::nullopt;
        return QStringLiteral("进场后只剩 %1 根，判不出进得怎么样").arg(e.entryBars);
    }
    const QString head = QStringLiteral("进场后 %1 根 %2").arg(n(e.entryBars), signedPct(*e.entryPct));
    if (!e.entryBasePct) return head;
    // The gap is taken from the unrounded values: an entry at 2.50 against a base of 1.00 shows
    // +1.50pp.
    return head + QStringLiteral(" · 随手买 %1 · 比它 %2pp").arg(signedPct(*e.entryBasePct), formatSigned(*e.entryPct - *e.entryBasePct, 2));
}

// Nothing is said unless there are bars after the exit and a price change over them. When those
// exist without a verdict, the change is still shown, marked as too short to judge.
std::optional<QString> exitNote(const ReviewTrip& t) {
    if (t.afterBars <= 0 || !t.afterPct) return std::nullopt;
    if (!t.exitVerdict) return QStringLiteral("走之后只剩 %1 根，判不出来（%2）").arg(n(t.afterBars), signedPct(*t.afterPct));
    // A verdict the client does not know is shown by the server's word.
    QString text = t.exitLabel().value_or(*t.exitVerdict) + QStringLiteral(" · 走之后 %1 根 %2").arg(n(t.afterBars), signedPct(*t.afterPct));
    // The best later price matters only for an exit judged early, where it shows how much more was
    // on offer. The plus sign is literal text, as fixed is not asked for one.
    if (exitVerdictOf(t.exitVerdict) == ExitVerdict::early && t.bestPct) text += QStringLiteral("，最好 +%1%").arg(fixed(*t.bestPct, 2));
    return text;
}

std::optional<QString> exitSummary(int judged, int early) {
    if (judged <= 0) return std::nullopt;
    if (early < 1) return QStringLiteral("%1 笔判得出出场，都没走早").arg(judged);
    return QStringLiteral("%1 笔判得出出场，其中 %2 笔还能拿").arg(judged).arg(early);
}

// Counts the cause labels over closed trades and open lots together and lists the most frequent
// first. Once there are labels, the leading number counts labelled entries, so the parts add up to
// it; without labels it counts all trades and lots.
QString tripCauseSummary(const QList<ReviewTrip>& trips, const QList<ReviewOpenLot>& lots) {
    QStringList labels;
    for (const ReviewTrip& t : trips)
        if (t.causeLabel) labels << *t.causeLabel;
    for (const ReviewOpenLot& l : lots)
        if (l.causeLabel) labels << *l.causeLabel;
    if (labels.isEmpty()) return QStringLiteral("这一局 %1 笔").arg(trips.size() + lots.size());
    // QHash has no dependable order, so the labels are also listed in order of first appearance.
    // The stable sort then keeps that order among equal counts: B, A, A, C gives A 2, B 1, C 1,
    // the same on each run.
    QStringList order;
    QHash<QString, int> counts;
    for (const QString& label : labels)
        if (counts[label]++ == 0) order << label;
    std::stable_sort(order.begin(), order.end(), [&](const QString& a, const QString& b) { return counts[a] > counts[b]; });
    QStringList parts;
    for (const QString& label : order) parts << label + u' ' + n(counts[label]);
    return QStringLiteral("这一局 %1 笔：").arg(labels.size()) + parts.join(QStringLiteral(" · "));
}

QString gapRange(const ReviewGap& g) { return QStringLiteral("#%1→#%2").arg(barNo(g.fromI), barNo(g.toI)); }

QString gapSide(const ReviewGap& g) {
    return (g.youIn ? QStringLiteral("你在场、它空仓 · ") : QStringLiteral("它在场、你空仓 · ")) + n(g.bars) + QStringLiteral(" 根");
}

VlFigure gapImpact(const ReviewGap& g) {
    return VlFigure(g.impactPct, VlFigureFormat::signedPoints().withPrefix(QStringLiteral("比照规则 ")));
}

// The strict comparison keeps the earliest gap's repeat when counts are equal. The result is empty
// when no gap carries one.
std::optional<ReviewRepeat> bestRepeat(const QList<ReviewGap>& gaps) {
    std::optional<ReviewRepeat> best;
    for (const ReviewGap& g : gaps)
        if (g.repeat && (!best || g.repeat->count > best->count)) best = g.repeat;
    return best;
}

QString repeatText(const ReviewRepeat& r) {
    return QStringLiteral("「%1」这类错你最近犯过 %2 次（%3 局里）").arg(r.label, n(r.count), n(r.of));
}

QString repeatGameText(const ReviewRepeatGame& game) {
    const QString impact = QStringLiteral("影响 ") + formatSigned(game.impactPct, 2) + QStringLiteral("pp");
    return game.fromI ? QStringLiteral("第 %1 根 · ").arg(barNo(*game.fromI)) + impact : impact;
}

// Compares the bars drawn after the settlement with the number that exist, and tells apart none
// drawn, only the first part drawn, and all drawn.
QString afterQuitDrawnNote(const SessionReview& r) {
    const qsizetype tail = r.tailBars.size();
    if (tail == 0) return QStringLiteral("（图上没画这一段）");
    if (tail < r.afterQuitBars) return QStringLiteral("（图上只画了最先 %1 根）").arg(tail);
    return QStringLiteral("（图上那一段就是全部）");
}

QString afterQuitTotalNote(const SessionReview& r) {
    if (r.tailBars.size() < r.afterQuitBars) return QStringLiteral("（结算之后一共还有 %1 根）").arg(r.afterQuitBars);
    return QStringLiteral("（这就是结算之后的全部）");
}

// A ready-made note in the record is used as it is. Otherwise the share of bars held is worked
// out: 15 bars held from index 10 to 30 gives 75%. A span of zero or less gives 0 instead of a
// division by zero.
QString waveText(const ReviewWave& w, bool best) {
    QString held = w.heldNote;
    if (held.isEmpty()) {
        const int span = w.toI - w.fromI;
        const double share = span > 0 ? std::round(double(w.heldBars) / span * 100) : 0;
        held = QStringLiteral("你在场 %1%").arg(fixed(share, 0));
    }
    return (best ? QStringLiteral("最大一波上涨") : QStringLiteral("最大一波下跌")) +
           QStringLiteral(" #%1→#%2 %3 · %4").arg(barNo(w.fromI), barNo(w.toI), signedPct(w.pct), held);
}

QString vsUsualThin(const ReviewVsUsual& u) {
    // At least one more game is asked for even when n has already reached min, so the text never
    // says 0 games. With min 10 and n 7 it asks for 3.
    const int k = std::clamp(u.min - u.n, 1, 999);
    QString text = QStringLiteral("再打 %1 局，这里会把这一局放回你平时的习惯里看").arg(k);
    if (u.n >= 1) text += QStringLiteral("（另外 %1 局还不够）").arg(u.n);
    return text + QStringLiteral("。");
}

// Needs the usual win count and total before it says anything. A missing beatThis means this game
// cannot be judged, and that is settled before the scorecard is looked at.
std::optional<QString> vsUsualBeat(const ReviewVsUsual& u, const std::optional<Scorecard>& score) {
    if (!u.beatUsualWins || !u.beatUsualN) return std::nullopt;
    const QString usual = QStringLiteral("你平时 %1 / %2 局跑赢").arg(*u.beatUsualWins).arg(*u.beatUsualN);
    if (!u.beatThis) return QStringLiteral("跑赢：这局算不出 · ") + usual;
    // The game reads one way on the whole review: a difference the verdict prints as 0.00 is a tie
    // here too, whatever the server's flag says.
    const std::optional<PpCall> call = score && score->benchmarkReturnPct
                                           ? std::optional(callOfDifference(score->returnPct - *score->benchmarkReturnPct))
                                           : std::nullopt;
    // An empty call never equals tie, so without benchmark figures the choice falls through to the
    // server's flag.
    const QString word = call == PpCall::tie ? QStringLiteral("打平")
                         : call            ? (*call == PpCall::ahead ? QStringLiteral("跑赢") : QStringLiteral("跑输"))
                         : *u.beatThis     ? QStringLiteral("跑赢")
                                           : QStringLiteral("跑输");
    return QStringLiteral("跑赢：这局%1了 · ").arg(word) + usual;
}

QString habitLine(const SessionReview& r) {
    if (r.exitJudged == 0) return QStringLiteral("一局看不出习惯 —— 打几局之后画像才说得上话。");
    if (r.exitEarly < 1) return QStringLiteral("这一局判得出的 %1 笔出场都没走早。是这一局如此，还是你一向如此？").arg(r.exitJudged);
    return QStringLiteral("这一局 %1 笔判得出出场，其中 %2 笔还能拿。一次是偶然，常态才是习惯。").arg(r.exitJudged).arg(r.exitEarly);
}

// Gives no line unless at least one bar was played, since a holding rate over no bars means
// nothing.
std::optional<QString> holdingLine(const std::optional<SessionView>& view) {
    if (!view || !view->score || view->score->playedBars <= 0) return std::nullopt;
    const Scorecard& s = *view->score;
    const QString held = s.holdingDays < 1 ? QStringLiteral(" · 全程空仓") : QStringLiteral(" · 持了 %1 %2").arg(n(s.holdingDays), view->barUnit);
    return QStringLiteral("持仓率 %1%").arg(fixed(s.holdingRate, 0)) + held;
}

// Replay is tested first, so a game that is both a replay and custom gives the replay as its
// reason.
std::optional<QString> notCountedText(const SessionView& view) {
    if (view.replayOf) return QStringLiteral("重打局，这一局不计分（同一段行情你已经打过一次）");
    if (view.custom) return QStringLiteral("指定训练，这一局不计分（不进画像、不进榜）");
    return std::nullopt;
}

QString noveltyText(Novelty novelty) {
    switch (novelty) {
    case Novelty::unseen:
        return QStringLiteral("新题资格：没见过 —— 这一只在你这个账号的记录里是第一次出现（只在产品内的记录算数，别处看过的不认）");
    case Novelty::seen:
        return QStringLiteral("新题资格：见过 —— 这一只你练过，换个窗口、换个周期都还是这一只");
    case Novelty::unknown:
        // Leaves the switch for the shared return below, which also covers a value outside the
        // listed ones and treats it as possibly seen.
        break;
    }
    return QStringLiteral("新题资格：说不准 —— 这一局没记下资格（老记录），按「可能见过」算");
}

QString revealTitle(const SessionView& view) {
    if (view.displayName) return *view.displayName;
    if (view.tsCode) return *view.tsCode;
    return QStringLiteral("未知标的");
}

QString revealSubtitle(const SessionView& view) {
    QStringList parts;
    if (view.tsCode) parts << *view.tsCode;
    // The range depends on the first bar's date. The empty-list check must stay in front, because
    // first() and last() need at least one bar.
    if (!view.bars.isEmpty() && view.bars.first().date)
        parts << *view.bars.first().date + QStringLiteral(" ~ ") + view.bars.last().date.value_or(QString());
    return parts.join(QStringLiteral(" · "));
}

QString dailyNudgeLine(const std::optional<int>& playBars) {
    const QString line = QStringLiteral("今天还有一道全网同一题");
    if (!playBars || *playBars < 1) return line;
    return line + QStringLiteral("（%1 根）").arg(*playBars);
}

// A missing record and one with nothing judged read the same. A streak of 5 or more replaces the
// plain tally with the question whether to move on.
QString standingGoalLine(const std::optional<StandingGoalRecord>& record) {
    if (!record || record->judged == 0) return QStringLiteral("接下来每一局都会带上这个任务");
    if (record->streak >= 5) return QStringLiteral("连着做到 %1 局了 —— 要不要换一件练？").arg(record->streak);
    return QStringLiteral("最近 %1 局做到 %2 局").arg(record->judged).arg(record->done);
}

// One kind is named even if several apply, in this order: replay, pattern, task, custom, random. A
// pattern without a name gets a general word.
QString reviewTitle(const SessionView& v) {
    QString kind;
    if (v.replayOf) kind = QStringLiteral("重打");
    else if (!v.pattern) kind = v.goal ? QStringLiteral("带着任务") : v.custom ? QStringLiteral("指定") : QStringLiteral("随机");
    else kind = v.patternName.value_or(QStringLiteral("形态"));
    return v.modeLabel + QStringLiteral(" · ") + kind;
}

QString mmss(int secs) {
    const int minutes = secs / 60;
    const int rest = ((secs % 60) + 60) % 60;
    return n(minutes) + u':' + QStringLiteral("%1").arg(rest, 2, 10, QLatin1Char('0'));
}

// Offers a next game that keeps what this one was practising. The first non-empty of pattern, goal
// and strategy is added to the action beside the mode, so at most one of them is sent. modeOnly is
// true just for the last case, where the mode is all there is to repeat.
ReviewNextStep reviewNextStep(const SessionView& v) {
    Json action{{"mode", v.mode.toStdString()}};
    if (v.pattern && !v.pattern->isEmpty()) {
        action["pattern"] = v.pattern->toStdString();
        return {action, QStringLiteral("同一类形态，换一段别的行情 —— 双盲局不会是同一段走势"), false, QStringLiteral("再练一局同样的形态")};
    }
    if (v.goal && !v.goal->isEmpty()) {
        action["goal"] = v.goal->toStdString();
        return {action, QStringLiteral("还是「%1」这个任务，换一段行情再练").arg(v.goalTitle.value_or(*v.goal)), false,
                QStringLiteral("带同一个任务再来一局")};
    }
    if (v.strategy && !v.strategy->id.isEmpty()) {
        action["strategy"] = v.strategy->id.toStdString();
        return {action, QStringLiteral("还是「%1」这条战法，换一段行情再练").arg(v.strategy->name), false, QStringLiteral("按同一个战法再练一局")};
    }
    return {action, QStringLiteral("还是") + v.modeLabel + QStringLiteral("，换一段行情再练"), true, QStringLiteral("同品类再来一局")};
}

int noteLength(const QString& text) { return int(text.toUcs4().size()); }

QString clipNote(const QString& text, int max) {
    const QList<uint> points = text.toUcs4();
    if (points.size() <= max) return text;
    // The lower bound matters because fromUcs4 reads a size of -1 as zero-terminated data, which
    // this list is not. A negative max therefore gives an empty text.
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), std::max(max, 0));
}

// Finds the edited stretch as what lies between the common start and the common end, and shortens
// only that. With max 5, changing abcd to abXYZcd keeps ab and cd, leaves room for one character
// and gives abXcd with the cursor at 3. An edit that fits is returned untouched.
NoteFit fitNoteEdit(const QString& before, const QString& after, int max) {
    if (noteLength(after) <= max) return {after, int(after.size())};
    const qsizetype common = std::min(before.size(), after.size());
    qsizetype head = 0;
    while (head < common && before[head] == after[head]) ++head;
    if (head > 0 && after[head - 1].isHighSurrogate()) --head;  // never split a character in two
    // The end may only use what the common start has not taken; otherwise a repeated letter would
    // be counted twice. Typing a third a after aa matches both letters as the start and leaves
    // none for the end.
    qsizetype tail = 0;
    while (tail < common - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) ++tail;
    // A kept end that begins with a low surrogate has lost its first half to the edit, so that
    // unit goes back to the edited part.
    if (tail > 0 && after[after.size() - tail].isLowSurrogate()) --tail;
    const QString kept = before.left(head) + before.right(tail);
    const QString typed = clipNote(after.mid(head, after.size() - head - tail), std::max(max - noteLength(kept), 0));
    // The cursor counts UTF-16 units, as positions in a QString do, while max counts code points.
    return {before.left(head) + typed + before.right(tail), int(head + typed.size())};
}

}  // namespace vl
