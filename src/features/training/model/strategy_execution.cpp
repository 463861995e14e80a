/*
 * Judges how a session carried out its long-side strategy and words each verdict as a row for
 * display. The session functions look the spec up in the strategy book and pass it on with data
 * from the view; with no book or no spec, no rows are produced. strategyExecutionFor measures the
 * trade from the first buy to the last sell, takes channel and swing levels from the warmup bars,
 * and compares them with the prices paid and the bars held. The stop is worked out before the
 * bars-held row because a touched stop excuses an early exit there.
 */
#include "features/training/model/strategy_execution.h"

#include <algorithm>
#include <cmath>

#include <QLocale>

#include "core/text/number_format.h"

namespace vl {

namespace {

// A whole number without decimals, anything else in its shortest exact form.
QString trimPct(double value) {
    // Infinities equal their own truncation, so the finite test has to come first to keep them out
    // of the fixed format. 8.0 gives "8" and 7.5 gives "7.5".
    if (std::isfinite(value) && value == std::trunc(value)) return formatFixed(value, 0);
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Dereferences view.strategy unchecked, so callers must test it first. A missing book, an unknown
// id and a strategy without a spec all come back as the same empty result.
std::optional<StrategySpec> specOf(const SessionView& view, const StrategyBook* book) {
    if (!book) return std::nullopt;
    const TrainStrategy* strategy = book->findById(view.strategy->id);
    return strategy ? strategy->spec : std::nullopt;
}

// The price the entry rule waits for. With breakout set, a buy at or above the level obeys the
// rule; without it, a buy at or below does.
struct EntryLevel {
    double level = 0;
    QString name;
    bool breakout = true;
};

// Levels come from the warmup bars alone, so they stay fixed while the session plays. An empty
// result means the entry row is left out, not that the entry was wrong.
std::optional<EntryLevel> entryLevelOf(const StrategySpec& spec, const QList<KlineBar>& warmup) {
    std::optional<double> level;
    switch (spec.entryRuleKind()) {
    case EntryRule::donchianHighBreak:
    case EntryRule::high60Vol:
        level = highestHighOf(warmup, intParam(spec.entryParam("n")));
        if (level) return EntryLevel{*level, QStringLiteral("突破线"), true};
        break;
    case EntryRule::bollBreakUpper: {
        const std::optional<int> n = intParam(spec.entryParam("n"));
        const std::optional<double> k = spec.entryParam("k");
        // Both parameters must be present before they are dereferenced; with either missing, level
        // stays empty and the case falls through to the empty return.
        if (n && k) level = bollUpperOf(warmup, *n, *k);
        if (level) return EntryLevel{*level, QStringLiteral("上轨"), true};
        break;
    }
    case EntryRule::sperandeoReversal:
        level = highestHighOf(warmup, intParam(spec.entryParam("swing")));
        if (level) return EntryLevel{*level, QStringLiteral("前高"), false};
        break;
    case EntryRule::other: break;
    }
    return std::nullopt;
}

ExecutionLine entryLine(const EntryLevel& entry, double buyPrice, VlPriceDigits digits) {
    // A price exactly on the level passes in both directions. With a level of 10, a breakout buy
    // at 10.2 passes and one at 9.8 is too early; for a reversal the two verdicts swap.
    const bool ok = entry.breakout ? buyPrice >= entry.level : buyPrice <= entry.level;
    QString note;
    if (entry.breakout)
        note = ok ? QStringLiteral("在") + entry.name + QStringLiteral("之上进的") : QStringLiteral("还没到") + entry.name + QStringLiteral("就买了");
    else
        note = ok ? QStringLiteral("没追过") + entry.name : QStringLiteral("追过") + entry.name + QStringLiteral("才买的");
    return {QStringLiteral("进场位"),
            QStringLiteral("买价 ") + digits.text(buyPrice, 2) + QStringLiteral(" · ") + entry.name +
                QLatin1Char(' ') + digits.text(entry.level, 2),
            note, ok};
}

struct StopLevel {
    double level = 0;
    QString label;
};

// A channel or swing exit takes its stop from the warmup lows, any other exit rule from the
// percentage below the buy price.
std::optional<StopLevel> stopLevelOf(const StrategySpec& spec, const QList<KlineBar>& warmup, double buyPrice) {
    const ExitRule rule = spec.exitRuleKind();
    if (rule == ExitRule::donchianLowBreak) {
        const auto level = lowestLowOf(warmup, intParam(spec.exitParam("n")));
        if (level) return StopLevel{*level, QStringLiteral("止损线")};
        // Stops here instead of falling through to stopPct, so a channel rule whose low cannot be
        // computed shows no stop row rather than one from a different rule.
        return std::nullopt;
    }
    if (rule == ExitRule::swingLowBreak) {
        const auto level = lowestLowOf(warmup, intParam(spec.exitParam("swing")));
        if (level) return StopLevel{*level, QStringLiteral("止损线（前低）")};
        return std::nullopt;
    }
    if (!spec.stopPct) return std::nullopt;
    // stopPct is in percent, not a fraction: a buy at 10 with a stopPct of 8 gives 10 * (1 - 0.08)
    // = 9.2.
    return StopLevel{buyPrice * (1 - *spec.stopPct / 100),
                     QStringLiteral("止损线（\u2212") + trimPct(*spec.stopPct) + QStringLiteral("%）")};
}

}  // namespace

QString ExecutionLine::toString() const {
    const QString okText = ok ? (*ok ? QStringLiteral("true") : QStringLiteral("false")) : QStringLiteral("null");
    return QStringLiteral("ExecutionLine(") + title + QStringLiteral(", ") + detail + QStringLiteral(", ") +
           note.value_or(QStringLiteral("null")) + QStringLiteral(", ok: ") + okText + QLatin1Char(')');
}

QList<StrategyLevel> sessionStrategyLevels(const SessionView& view, const StrategyBook* book) {
    if (!view.strategy || view.strategy->id.isEmpty()) return {};
    return strategyLevelsFor(specOf(view, book), view.warmup);
}

QList<ExecutionLine> sessionExecutionLines(const SessionView& view, const StrategyBook* book) {
    if (!view.strategy) return {};
    return strategyExecutionFor(view.bars, view.fills, specOf(view, book), view.warmup, view.priceDigits());
}

QList<ExecutionLine> strategyExecutionFor(const QList<KlineBar>& bars, const QList<TrainFill>& fills,
                                          const std::optional<StrategySpec>& spec,
                                          const QList<KlineBar>& warmup, VlPriceDigits digits) {
    QList<ExecutionLine> lines;
    // Later code reads a buy as the opening and a sell as the close, which holds for long-side
    // specs only.
    if (!spec || spec->sideKind() != StrategySide::longSide) return lines;
    const auto firstBuy = std::find_if(fills.begin(), fills.end(), [](const TrainFill& f) { return f.side == FillSide::buy; });
    if (firstBuy == fills.end()) return lines;
    const TrainFill buy = *firstBuy;
    // Searched from the end, so with several partial sells the holding period runs to the last
    // one. No sell at all leaves the position open, and the branches below treat that case apart.
    const auto lastSell = std::find_if(fills.rbegin(), fills.rend(), [](const TrainFill& f) { return f.side == FillSide::sell; });
    const std::optional<TrainFill> sell = lastSell != fills.rend() ? std::optional(*lastSell) : std::nullopt;

    if (const std::optional<EntryLevel> entry = entryLevelOf(*spec, warmup))
        lines.push_back(entryLine(*entry, buy.price, digits));

    const std::optional<StopLevel> stop = stopLevelOf(*spec, warmup, buy.price);
    QList<KlineBar> held;
    // Both ends are included: the buy bar and the sell bar each count towards the lowest price.
    // While nothing has been sold, the window runs on to the last bar.
    if (stop)
        for (const KlineBar& bar : bars)
            if (bar.index >= buy.barIndex && (!sell || bar.index <= sell->barIndex)) held.push_back(bar);
    bool touched = false;
    if (stop && !held.isEmpty()) {
        // Seeding from the first held bar is what makes the non-empty test above necessary.
        double lowest = held.first().low;
        for (const KlineBar& bar : held) lowest = std::min(lowest, bar.low);
        // A low exactly on the stop counts as a touch. The flag outlives this block and is read
        // again by the bars-held row.
        touched = lowest <= stop->level;
        ExecutionLine line{QStringLiteral("规则止损"),
                           stop->label + QLatin1Char(' ') + digits.text(stop->level, 2) +
                               QStringLiteral(" · 期间最低 ") + digits.text(lowest, 2),
                           std::nullopt, std::nullopt};
        // The order decides the verdict. With a stop at 9.2, a sale at 9.1 is caught as too late
        // before the touched branch could approve it, while a sale at 9.2 after a touch passes.
        // Where the stop was never reached and no sale fell below it, ok stays unset because the
        // rule was not put to the test.
        if (!sell && touched) {
            line.note = QStringLiteral("破线后没走");
            line.ok = false;
        } else if (!sell) {
            line.note = QStringLiteral("期间没碰到止损线");
        } else if (sell->price < stop->level) {
            line.note = QStringLiteral("破线了才走");
            line.ok = false;
        } else if (touched) {
            line.note = QStringLiteral("触线当根走了");
            line.ok = true;
        } else {
            line.note = QStringLiteral("离在止损线上方");
        }
        lines.push_back(line);
    }

    if (!bars.isEmpty()) {
        // Counts steps between bars, not bars inclusively: bought at index 10 and sold at 15 is 5
        // held. An open position is counted up to the last bar.
        const int end = sell ? sell->barIndex : bars.last().index;
        // A bar's index and a fill's are read apart: their difference is taken in a wider type.
        const qint64 heldBars = qint64(end) - buy.barIndex;
        const int rule = spec->holdBars;
        const QString count = QString::number(rule);
        ExecutionLine line{QStringLiteral("拿根数"),
                           QStringLiteral("实际 ") + QString::number(heldBars) + QStringLiteral(" 根 · 规则拿满 ") + count + QStringLiteral(" 根"),
                           std::nullopt, std::nullopt};
        // An open position short of the rule gets no verdict, since it may simply have run out of
        // bars. For a closed one, holding long enough is tested first, then the two accepted
        // reasons for leaving early, so only an unexplained early exit is marked false.
        if (!sell && heldBars < rule) {
            line.note = QStringLiteral("拿到最后一根，共 ") + QString::number(heldBars) + QStringLiteral(" 根");
        } else if (!sell) {
            line.note = QStringLiteral("拿到最后一根，够 ") + count + QStringLiteral(" 根");
            line.ok = true;
        } else if (heldBars >= rule) {
            line.note = QStringLiteral("拿满了 ") + count + QStringLiteral(" 根");
            line.ok = true;
        } else if (stop && touched) {
            line.note = QStringLiteral("第 ") + QString::number(sell->barIndex - buy.barIndex) + QStringLiteral(" 根触线离场");
            // takePct is in percent as well: bought at 10 with a takePct of 20, a sale at 12 or
            // more counts as taking profit.
            line.ok = true;
        } else if (spec->takePct && sell->price >= buy.price * (1 + *spec->takePct / 100)) {
            line.note = QStringLiteral("到止盈走了");
            line.ok = true;
        } else {
            line.note = QStringLiteral("提前走了（规则是拿满 ") + count + QStringLiteral(" 根）");
            line.ok = false;
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace vl
