/*
 * Turns ids, filters and action maps into locations and query lists. The builders that return a
 * string encode their values through encodePathSegment or locationOf, while those that return a
 * VlQuery hold plain values, which are encoded when locationOf joins them to a path.
 */
#include "core/router/locations.h"

#include "core/json/json_text_form.h"

namespace vl {
namespace {

bool isOne(const Json& value) {
    return (value.is_boolean() && value.get<bool>()) || (value.is_string() && value.get<std::string>() == "1");
}

}  // namespace

VlQuery trainingQuery(const Json& action) {
    struct Key {
        const char* actionKey;
        const char* queryKey;
        bool flag;  // written as "1" when true or "1", else skipped
    };
    static const Key keys[] = {
        {"session_id", "session", false}, {"mode", "mode", false},       {"pattern", "pat", false},
        {"setup", "setup", false},        {"goal", "goal", false},       {"hold", "hold", true},
        {"hold_pnl", "hpnl", false},      {"strategy", "strategy", false}, {"new", "new", true},
        {"daily", "daily", true},         {"lesson", "lesson", false},   {"sub", "sub", false},
        {"overlay", "overlay", false},    {"period", "period", false},
    };
    VlQuery query;
    if (!action.is_object()) return query;
    // Walking the table rather than the action fixes the order of the query and leaves out keys
    // the table does not list. {"daily": 1, "hold": true, "mode": null} gives only hold=1: null is
    // skipped, and the number 1 is neither true nor the string "1".
    for (const Key& key : keys) {
        const auto it = action.find(key.actionKey);
        if (it == action.end() || it->is_null()) continue;
        if (key.flag) {
            if (isOne(*it)) query.append({QLatin1String(key.queryKey), QStringLiteral("1")});
            continue;
        }
        query.append({QLatin1String(key.queryKey), jsonTextForm(*it)});
    }
    return query;
}

VlQuery backtestQuery(const QString& pattern) {
    return {{QStringLiteral("pattern"), pattern}};
}

QString backtestJobLocation(const QString& job) {
    return locationOf(QStringLiteral("/backtest"), {{QStringLiteral("job"), job}});
}

QString strategyDetailLocation(const QString& id) {
    // An id "a/b" gives "/strategy/a%2Fb", which still splits into two pieces, and vlMatchRoute
    // decodes the second back to "a/b".
    return QStringLiteral("/strategy/") + encodePathSegment(id);
}

VlQuery reviewQuery(const QString& session) {
    return {{QStringLiteral("session"), session}};
}

QString loginLocationFor(const QString& location) {
    return locationOf(QStringLiteral("/login"), {{QStringLiteral("from"), location}});
}

QString VlRoute::savedRun(const QString& id) {
    return QStringLiteral("/backtest/runs/") + encodePathSegment(id);
}

}  // namespace vl
