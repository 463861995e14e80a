/*
 * Reads the entry and exit blocks of the strategy editor from JSON, writes a chosen preset back as
 * a strategy part, and finds the block and preset a stored part came from. Reading keeps the
 * numeric params of each preset and brings the default index into range. Matching goes the other
 * way: the part's kind is checked, then its rule or id picks the block, then its params are
 * compared with each preset in turn. A part that fits no preset gives none, so callers can tell it
 * from a known one.
 */
#include "features/strategy/model/strategy_blocks.h"

#include "core/json/json_text_form.h"
#include "features/strategy/model/strategy_rules.h"
#include "features/training/model/model_json.h"

#include <string_view>
#include <unordered_map>

namespace vl {

namespace {

// Items that are not objects are skipped; a mistyped member inside an item still fails the read.
template <class Read>
auto objectList(const Json& object, std::string_view key, Read read) {
    using T = std::decay_t<decltype(read(std::declval<const Json&>()))>;
    // A missing member gives an empty list, while one that is present but not a list fails the
    // read.
    QList<T> out;
    const Json* items = jr::member(object, key);
    if (!items) return out;
    if (!items->is_array()) throw JsonReadError("字段 " + std::string(key) + " 应为列表");
    for (const Json& item : *items)
        if (item.is_object()) out.push_back(read(item));
    return out;
}

// Falls back to the first preset: with 3 presets, 2 is kept, while 3 and -1 become 0. With no
// presets the result is 0 as well, an index that presetParams() accepts.
int validDefault(const Json& json, qsizetype presetCount) {
    const int index = jr::integer(json, "default");
    return index < 0 || index >= presetCount ? 0 : index;
}

// The first preset that matches wins, so of two presets with equal params the later one is never
// reported.
template <class Block>
std::optional<int> matchingPreset(const Block& block, const Json& stored) {
    const Json& params = jr::object(stored, "params");
    for (int i = 0; i < block.presets.size(); ++i)
        if (block.presets[i].sameParams(params)) return i;
    return std::nullopt;
}

}  // namespace

bool BlockPreset::sameParams(const Json& stored) const {
    // Member names are unique within an object, so equal sizes plus finding each of our members in
    // the stored object prove that both have the same names. A stored {"n": 20, "k": 2} fails here
    // against {"n": 20}.
    if (!stored.is_object() || stored.size() != params.size()) return false;
    // An ordered object finds a member by walking it, so the stored members are indexed once: a
    // lookup per member would make a wide object quadratic.
    std::unordered_map<std::string_view, const Json*> storedByName;
    // The keys are views into `stored`, which outlives this local map.
    storedByName.reserve(stored.size());
    for (const auto& [name, value] : stored.get_ref<const Json::object_t&>())
        storedByName.emplace(name, &value);
    for (const auto& [name, value] : params.get_ref<const Json::object_t&>()) {
        const auto other = storedByName.find(name);
        if (other == storedByName.end() || !other->second->is_number() ||
            other->second->get<double>() != value.get<double>())
            return false;
    }
    return true;
}

BlockPreset BlockPreset::fromJson(const Json& json) {
    return {numericParams(jr::object(json, "params")), jr::str(json, "label"), jr::str(json, "text")};
}

namespace {

// A preset's params; none for an index outside the presets (a block the server sent without any).
Json presetParams(const QList<BlockPreset>& presets, int index) {
    return index >= 0 && index < presets.size() ? presets[index].params : Json::object();
}

}  // namespace

// "params" is written in every case, as an empty object when the index is out of range; exitJson()
// leaves it out instead.
Json EntryBlock::entryJson(int index) const {
    Json out = Json::object();
    out["kind"] = "indicator";
    out["id"] = toStd(id);
    out["params"] = presetParams(presets, index);
    return out;
}

EntryBlock EntryBlock::fromJson(const Json& json) {
    EntryBlock b{jr::str(json, "id"), jr::str(json, "name"), jr::str(json, "why"),
                 objectList(json, "presets", BlockPreset::fromJson), 0};
    // Set after the block is built, because the check needs the number of presets that were
    // actually read.
    b.defaultPreset = validDefault(json, b.presets.size());
    return b;
}

Json ExitBlock::exitJson(int index) const {
    Json out = Json::object();
    out["kind"] = "rule";
    out["rule"] = toStd(rule);
    const Json params = presetParams(presets, index);
    // Covers both a preset without params and an index outside the presets.
    if (!params.empty()) out["params"] = params;
    return out;
}

ExitBlock ExitBlock::fromJson(const Json& json) {
    ExitBlock b{jr::str(json, "rule"), jr::str(json, "name"), jr::str(json, "why"),
                objectList(json, "presets", BlockPreset::fromJson), 0};
    b.defaultPreset = validDefault(json, b.presets.size());
    return b;
}

// Gives back a copy, so the result stays valid when the lists change. Rules are compared as exact
// text.
std::optional<ExitBlock> StrategyBlocks::block(const QString& rule) const {
    for (const ExitBlock& b : exits)
        if (b.rule == rule) return b;
    return std::nullopt;
}

std::optional<EntryBlock> StrategyBlocks::entryBlock(const QString& id) const {
    for (const EntryBlock& b : entries)
        if (b.id == id) return b;
    return std::nullopt;
}

// Params are read last, after the kind and the rule are known to fit. An exit of another kind or
// with an unknown rule therefore gives none even if its "params" is malformed. A hold exit never
// matches, whatever presets its block has.
std::optional<ExitMatch> StrategyBlocks::find(const std::optional<Json>& exit) const {
    if (!exit || !exit->is_object() || specPartKindOf(*exit) != SpecPartKind::rule) return std::nullopt;
    const std::optional<ExitBlock> b = block(jsonTextForm(model::raw(*exit, "rule")));
    if (!b || b->isHold()) return std::nullopt;
    const std::optional<int> preset = matchingPreset(*b, *exit);
    if (!preset) return std::nullopt;
    return ExitMatch{std::move(*b), *preset};
}

// Same steps as find(), keyed by the indicator's id and with no block ruled out.
std::optional<EntryMatch> StrategyBlocks::findEntry(const std::optional<Json>& entry) const {
    if (!entry || !entry->is_object() || specPartKindOf(*entry) != SpecPartKind::indicator) return std::nullopt;
    const std::optional<EntryBlock> b = entryBlock(jsonTextForm(model::raw(*entry, "id")));
    if (!b) return std::nullopt;
    const std::optional<int> preset = matchingPreset(*b, *entry);
    if (!preset) return std::nullopt;
    return EntryMatch{std::move(*b), *preset};
}

// The order follows the fields of StrategyBlocks, exits before entries.
StrategyBlocks StrategyBlocks::fromJson(const Json& json) {
    return {objectList(json, "exits", ExitBlock::fromJson), objectList(json, "entries", EntryBlock::fromJson)};
}

}  // namespace vl
