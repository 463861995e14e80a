/*
 * Turns a finished backtest report into a column of cards, with the sentences that interpret its
 * numbers. The constructor sets the order and decides which cards appear; small builders make each
 * card from shared pieces for titles, figures and comparison columns. Nothing is kept after
 * construction, so another report needs another widget. The verdict, timing and exit texts are
 * worked out in functions outside the anonymous namespace that take report data and return text
 * without touching a widget. Samples may be empty and several values may be absent, and these
 * cases get words of their own instead of a misleading zero.
 */
#include "features/backtest/ui/backtest_result.h"

#include "core/text/number_format.h"
#include "core/text/unbroken_text.h"
#include "design/controls/vl_figure.h"
#include "design/controls/vl_fit_label.h"
#include "features/backtest/ui/backtest_widgets.h"
#include "features/backtest/ui/nav_chart.h"
#include "features/backtest/ui/run_manifest_card.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace vl {

namespace {


// Text and colour both come from this one figure, so a value is coloured by the same rounding with
// which it is printed.
VlFigure pct(double x) { return VlFigure(x, VlFigureFormat::signedPercent()); }
QString pp(double x) { return pct(x).text(); }
// Rise above 0, fall below, muted when it prints as 0.00.
VlColorRole trend(double x) { return pct(x).colour(VlSignColours::riseFallMutedZero()); }
// A drawdown is a loss whatever its sign, but one that prints as 0.00 lost nothing.
VlColorRole drawdown(double x) { return printedSign(x, 2) == 0 ? &VlPalette::muted : &VlPalette::down; }
// Rates come in percent already and are not multiplied here: a win rate of 54.6 with 0 decimals
// prints as 55, and the caller adds the sign.
QString fixed(double x, int decimals) { return formatFixed(x, decimals); }
// A missing ratio is shown as "no losses", not as 0, which would read as the worst possible ratio.
QString payoffText(const std::optional<double>& payoff) { return payoff ? fixed(*payoff, 2) : QStringLiteral("无亏损"); }

// A card: surface (or a tint), border, optional title, content.
BacktestBox* card(const QString& title, BacktestBox::Fill fill = &BacktestStyle::surface) {
    const BacktestStyle& st = btStyle();
    auto* box = new BacktestBox(fill, true, st.cardPadding);
    // Without a title the gap below it is left out too, as emptyCard() needs.
    if (!title.isEmpty()) {
        box->column()->addWidget(vlText(title, st.f13Strong, &VlPalette::text));
        box->column()->addSpacing(st.gapSmall);
    }
    return box;
}

// The caller passes finished text and a colour, so a figure can also hold words, such as the text
// for a missing ratio. The key becomes the object name of the value label and may be empty.
QWidget* figure(const QString& label, const QString& value, VlColorRole color, bool big, const QString& key = {}) {
    const BacktestStyle& st = btStyle();
    return btColumn([&](QVBoxLayout* column) {
        column->addWidget(vlText(label, st.f11, &VlPalette::muted));
        column->addSpacing(st.gapHair);
        auto* shown = new VlFitLabel(value, vlFigureFont(big ? VlFigureFace{26, 600} : VlFigureFace{20, 600}), color);
        shown->setObjectName(key);
        column->addWidget(shown);
    });
}

QWidget* figuresRow(const QList<QWidget*>& figures) {
    return btRow([&](QHBoxLayout* row) {
        // The same stretch for each figure gives columns of equal weight whatever their text, and
        // the top alignment keeps the labels on one line when a column is taller.
        for (QWidget* f : figures) row->addWidget(f, 1, Qt::AlignTop);
    });
}

// One column of a comparison. With n below 1 the expectancy, the run-up and the rates are replaced
// by words or a dash, because a 0.00 there would look like a measured break-even.
QWidget* half(const QString& label, const BacktestSummary& s, bool runUp) {
    const BacktestStyle& st = btStyle();
    return btColumn([&](QVBoxLayout* column) {
        column->addWidget(vlText(label, st.f11, &VlPalette::muted));
        column->addSpacing(st.gapHair);
        if (s.n < 1) column->addWidget(vlFigureLabel(QStringLiteral("没有样本"), {17, 600}, &VlPalette::muted));
        else column->addWidget(vlFigureLabel(pct(s.expectancy), {17, 600}, VlSignColours::riseFallMutedZero()));
        // The caller decides whether the run-up belongs here: the random-entry comparison asks for
        // it, the in-sample and out-of-sample columns do not.
        if (runUp && s.n >= 1)
            column->addWidget(vlText(QStringLiteral("买在涨了 ") + fixed(s.runUp, 1) + QStringLiteral("% 之后"), st.f11,
                                     &VlPalette::faint, QStringLiteral("runup-") + label));
        // A narrow column breaks the line between its items, never inside one.
        const QString line = s.n < 1 ? QStringLiteral("—")
                                     : QStringList{unbrokenText(QString::number(s.n) + QStringLiteral(" 笔")),
                                                   unbrokenText(QStringLiteral("胜率 ") + fixed(s.winRate, 0) + u'%'),
                                                   unbrokenText(QStringLiteral("盈亏比 ") + payoffText(s.payoff))}
                                           .join(QStringLiteral(" · "));
        column->addWidget(vlText(line, st.f11, &VlPalette::muted));
    });
}

// Relies on the date text starting with a four-digit year; a missing date gives an empty string.
QString year(const std::optional<QString>& date) { return date ? date->left(4) : QString(); }

// Names at most three codes but counts them all. Five codes A to E give "5 只（A、B、C 等）", while
// exactly three are listed in full without "等".
QString skipLine(const QString& label, const QStringList& codes) {
    const QString shown = codes.size() <= 3 ? codes.join(QStringLiteral("、")) : codes.mid(0, 3).join(QStringLiteral("、")) + QStringLiteral(" 等");
    return label + QStringLiteral("：") + QString::number(codes.size()) + QStringLiteral(" 只（") + shown + QStringLiteral("）");
}

QWidget* scopeCard(const BacktestScope& s) {
    const BacktestStyle& st = btStyle();
    BacktestBox* box = card(QStringLiteral("样本口径"));
    box->setObjectName(QStringLiteral("bt-scope"));
    // Both ends are needed: with one date missing a dash is shown instead of half a span. Entries
    // from 2012 to 2023 give "2012–2023".
    const QString span = s.firstEntry && s.lastEntry ? year(s.firstEntry) + QStringLiteral("–") + year(s.lastEntry) : QStringLiteral("—");
    box->column()->addWidget(vlText(QStringLiteral("%1 只标的里 %2 只出过信号 · 共 %3 个信号 · 成交 %4 笔 · ")
                                            .arg(s.symbols)
                                            .arg(s.symbolsWithSignal)
                                            .arg(s.signalCount)
                                            .arg(s.trades) +
                                        span,
                                    st.f13, &VlPalette::text, QStringLiteral("scope-line")));
    // The gap goes in before the text, so a note that is left out leaves no empty space.
    auto note = [&](const QString& text, const QString& key) {
        box->column()->addSpacing(st.gapTiny);
        box->column()->addWidget(vlText(text, st.f12, &VlPalette::muted, key));
    };
    if (s.universeNote) note(*s.universeNote, QStringLiteral("scope-universe-note"));
    // Both reasons are drawn by the same code, and an empty list gives no line. The label is also
    // part of the object name, so changing the wording changes the name by which the line is
    // found.
    for (const auto& [label, codes] : {std::pair(QStringLiteral("换月复权修不了，整只跳过"), s.adjustSkipped),
                                       std::pair(QStringLiteral("波动盖不过手续费，整只跳过"), s.flatSkipped)})
        if (!codes.isEmpty()) note(skipLine(label, codes), QStringLiteral("scope-skip-") + label);
    // Shown without a condition, unlike the notes above.
    note(s.survivorship, QStringLiteral("scope-survivorship"));
    return box;
}

// An empty list would leave a card with just its title; the constructor checks for that before
// calling.
QWidget* warningCard(const QStringList& warnings) {
    const BacktestStyle& st = btStyle();
    BacktestBox* box = card(QStringLiteral("读这份报告之前"), &BacktestStyle::warningTint);
    box->setObjectName(QStringLiteral("bt-warnings"));
    for (const QString& w : warnings) {
        VlTextLabel* line = vlText(QStringLiteral("· ") + w, st.f13, &VlPalette::text);
        line->setLineHeight(st.warningLineHeight);
        box->column()->addWidget(line);
        box->column()->addSpacing(st.gapTiny);
    }
    return box;
}

QWidget* headlineCard(const BacktestReport& r) {
    const BacktestStyle& st = btStyle();
    const BacktestSummary& o = r.overall;
    BacktestBox* box = card(QStringLiteral("结论"));
    box->setObjectName(QStringLiteral("bt-headline"));
    // The comparison with nearby days needs both the difference and its t value; if either is
    // missing, the card starts with the plain figures.
    if (r.scope.edgeLocalPp && r.scope.edgeLocalT) {
        const double edge = *r.scope.edgeLocalPp, t = *r.scope.edgeLocalT;
        // The sign of t does not matter, so a clear disadvantage counts as significant too. An
        // edge of 0.8 with t 1.4 shows "分不出  t=1.4" and withholds the 0.8, while an edge of -0.8
        // with t -2.5 shows the number in the colour of a fall.
        const bool significant = std::abs(t) >= 2;
        const VlFigure edgeFigure(edge, VlFigureFormat::signedPoints());
        const QString value = significant ? edgeFigure.text() + QStringLiteral("  t=") + fixed(t, 1)
                                          : QStringLiteral("分不出  t=") + fixed(t, 1);
        box->column()->addWidget(figure(QStringLiteral("剥掉择时后，比同期随机入场"), value,
                                        significant ? edgeFigure.colour(VlSignColours::riseFallMutedZero()) : &VlPalette::faint, true,
                                        QStringLiteral("bt-edge-headline")));
        box->column()->addSpacing(st.gapTiny);
        VlTextLabel* note = vlText(
            significant ? QStringLiteral("同一批标的、同样多笔、同一条出场规则，只把入场点换成信号前后三个月里的另一天 —— 这个差才是形态自己的贡献。")
                        : QStringLiteral("这个样本量下跟随机入场量不出差别。不是「不赚不亏」，是「说不上话」。"),
            st.f12, &VlPalette::muted, QStringLiteral("bt-edge-note"));
        note->setLineHeight(st.headlineNoteLineHeight);
        box->column()->addWidget(note);
        box->column()->addSpacing(st.gapMedium);
    }
    // These figures still contain the market's own movement, as the first label says, and so stand
    // below the adjusted edge.
    box->column()->addWidget(figuresRow({figure(QStringLiteral("每笔期望（含行情涨跌）"), pp(o.expectancy), trend(o.expectancy), false),
                                         figure(QStringLiteral("胜率"), fixed(o.winRate, 0) + u'%', &VlPalette::text, false),
                                         figure(QStringLiteral("盈亏比"), payoffText(o.payoff), &VlPalette::text, false)}));
    box->column()->addSpacing(st.gapSmall);
    box->column()->addWidget(vlText(QStringLiteral("中位 ") + pp(o.medianRet) + QStringLiteral(" · 平均持有 ") + fixed(o.avgHold, 1) +
                                        QStringLiteral(" 根 · 最差一笔 ") + pp(o.maxDdOfTrade),
                                    st.f12, &VlPalette::muted));
    box->column()->addSpacing(st.gapHair);
    box->column()->addWidget(vlText(QStringLiteral("手续费与滑点吃掉 ") + fixed(o.costDrag, 2) + QStringLiteral(" 个百分点"), st.f12,
                                    &VlPalette::muted));
    return box;
}

// Expects a baseline with at least one trade, which the constructor checks. The third column, for
// another day of the same period, has a sample of its own and may be missing.
QWidget* baselineCard(const BacktestReport& r) {
    const BacktestStyle& st = btStyle();
    BacktestBox* box = card(QStringLiteral("和随机入场比"));
    box->setObjectName(QStringLiteral("bt-baseline"));
    // Decides both the third column and the timing line below. Without such trades there is no
    // local expectancy to subtract.
    const bool local = r.baselineLocal.n > 0;
    QList<QWidget*> halves{half(QStringLiteral("这个形态"), r.overall, true), half(QStringLiteral("随机挑一天买"), r.baseline, true)};
    if (local) halves << half(QStringLiteral("同期另一天买"), r.baselineLocal, true);
    box->column()->addWidget(figuresRow(halves));
    box->column()->addSpacing(st.gapSmall);
    const BaselineVerdict verdict = baselineVerdict(r);
    // The warn flag changes weight and colour together, so the text stands out by more than its
    // colour.
    box->column()->addWidget(vlText(verdict.text, verdict.warn ? st.f12Strong : st.f12,
                                    verdict.warn ? &VlPalette::down : &VlPalette::muted, QStringLiteral("bt-baseline-verdict")));
    if (local) {
        box->column()->addSpacing(st.gapTiny);
        box->column()->addWidget(vlText(timingLine(r), st.f12, &VlPalette::muted, QStringLiteral("bt-baseline-timing")));
    }
    box->column()->addSpacing(st.gapTiny);
    box->column()->addWidget(vlText(
        QStringLiteral("对照组换的只有入场时机：同一批标的、每只票同样多笔、同一段时间、同一条出场规则、同一套费用。「同期另一天」取的是信号前后三个月里的一天 —— 它把行情本身的涨跌剥掉了。"),
        st.f11, &VlPalette::faint));
    return box;
}

QWidget* splitCard(const BacktestReport& r) {
    const BacktestStyle& st = btStyle();
    BacktestBox* box = card(QStringLiteral("样本内 vs 样本外"));
    box->setObjectName(QStringLiteral("bt-split"));
    // The run-up is switched off for both halves, so they show expectancy, count, win rate and
    // payoff.
    box->column()->addWidget(figuresRow({half(QStringLiteral("前 70%（调参段）"), r.inSample, false),
                                         half(QStringLiteral("后 30%（验证段）"), r.outOfSample, false)}));
    box->column()->addSpacing(st.gapSmall);
    box->column()->addWidget(vlText(QStringLiteral("样本内漂亮、样本外崩掉 = 参数是照着历史挑出来的。"), st.f12, &VlPalette::muted));
    return box;
}

QWidget* stopCard(const BacktestSummary& o) {
    const BacktestStyle& st = btStyle();
    BacktestBox* box = card(QStringLiteral("止损设多少 / 是不是走早了"));
    box->setObjectName(QStringLiteral("bt-stop"));
    box->column()->addWidget(vlText(QStringLiteral("赢的那些笔里，80% 中途最多回撤到 ") + fixed(o.winMaeP80, 1) + u'%', st.f14, &VlPalette::text));
    box->column()->addSpacing(st.gapHair);
    box->column()->addWidget(vlText(QStringLiteral("止损设得比它浅，就会把「本来能赢但中途难看过」的那批打掉。"), st.f12, &VlPalette::muted));
    box->column()->addSpacing(st.gapSmall);
    // What was left on the table is the average best floating profit minus the expectancy: 6.2 and
    // 1.5 give 4.7pp. The subtraction uses the unrounded values, so the result can differ by 0.1
    // from the one a reader gets from printed numbers.
    box->column()->addWidget(vlText(QStringLiteral("平均最大浮盈 ") + fixed(o.avgMfe, 1) + QStringLiteral("% · 平均最大浮亏 ") +
                                        fixed(o.avgMae, 1) + QStringLiteral("% · 留在桌上 ") + fixed(o.avgMfe - o.expectancy, 1) +
                                        QStringLiteral("pp"),
                                    st.f12, &VlPalette::muted, QStringLiteral("bt-left-on-table")));
    box->column()->addWidget(vlText(QStringLiteral("浮盈的最高点比最终收益高出的部分，就是留在桌上的钱。"), st.f12, &VlPalette::muted));
    return box;
}

QWidget* curveCard(const BacktestCurve& c) {
    const BacktestStyle& st = btStyle();
    // A line needs two points. The substitute card keeps the object name but has another title,
    // and it leaves out the yearly return, drawdown and Sharpe figures along with the chart.
    if (c.nav.size() < 2) {
        BacktestBox* box = card(QStringLiteral("资金曲线"));
        box->setObjectName(QStringLiteral("bt-curve"));
        box->column()->addWidget(vlText(QStringLiteral("平仓日太少，画不出曲线"), st.f13, &VlPalette::muted));
        return box;
    }
    BacktestBox* box = card(QStringLiteral("按它做，账户会怎样"));
    box->setObjectName(QStringLiteral("bt-curve"));
    box->column()->addWidget(new NavChart(NavSeries{c.dates, c.nav}));
    box->column()->addSpacing(st.gapHair);
    box->column()->addWidget(vlText(QStringLiteral("红底是最大回撤那一段"), st.f11, &VlPalette::faint));
    box->column()->addSpacing(st.gapSmall);
    // The drawdown has its own colour rule because it counts as a loss with either sign, while the
    // yearly return is coloured by its sign. A missing Sharpe value gets words instead of a
    // number.
    box->column()->addWidget(figuresRow({figure(QStringLiteral("年化"), pp(c.annualReturn), trend(c.annualReturn), false),
                                         figure(QStringLiteral("最大回撤"), pp(c.maxDrawdown), drawdown(c.maxDrawdown), false),
                                         figure(QStringLiteral("夏普"), c.sharpe ? fixed(*c.sharpe, 2) : QStringLiteral("样本太少"),
                                                &VlPalette::text, false)}));
    box->column()->addSpacing(st.gapSmall);
    QString exposure = QStringLiteral("有仓位的时间占 ") + fixed(c.exposure, 0) + u'%';
    // Signals that were passed over because of the position limit are mentioned just when there
    // are some; the explanation further down follows the same condition.
    if (c.skipped >= 1) exposure += QStringLiteral(" · ") + QString::number(c.skipped) + QStringLiteral(" 个信号因并发上限没做成");
    box->column()->addWidget(vlText(exposure, st.f12, &VlPalette::muted, QStringLiteral("bt-exposure")));
    if (c.skipped > 0)
        box->column()->addWidget(vlText(QStringLiteral("跳过的多的话，这条曲线代表的是「这条战法的前几个信号」。"), st.f12, &VlPalette::muted));
    return box;
}

QWidget* exitMixCard(const BacktestSummary& o) {
    const BacktestStyle& st = btStyle();
    BacktestBox* box = card(QStringLiteral("怎么走的"));
    box->setObjectName(QStringLiteral("bt-exit-mix"));
    for (const QString& line : exitMixLines(o)) box->column()->addWidget(vlText(line, st.f13, &VlPalette::text));
    return box;
}

// Stands in for all the result cards when no trade was made. It has no title, so card() adds
// neither a heading nor its gap.
QWidget* emptyCard() {
    const BacktestStyle& st = btStyle();
    BacktestBox* box = card(QString());
    box->setObjectName(QStringLiteral("bt-empty"));
    box->column()->addWidget(vlText(QStringLiteral("这组条件下一笔都没成交 —— 下面的数一个都算不出来。\n换个形态，或者把标的数调大试试。"),
                                    st.f14, &VlPalette::text));
    return box;
}

// Turns the reason key of an exit into the text shown. A key that is not in the table is returned
// unchanged, so a new reason still gets its line with its count.
QString exitLabel(const QString& key) {
    static const QList<std::pair<QString, QString>> labels{
        {QStringLiteral("hold"), QStringLiteral("拿满走")},         {QStringLiteral("stop_loss"), QStringLiteral("止损")},
        {QStringLiteral("take_profit"), QStringLiteral("止盈")},    {QStringLiteral("pattern"), QStringLiteral("形态出场")},
        {QStringLiteral("end"), QStringLiteral("数据末尾")},        {QStringLiteral("unsold"), QStringLiteral("卖不掉（盯市）")}};
    for (const auto& [k, label] : labels)
        if (k == key) return label;
    return key;
}

}  // namespace

