#pragma once
// The rule set of one strategy, as the server stores it under "spec", and the editor's result.

#include <QString>
#include <optional>

#include "core/json/json_reader.h"
#include "features/strategy/model/strategy_words.h"

namespace vl {

// The editor's choices applied by StrategySpec::withForm. The first five replace the strategy's members
// (an absent value included); the entry and exit members apply only when given.
struct StrategyForm {
    std::optional<QString> mode;
    QString side = QStringLiteral("long");
    std::optional<double> stopPct;
    std::optional<double> takePct;
    std::optional<int> yearFrom;
    std::optional<Json> entryMap;
    std::optional<QString> entryPatternId;
    std::optional<Json> exitMap;
    std::optional<int> holdBars;
};

class StrategySpec {
public:
    std::optional<QString> mode;
    QString side = QStringLiteral("long");
    std::optional<QString> entryPatternId;
    int holdBars = 10;
    std::optional<QString> exitRule;
    std::optional<double> stopPct;
    std::optional<double> takePct;
    std::optional<int> yearFrom;
    std::optional<int> yearTo;
    Json entryParams = Json::object();  // numeric members only, in the server's order
    Json exitParams = Json::object();
    std::optional<Json> entryMap;  // private copies of the stored objects
    std::optional<Json> exitMap;
    std::optional<int> maxHoldBars;
    std::optional<int> maxOpens;

    StrategySide sideKind() const { return strategySideOf(side); }
    EntryRule entryRuleKind() const { return entryRuleOf(entryPatternId.value_or(QString())); }
    ExitRule exitRuleKind() const { return exitRuleOf(exitRule.value_or(QString())); }
    std::optional<double> entryParam(std::string_view key) const;
    std::optional<double> exitParam(std::string_view key) const;

    // Strict about types; throws JsonReadError.
    static StrategySpec fromJson(const Json& json);
    // Always the six keys, in the order the server expects; stored objects keep their own order.
    Json toJson() const;
    StrategySpec withForm(const StrategyForm& form) const;

    // Specs compare by their JSON text, so 2 and 2.0 differ.
    bool operator==(const StrategySpec& other) const;
};

// Only the numeric members of a parameter object; anything but an object gives an empty object.
Json numericParams(const Json& value);

struct StrategyDraft {
    QString name;
    QString memo;
    StrategySpec spec;

    // The body of the create and update calls.
    Json toJson() const;
};

}  // namespace vl
