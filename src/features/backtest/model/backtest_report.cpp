/*
 * Reads a backtest report from JSON in nested parts, the scope, the trade summaries and the curve,
 * which BacktestReport::fromJson() puts together. A missing number either falls back to 0 or stays
 * an empty optional, depending on the reader chosen, so swapping readers changes what callers see.
 * Some fields are read and dropped just to check their type. A reading error leaves by exception,
 * so no half-filled report is returned.
 */
#include "features/backtest/model/backtest_report.h"

#include "core/json/json_text_form.h"

namespace vl {

namespace {

// A real; absent or null gives 0; anything but a number fails.
double real(const Json& json, std::string_view key) { return jr::num(json, key, 0.0); }

// A list of texts, each item in its text form (null as "null"); absent or null gives none.
QStringList codes(const Json& json, std::string_view key) {
    // Items are converted, not filtered: ["a", null] gives two entries, so each text keeps its
    // position in the list.
    QStringList out;
    const Json* items = jr::member(json, key);
    if (!items) return out;
    if (!items->is_array()) throw JsonReadError("字段 " + std::string(key) + " 应为列表");
    for (const Json& item : *items) out.push_back(jsonTextForm(item));
    return out;
}

// A text with at least one non-blank character, kept untrimmed; anything else gives none.
std::optional<QString> label(const Json& json, std::string_view key) {
    // A wrong type gives none here, where codes() would throw.
    const Json* value = jr::member(json, key);
    if (!value || !value->is_string()) return std::nullopt;
    QString text = toQString(*value);
    // Trimming serves only the test: " A " is returned with its spaces, while a text of spaces
    // alone gives none.
    if (text.trimmed().isEmpty()) return std::nullopt;
    return text;
}

// Turns an object such as {"stop": 3, "time": 2} into the pairs ("stop", 3) and ("time", 2). Each
// count is read again by its key, so it goes through the same integer reader as the other counts;
// the pairs follow the object's own iteration order.
QList<QPair<QString, int>> readExitMix(const Json& json) {
    QList<QPair<QString, int>> out;
    const Json& mix = jr::object(json, "exit_mix");
    for (auto it = mix.begin(); it != mix.end(); ++it)
        out.push_back({QString::fromStdString(it.key()), jr::integer(mix, it.key())});
    return out;
}

}  // namespace

BacktestScope BacktestScope::fromJson(const Json& json) {
    BacktestScope s;
    s.symbols = jr::integer(json, "symbols");
    s.symbolsWithSignal = jr::integer(json, "symbols_with_signal");
    s.signalCount = jr::integer(json, "signals");
    s.trades = jr::integer(json, "trades");
    s.firstEntry = jr::optStr(json, "first_entry");
    s.lastEntry = jr::optStr(json, "last_entry");
    s.survivorship = jr::str(json, "survivorship");
    s.market = label(json, "market");
    s.adjustSkipped = codes(json, "adjust_skipped");
    s.flatSkipped = codes(json, "flat_skipped");
    jr::optNum(json, "edge_pp");  // checked for its type, not kept
    // These stay empty when missing, so an absent edge is not taken for an edge of 0.
    s.edgeT = jr::optNum(json, "edge_t");
    s.edgeLocalPp = jr::optNum(json, "edge_local_pp");
    s.edgeLocalT = jr::optNum(json, "edge_local_t");
    s.universeNote = jr::optStr(json, "universe_note");
    return s;
}

// A missing win_rate reads as 0, the same as a real 0, while a missing payoff stays empty and can
// be told apart.
BacktestSummary BacktestSummary::fromJson(const Json& json) {
    BacktestSummary s;
    s.n = jr::integer(json, "n");
    s.winRate = real(json, "win_rate");
    s.medianRet = real(json, "median_ret");
    s.payoff = jr::optNum(json, "payoff");
    s.expectancy = real(json, "expectancy");
    s.avgHold = real(json, "avg_hold");
    s.maxDdOfTrade = real(json, "max_dd_of_trade");
    s.avgMae = real(json, "avg_mae");
    s.avgMfe = real(json, "avg_mfe");
    s.winMaeP80 = real(json, "win_mae_p80");
    s.costDrag = real(json, "cost_drag");
    s.exitMix = readExitMix(json);
    s.runUp = real(json, "run_up");
    jr::optNum(json, "avg_ret");  // checked for their type, not kept
    jr::optNum(json, "profit_factor");
    return s;
}

BacktestCurve BacktestCurve::fromJson(const Json& json) {
    BacktestCurve c;
    // Dates and nav are separate lists, read without comparing their lengths; code that pairs them
    // by index has to allow for that.
    c.dates = codes(json, "dates");
    c.nav = jr::numList(json, "nav");
    c.annualReturn = real(json, "annual_return");
    c.maxDrawdown = real(json, "max_drawdown");
    c.sharpe = jr::optNum(json, "sharpe");
    c.exposure = real(json, "exposure");
    c.skipped = jr::integer(json, "skipped");
    real(json, "total_return");  // checked for its type, not kept
    return c;
}

BacktestReport BacktestReport::fromJson(const Json& json) {
    BacktestReport r;
    r.scope = BacktestScope::fromJson(jr::object(json, "scope"));
    r.overall = BacktestSummary::fromJson(jr::object(json, "overall"));
    r.inSample = BacktestSummary::fromJson(jr::object(json, "in_sample"));
    r.outOfSample = BacktestSummary::fromJson(jr::object(json, "out_of_sample"));
    r.baseline = BacktestSummary::fromJson(jr::object(json, "baseline"));
    r.baselineLocal = BacktestSummary::fromJson(jr::object(json, "baseline_local"));
    r.curve = BacktestCurve::fromJson(jr::object(json, "curve"));
    r.warnings = codes(json, "warnings");
    const Json* manifest = jr::member(json, "run_manifest");
    // An absent manifest, or an empty answer from tryFromJson(), leaves only this field empty; the
    // rest of the report stands.
    r.runManifest = manifest ? RunManifest::tryFromJson(*manifest) : std::nullopt;
    return r;
}

}  // namespace vl