// The checks run in a fixed order: a printed tie, then a loss, then a gain too weak to tell, then
// a plain gain. A difference of 0.004 prints as 0.00 and is a tie without a warning; -0.31 warns
// whatever its t value is.
BaselineVerdict baselineVerdict(const BacktestReport& r) {
    const double d = r.overall.expectancy - r.baseline.expectancy;
    const std::optional<double> t = r.scope.edgeT;
    // Decided by the difference as printed: "少 0.00pp" in the warning colour would call a tie a loss.
    const int printed = printedSign(d, 2);
    if (printed == 0)
        return {QStringLiteral("形态和随机入场每笔打平 —— 赚到的钱来自这段行情本身，不是来自这个形态"), false};
    // The sign is turned because the sentence already says "less": a difference of -0.31 reads as
    // 0.31pp less.
    if (printed < 0)
        return {QStringLiteral("形态比随机入场每笔少 ") + fixed(-d, 2) + QStringLiteral("pp —— 赚到的钱来自这段行情本身，不是来自这个形态"), true};
    // A gain of 0.80 with t 1.4 warns. Without a t value this branch is skipped, and the gain is
    // reported below with no t in brackets.
    if (t && std::abs(*t) < 2)
        return {QStringLiteral("比随机入场好 ") + fixed(d, 2) + QStringLiteral("pp，但这点差距分不出来：单笔收益波动太大，t≈") + fixed(*t, 1) +
                    QStringLiteral("（要 2 以上才勉强说得上不是噪声）"),
                true};
    QString text = QStringLiteral("形态比随机入场每笔多 ") + fixed(d, 2) + QStringLiteral("pp");
    if (t) text += QStringLiteral("（t≈") + fixed(*t, 1) + QStringLiteral("）");
    return {text, false};
}

