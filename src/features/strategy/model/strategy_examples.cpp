/*
 * Reads a strategy's historical examples and its ruler from JSON into plain records.
 * StrategyExamples::fromJson() drives the reading of the other types. A ruler that cannot be
 * placed is left absent, and one that was read still has unchecked indexes until ok() is asked.
 */
#include "features/strategy/model/strategy_examples.h"

#include "features/training/model/model_json.h"

namespace vl {

StrategyExample StrategyExample::fromJson(const Json& json) {
    StrategyExample e;
    e.tsCode = jr::str(json, "ts_code");
    e.name = jr::str(json, "name");
    e.eventDate = jr::str(json, "event_date");
    e.entryPrice = jr::optNum(json, "entry_price");
    e.afterPct = jr::optNum(json, "after_pct");
    e.note = jr::str(json, "note");
    // A curve that is not a list, or has fewer than two points, leaves the field absent, so a
    // present curve has at least one segment to draw.
    if (const Json& curve = model::raw(json, "curve"); curve.is_array() && curve.size() >= 2)
        e.curve = jr::toNumList(curve, "curve");
    jr::optInt(json, "after_bars");
    jr::optNum(json, "max_drawdown");
    return e;
}

// With 10 bars an entry at 9 passes without an exit; with one, the exit must come later, so the
// entry can be 8 at most.
bool StrategyRuler::ok() const {
    const int n = static_cast<int>(bars.size());
    if (n < 2 || entryIndex < 0 || entryIndex >= n) return false;
    return !exitIndex || (entryIndex < *exitIndex && *exitIndex < n);
}

QList<double> StrategyRuler::closes() const {
    QList<double> out;
    out.reserve(bars.size());
    for (const StrategyRulerBar& bar : bars) out.push_back(bar.close);
    return out;
}

std::optional<StrategyRuler> StrategyRuler::from(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const std::optional<int> entry = jr::optInt(value, "entry_i");
    if (!entry) return std::nullopt;
    StrategyRuler ruler;
    ruler.bars = jr::list(value, "bars", [](const Json& bar) {
        jr::optNum(bar, "h");
        jr::optNum(bar, "l");
        return StrategyRulerBar{jr::num(bar, "c")};
    });
    // The indexes are taken as sent, without comparing them with the number of bars; call ok()
    // before indexing with them.
    ruler.entryIndex = *entry;
    ruler.exitIndex = jr::optInt(value, "exit_i");
    return ruler;
}

StrategyExamples StrategyExamples::fromJson(const Json& json) {
    const Json& strategy = jr::object(json, "strategy");
    StrategyExamples out;
    out.id = jr::str(strategy, "id");
    out.name = jr::str(strategy, "name");
    out.condition = jr::str(json, "cond");
    out.note = jr::str(json, "note");
    out.examples = jr::list(json, "examples", StrategyExample::fromJson);
    out.ruler = StrategyRuler::from(model::raw(json, "ruler"));
    return out;
}

}  // namespace vl
