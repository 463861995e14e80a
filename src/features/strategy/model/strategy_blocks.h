#pragma once
// The server's building blocks of the strategy editor, and matching a stored entry or exit back to
// a block and preset.

#include <QList>
#include <QString>
#include <optional>

#include "core/json/json_reader.h"
#include "features/strategy/model/strategy_words.h"

namespace vl {

struct BlockPreset {
    Json params = Json::object();  // numeric members only
    QString label;
    QString text;

    // Same members, numerically equal values (20 equals 20.0; a text never equals a number).
    bool sameParams(const Json& stored) const;

    static BlockPreset fromJson(const Json& json);
};

struct EntryBlock {
    QString id;
    QString name;
    QString why;
    QList<BlockPreset> presets;
    int defaultPreset = 0;

    // {"kind": "indicator", "id", "params"} for a valid preset index.
    Json entryJson(int index) const;

    static EntryBlock fromJson(const Json& json);
};

struct ExitBlock {
    QString rule;  // the server's word, sent back in exitJson()
    QString name;
    QString why;
    QList<BlockPreset> presets;
    int defaultPreset = 0;

    bool isHold() const { return exitRuleOf(rule) == ExitRule::hold; }
    // {"kind": "rule", "rule"} with "params" only when the preset has any.
    Json exitJson(int index) const;

    static ExitBlock fromJson(const Json& json);
};

struct EntryMatch {
    EntryBlock block;
    int preset = 0;
};

struct ExitMatch {
    ExitBlock block;
    int preset = 0;
};

struct StrategyBlocks {
    QList<ExitBlock> exits;
    QList<EntryBlock> entries;

    std::optional<ExitBlock> block(const QString& rule) const;
    std::optional<EntryBlock> entryBlock(const QString& id) const;
    // Throws JsonReadError only for a stored "params" that is not an object.
    std::optional<ExitMatch> find(const std::optional<Json>& exit) const;
    std::optional<EntryMatch> findEntry(const std::optional<Json>& entry) const;

    static StrategyBlocks fromJson(const Json& json);
};

}  // namespace vl