// Splits the lead over random entry into market timing and choice of day. With expectancies of
// 1.50 overall, 0.60 for random entry and 1.20 for nearby days, d is 0.90 and c is 0.30. The
// remaining 0.60 is what nearby days earn above random ones, so it is credited to timing.
QString timingLine(const BacktestReport& r) {
    const double d = r.overall.expectancy - r.baseline.expectancy;
    const double c = r.overall.expectancy - r.baselineLocal.expectancy;
    const std::optional<double> t = r.scope.edgeLocalT;
    // A missing t value counts as weak here, whereas baselineVerdict() lets a gain without one
    // pass.
    const bool weak = !t || std::abs(*t) < 2;
    // The lead exists but the choice of day does not explain it. With c below 0 the timing part
    // exceeds the whole lead: d 0.50 and c -0.20 give 0.70pp from timing.
    if (d > 0 && (c <= 0 || weak))
        return QStringLiteral("其中 ") + fixed(d - c, 2) + QStringLiteral("pp 来自「踩对了行情」——跟同期的另一天比只剩 ") + fixed(c, 2) +
               QStringLiteral("pp。它的本事是行情好的时候在场上，不是知道哪一天该买。");
    // t can be read without a check here, because a missing one would have made weak true. This
    // branch does not ask whether d is positive.
    if (c > 0 && !weak)
        return QStringLiteral("跟同期的另一天比也好 ") + fixed(c, 2) + QStringLiteral("pp（t≈") + fixed(*t, 1) +
               QStringLiteral("）—— 这部分与行情涨跌无关，是它对「哪一天」的判断。");
    // Reached when c is positive but weak and d is not above 0, since a positive d would have
    // ended in the first branch.
    if (c > 0) return QStringLiteral("跟同期的另一天比是 +") + fixed(c, 2) + QStringLiteral("pp，这个样本量分不出它是真的还是碰巧。");
    // Neither difference is above 0 here. A negative c prints its own minus, so a sign is added
    // just for exactly 0.
    return QStringLiteral("跟同期的另一天比是 ") + (c == 0 ? QStringLiteral("+") : QString()) + fixed(c, 2) +
           QStringLiteral("pp —— 两头都没占到：行情没帮上，日子也没挑对。");
}

