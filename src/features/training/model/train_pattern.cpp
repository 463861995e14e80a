/*
 * Reads trainable patterns and their backtest verdicts from JSON and words the verdicts for
 * display. Both the tag and the sentence branch on direction(), so they cannot disagree about
 * whether an edge is a gain, a loss or indistinguishable. A pattern without usable edge figures
 * carries no verdict.
 */
#include "features/training/model/train_pattern.h"

#include <QStringList>
#include <cmath>

#include "core/text/number_format.h"
#include "features/training/model/model_json.h"

namespace vl {

// The sign of t does not matter, so -2.3 is as significant as 2.3. A NaN fails the comparison and
// reads as not significant.
bool PatternVerdict::significant() const { return std::fabs(t) >= 2; }

// An edge that prints as 0.00 points is no gain and no loss, however sure the t: "少赚 0.00 个点"
// would call it a loss.
int PatternVerdict::direction() const {
    if (!significant()) return 0;
    return printedSign(edge, 2);
}

// For an exit pattern the edge measures holding on after the signal, so a positive edge speaks
// against selling and a negative one for it.
QString PatternVerdict::tagFor(bool isExit) const {
    switch (direction()) {
    case 1: return isExit ? QStringLiteral("回测该拿") : QStringLiteral("回测跑赢");
    case -1: return isExit ? QStringLiteral("回测该卖") : QStringLiteral("回测跑输");
    default: return QStringLiteral("分不出");
    }
}

QString PatternVerdict::lineFor(bool isExit) const {
    const QString e = formatFixed(edge, 2);
    // The loss sentences already say "少赚", so they take the absolute value: an edge of -1.25
    // prints as 1.25. The undecided sentences print the signed figure, as no word there gives the
    // direction.
    const QString a = formatFixed(std::fabs(edge), 2);
    const QString tt = formatFixed(t, 1);
    const int dir = direction();
    if (isExit) {
        const QString head = QStringLiteral("回测：这根之后不卖、再拿 ") + QString::number(holdBars) + QStringLiteral(" 根，");
        if (dir == 1) return head + QStringLiteral("每笔比随机多赚 ") + a + QStringLiteral(" 个点（t=") + tt + QStringLiteral("）—— 信号偏假，该拿");
        if (dir == -1) return head + QStringLiteral("每笔比随机少赚 ") + a + QStringLiteral(" 个点（t=") + tt + QStringLiteral("）—— 该卖");
        return head + QStringLiteral("跟同期随机分不出差别（") + e + QStringLiteral(" 个点，t=") + tt + QStringLiteral("）");
    }
    if (dir == 1) return QStringLiteral("回测：剥掉择时后每笔多赚 ") + e + QStringLiteral(" 个点（t=") + tt + QStringLiteral("）");
    if (dir == -1) return QStringLiteral("回测：剥掉择时后每笔少赚 ") + a + QStringLiteral(" 个点（t=") + tt + QStringLiteral("）");
    return QStringLiteral("回测：跟同期随机入场分不出差别（") + e + QStringLiteral(" 个点，t=") + tt + QStringLiteral("）");
}

QString PatternVerdict::rulerLine() const {
    QStringList parts{QString::number(yearFrom) + QStringLiteral(" 年起")};
    // The market is the one optional part; when absent it is skipped, so no empty piece appears
    // between two separators.
    if (market && !market->trimmed().isEmpty()) parts << *market;
    parts << QString::number(universe) + QStringLiteral(" 只") << QStringLiteral("持 ") + QString::number(holdBars) + QStringLiteral(" 根")
          << QString::number(trades) + QStringLiteral(" 笔") << measuredAt;
    return parts.join(QStringLiteral(" · "));
}

std::optional<PatternVerdict> PatternVerdict::tryFrom(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const std::optional<double> edge = jr::optNum(value, "edge_local_pp");
    const std::optional<double> t = jr::optNum(value, "edge_local_t");
    // Without both figures neither direction nor significance can be told, so no verdict is better
    // than one filled with zeros, which would read as a measured tie.
    if (!edge || !t) return std::nullopt;
    PatternVerdict v;
    v.edge = *edge;
    v.t = *t;
    v.trades = jr::integer(value, "n_trades");
    v.measuredAt = jr::str(value, "measured_at");
    v.holdBars = jr::integer(value, "hold_bars");
    v.universe = jr::integer(value, "universe_n");
    v.yearFrom = jr::integer(value, "year_from");
    if (const std::optional<QString> market = model::nonBlankText(model::raw(value, "market")))
        v.market = market->trimmed();
    jr::optNum(value, "run_up_pct");
    return v;
}

TrainPattern TrainPattern::fromJson(const Json& json) {
    TrainPattern p;
    p.id = jr::str(json, "id");
    p.name = jr::str(json, "name");
    p.hint = jr::str(json, "hint");
    p.poolSize = jr::integer(json, "pool_size");
    p.unit = jr::str(json, "unit").trimmed();
    p.ready = jr::boolean(json, "ready");
    p.trainable = jr::boolean(json, "trainable", true);
    // A missing or incomplete verdict leaves the field empty and the pattern itself still loads.
    p.verdict = PatternVerdict::tryFrom(model::raw(json, "verdict"));
    p.side = jr::lenientEnumOf(json, "side", kPatternSideWords, PatternSide::entry);
    return p;
}

}  // namespace vl
