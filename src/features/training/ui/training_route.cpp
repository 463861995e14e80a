/*
 * Translates between the query of the "/training" address and the values the training page starts
 * from. Reading goes through TrainingArgs::fromQuery, which parses the filters first and then
 * decides from the parsed values whether the prep screen is needed. Writing goes through
 * trainingSessionLocation, which puts a session id into the address, so reading that address back
 * skips the prep screen. The functions share no mutable state; the filter reader and writer must
 * agree on their keys.
 */
#include "features/training/ui/training_route.h"

#include "core/router/locations.h"

#include <QRegularExpression>

namespace vl {
namespace {

// Yields a year only for an optional sign followed by digits: "2015" gives 2015, "20a5" gives
// nothing. "99999999999" passes the pattern but overflows int, so the ok flag turns it into
// nothing as well.
std::optional<int> decimalYear(const std::optional<QString>& text) {
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    if (!text || !decimal.match(*text).hasMatch()) return std::nullopt;
    bool ok = false;
    const int value = text->toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

bool isOne(const std::optional<QString>& text) {
    return text == QStringLiteral("1");
}

}  // namespace

TrainFilters trainFiltersFromQuery(const VlQuery& query) {
    TrainFilters filters;
    filters.yearFrom = decimalYear(queryValue(query, QStringLiteral("from")));
    filters.yearTo = decimalYear(queryValue(query, QStringLiteral("to")));
    filters.excludeSt = isOne(queryValue(query, QStringLiteral("nost")));
    filters.setup = queryValue(query, QStringLiteral("setup"));
    filters.hold = isOne(queryValue(query, QStringLiteral("hold")));
    const std::optional<QString> pnl = queryValue(query, QStringLiteral("hpnl"));
    // Any other value is dropped, leaving holdPnl unset; it is read independently of the hold
    // flag.
    if (pnl == QStringLiteral("loss") || pnl == QStringLiteral("profit")) filters.holdPnl = pnl;
    return filters;
}

// Unset filters and false flags are left out, which the reader takes as unset or false. A yearFrom
// of 2015 with excludeSt gives from=2015 and nost=1.
VlQuery trainFiltersToQuery(const TrainFilters& filters) {
    VlQuery query;
    if (filters.yearFrom) query.append({QStringLiteral("from"), QString::number(*filters.yearFrom)});
    if (filters.yearTo) query.append({QStringLiteral("to"), QString::number(*filters.yearTo)});
    if (filters.excludeSt) query.append({QStringLiteral("nost"), QStringLiteral("1")});
    if (filters.setup) query.append({QStringLiteral("setup"), *filters.setup});
    if (filters.hold) query.append({QStringLiteral("hold"), QStringLiteral("1")});
    if (filters.holdPnl) query.append({QStringLiteral("hpnl"), *filters.holdPnl});
    return query;
}

// A non-empty session wins over everything else. The nost, hold and hpnl filters do not count as a
// choice, so an address with only nost=1 still gets the prep screen, while from=2015 skips it.
bool trainingNeedsPrep(bool daily, const TrainFilters& filters, bool isNew, const std::optional<QString>& goal,
                       const std::optional<QString>& session) {
    if (session && !session->isEmpty()) return false;
    if (isNew) return false;
    if (filters.yearFrom || filters.yearTo || filters.setup) return false;
    if (goal) return false;
    return !daily;
}

QString trainingSessionLocation(const TrainFilters& filters, const std::optional<QString>& goal,
                                const std::optional<QString>& lesson, const QString& mode, bool noHint,
                                const std::optional<QString>& pattern, const QString& session,
                                const std::optional<QString>& strategy) {
    Json named = Json::object();
    // Empty values are skipped like missing ones, so they never reach trainingQuery.
    const auto add = [&named](const char* key, const std::optional<QString>& value) {
        if (value && !value->isEmpty()) named[key] = toStd(*value);
    };
    add("pattern", pattern);
    add("goal", goal);
    add("strategy", strategy);
    add("lesson", lesson);
    VlQuery query = trainingQuery(named);
    query += trainFiltersToQuery(filters);
    if (noHint) query.append({QStringLiteral("nohint"), QStringLiteral("1")});
    query.append({QStringLiteral("session"), session});
    query.append({QStringLiteral("mode"), mode});
    return locationOf(QStringLiteral("/training"), query);
}

TrainingArgs TrainingArgs::fromQuery(const VlQuery& query) {
    TrainingArgs args;
    args.mode = queryValue(query, QStringLiteral("mode")).value_or(QStringLiteral("blind_a"));
    args.session = queryValue(query, QStringLiteral("session"));
    args.filters = trainFiltersFromQuery(query);
    args.pattern = queryValue(query, QStringLiteral("pat"));
    args.goal = queryValue(query, QStringLiteral("goal"));
    args.strategy = queryValue(query, QStringLiteral("strategy"));
    args.lesson = queryValue(query, QStringLiteral("lesson"));
    VlQuery chart;
    for (const char* key : {"sub", "overlay", "period"}) {
        const std::optional<QString> value = queryValue(query, QLatin1String(key));
        if (value && !value->isEmpty()) chart.append({QLatin1String(key), *value});
    }
    if (!chart.isEmpty()) args.chartOverrides = chart;
    args.noHint = isOne(queryValue(query, QStringLiteral("nohint")));
    args.isNew = isOne(queryValue(query, QStringLiteral("new")));
    args.daily = isOne(queryValue(query, QStringLiteral("daily")));
    // Must stay after the assignments above, since it reads the fields they fill.
    args.needsPrep = trainingNeedsPrep(args.daily, args.filters, args.isNew, args.goal, args.session);
    return args;
}

}  // namespace vl