// Sorts a copy, so the report keeps its own order. The largest count comes first, and equal counts
// are ordered by key, so their order does not depend on how the report listed them.
QStringList exitMixLines(const BacktestSummary& overall) {
    QList<QPair<QString, int>> mix = overall.exitMix;
    std::stable_sort(mix.begin(), mix.end(), [](const auto& a, const auto& b) {
        if (a.second != b.second) return a.second > b.second;
        return a.first < b.first;
    });
    QStringList lines;
    for (const auto& [key, count] : mix) {
        // Multiplying by 100.0 keeps the division in floating point: 30 of 120 gives 25%. With no
        // trades the share is 0 and nothing is divided by zero. Shares are rounded one by one, so
        // three equal thirds print as 33% each and add up to 99.
        const double share = overall.n > 0 ? count * 100.0 / overall.n : 0;
        lines << exitLabel(key) + QStringLiteral("  ") + QString::number(count) + QStringLiteral(" 笔（") + fixed(share, 0) +
                     QStringLiteral("%）");
    }
    return lines;
}

// The sample's scope, the warnings and the run manifest come before any result, so the reader sees
// the conditions first. They are also shown for a run without trades.
BacktestResult::BacktestResult(const BacktestReport& r, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("bt-result"));
    const BacktestStyle& st = btStyle();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(st.gapMedium);
    column->addWidget(scopeCard(r.scope));
    if (!r.warnings.isEmpty()) column->addWidget(warningCard(r.warnings));
    if (r.runManifest) {
        column->addWidget(new RunManifestCard(*r.runManifest, r.scope.market, false));
    }
    // Without trades the averages and rates have no basis, so one card replaces all of those in
    // the other branch.
    if (r.overall.n <= 0) {
        column->addWidget(emptyCard());
    } else {
        column->addWidget(headlineCard(r));
        // The comparison is left out when the baseline has no trades; the cards after it do not
        // depend on it.
        if (r.baseline.n >= 1) column->addWidget(baselineCard(r));
        column->addWidget(splitCard(r));
        column->addWidget(stopCard(r.overall));
        column->addWidget(curveCard(r.curve));
        column->addWidget(exitMixCard(r.overall));
    }
    // Every card has its 12 below; the spacing gives it between cards, this after the last.
    column->addSpacing(st.gapMedium);
}

}  // namespace vl
