/*
 * Reads one page of session history from JSON, along with the mode labels that modeLabel() later
 * searches by key.
 */
#include "features/lobby/model/history_feed.h"

#include <algorithm>

namespace vl {

std::optional<QString> HistoryFeed::modeLabel(const QString& mode) const {
    for (const auto& [key, label] : modes)
        if (key == mode) return label;
    return std::nullopt;
}

HistoryFeed HistoryFeed::fromJson(const Json& json) {
    HistoryFeed feed;
    feed.items = jr::list(json, "items", SessionRecord::fromJson);
    // Without a total, the number of rows on this page stands in for it.
    feed.total = jr::optInt(json, "total").value_or(static_cast<int>(feed.items.size()));
    jr::optNum(json, "offset");
    const Json* modes = jr::member(json, "modes");
    // A missing list just leaves the labels empty, but a value of another type fails the whole
    // read.
    if (modes && !modes->is_array()) throw JsonReadError("字段 modes 应为列表");
    if (!modes) return feed;
    for (const Json& entry : *modes) {
        if (!entry.is_object()) continue;
        const auto mode = entry.find("mode");
        if (mode == entry.end() || !mode->is_string()) continue;
        const QString key = toQString(*mode);
        const QString label = jr::str(entry, "label", key);
        // A repeated key keeps its first position and takes the later label, so each key occurs
        // once.
        auto existing = std::find_if(feed.modes.begin(), feed.modes.end(), [&](const auto& m) { return m.first == key; });
        if (existing != feed.modes.end())
            existing->second = label;
        else
            feed.modes.push_back({key, label});
    }
    return feed;
}

}  // namespace vl
