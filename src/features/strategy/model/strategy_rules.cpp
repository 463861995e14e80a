/*
 * Reads a strategy's rule set, applies the editor's choices to it and writes it back. The stored
 * entry and exit objects are kept whole in entryMap and exitMap, and toJson sends them as they
 * are; only when one is absent does it build the object from entryPatternId, exitRule or holdBars.
 * The numeric parameter objects are copies for lookups and are not written out. Code that changes
 * an entry or exit must therefore keep the map and the members derived from it in step, as
 * withForm does.
 */
#include "features/strategy/model/strategy_rules.h"

#include "features/training/model/model_json.h"

namespace vl {

namespace {

// An overload of its own, preferred to the template for a QString, which has to pass through
// toStd. In both, an absent value becomes null, so the key is still written.
Json optJson(const std::optional<QString>& text) { return text ? Json(toStd(*text)) : Json(nullptr); }
template <class T>
Json optJson(const std::optional<T>& value) {
    return value ? Json(*value) : Json(nullptr);
}

std::optional<double> param(const Json& params, std::string_view key) {
    const auto it = params.find(key);
    if (it == params.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

// Both the kind and the rule word must match. The string test stands before toQString, so a rule
// of another type just means that this is not a hold exit.
bool isHoldExit(const Json& exit) {
    const Json& rule = model::raw(exit, "rule");
    return specPartKindOf(exit) == SpecPartKind::rule && rule.is_string() && exitRuleOf(toQString(rule)) == ExitRule::hold;
}

}  // namespace

Json numericParams(const Json& value) {
    Json out = Json::object();
    if (!value.is_object()) return out;
    // The keys of a read object are already unique, so each member is appended as it comes: a
    // lookup per member would make a wide object quadratic.
    auto& members = out.get_ref<Json::object_t&>();
    for (const auto& [key, member] : value.get_ref<const Json::object_t&>())
        if (member.is_number()) members.emplace_back(key, member);
    return out;
}

std::optional<double> StrategySpec::entryParam(std::string_view key) const { return param(entryParams, key); }
std::optional<double> StrategySpec::exitParam(std::string_view key) const { return param(exitParams, key); }

StrategySpec StrategySpec::fromJson(const Json& json) {
    const Json& entry = jr::object(json, "entry");
    const Json& exit = jr::object(json, "exit");
    const Json& risk = jr::object(json, "risk");
    const Json& era = jr::object(json, "era");
    const Json& exitParamsObject = jr::object(exit, "params");

    StrategySpec s;
    s.mode = jr::optStr(json, "mode");
    s.side = jr::str(json, "side", QStringLiteral("long"));
    s.entryPatternId = jr::optStr(entry, "id");
    // A hold exit leaves exitRule and exitMap unset; that pair of gaps is how toJson recognises it
    // and writes the hold rule from holdBars.
    const bool hold = isHoldExit(exit);
    const std::optional<QString> rule = jr::optStr(exit, "rule");
    const std::optional<QString> exitId = jr::optStr(exit, "id");
    // "rule" goes before "id", so exitRule may carry either a rule word or a pattern id.
    if (!hold) s.exitRule = rule ? rule : exitId;

    // Such an entry is left without a map, and toJson builds it again from entryPatternId.
    const bool patternWithoutParams = specPartKindOf(entry) == SpecPartKind::pattern && !jr::member(entry, "params");
    if (!patternWithoutParams) s.entryMap = entry;
    if (!hold) s.exitMap = exit;

    s.entryParams = numericParams(model::raw(entry, "params"));
    s.exitParams = numericParams(exitParamsObject);
    s.stopPct = jr::optNum(risk, "stop_pct");
    s.takePct = jr::optNum(risk, "take_pct");
    s.maxHoldBars = jr::optInt(risk, "max_hold_bars");
    s.maxOpens = jr::optInt(risk, "max_opens");
    s.yearFrom = jr::optInt(era, "year_from");
    s.yearTo = jr::optInt(era, "year_to");
    // The exit's own figure comes first, then the risk limit, then 10: with no hold_bars and a
    // max_hold_bars of 15 the result is 15.
    s.holdBars = jr::optInt(exitParamsObject, "hold_bars").value_or(s.maxHoldBars.value_or(10));
    return s;
}

Json StrategySpec::toJson() const {
    Json out = Json::object();
    out["mode"] = optJson(mode);
    out["side"] = toStd(side);
    if (entryMap) {
        out["entry"] = *entryMap;
    } else {
        Json entry = Json::object();
        entry["kind"] = "pattern";
        entry["id"] = optJson(entryPatternId);
        out["entry"] = entry;
    }
    // The order of the tests matters: a stored object wins over everything, a missing exitRule
    // then means hold, and a lone exitRule goes out as a pattern id.
    if (exitMap) {
        out["exit"] = *exitMap;
    } else if (!exitRule) {
        Json exit = Json::object();
        exit["kind"] = "rule";
        exit["rule"] = "hold";
        exit["params"] = Json::object({{"hold_bars", holdBars}});
        out["exit"] = exit;
    } else {
        Json exit = Json::object();
        exit["kind"] = "pattern";
        exit["id"] = toStd(*exitRule);
        out["exit"] = exit;
    }
    Json risk = Json::object();
    risk["stop_pct"] = optJson(stopPct);
    risk["take_pct"] = optJson(takePct);
    risk["max_hold_bars"] = optJson(maxHoldBars);
    risk["max_opens"] = optJson(maxOpens);
    out["risk"] = risk;
    Json era = Json::object();
    era["year_from"] = optJson(yearFrom);
    era["year_to"] = optJson(yearTo);
    out["era"] = era;
    return out;
}

StrategySpec StrategySpec::withForm(const StrategyForm& form) const {
    // Starts from a copy, so what the form does not cover, such as yearTo, maxHoldBars and
    // maxOpens, is carried over.
    StrategySpec s = *this;
    s.mode = form.mode;
    s.side = form.side;
    s.stopPct = form.stopPct;
    s.takePct = form.takePct;
    s.yearFrom = form.yearFrom;
    // A given map wins over a given pattern id, and the id and parameters are derived from it
    // afresh so that none of the old entry's remain.
    if (form.entryMap) {
        s.entryMap = *form.entryMap;
        s.entryPatternId = form.entryMap->is_object() ? jr::optStr(*form.entryMap, "id") : std::nullopt;
        s.entryParams = numericParams(form.entryMap->is_object() ? model::raw(*form.entryMap, "params") : Json());
    } else if (form.entryPatternId) {
        // Without this reset toJson would go on sending the old object instead of the new id.
        s.entryMap.reset();
        s.entryPatternId = form.entryPatternId;
        s.entryParams = Json::object();
    }
    // holdBars alone also clears the old exit: a form with 20 and no exitMap leaves map and rule
    // unset, so toJson writes a hold rule of 20 bars.
    if (form.exitMap || form.holdBars) {
        s.exitMap = form.exitMap;
        const bool objectMap = form.exitMap && form.exitMap->is_object();
        s.exitRule = objectMap ? jr::optStr(*form.exitMap, "rule") : std::nullopt;
        s.exitParams = numericParams(objectMap ? model::raw(*form.exitMap, "params") : Json());
    }
    if (form.holdBars) s.holdBars = *form.holdBars;
    return s;
}

// What toJson leaves out does not count: two specs with the same exitMap are equal even if their
// holdBars differ.
bool StrategySpec::operator==(const StrategySpec& other) const { return toJson().dump() == other.toJson().dump(); }

Json StrategyDraft::toJson() const {
    Json out = Json::object();
    out["name"] = toStd(name);
    out["memo"] = toStd(memo);
    out["spec"] = spec.toJson();
    return out;
}

}  // namespace vl
