#pragma once
// Location builders: the one place where locations with parameters are spelt. Every value is
// encoded (path segments as one segment, query values as query components), so the text of an id
// or a filter can never change which page a location reaches.

#include "core/json/json_reader.h"
#include "core/router/vl_location.h"

#include <QString>

namespace vl {

// The "/training" query of a server-keyed action map: session_id→session, mode, pattern→pat,
// setup, goal, hold (as "1"), hold_pnl→hpnl, strategy, new and daily (as "1"), lesson, sub,
// overlay, period, in that order. Null values and every other key are dropped.
VlQuery trainingQuery(const Json& action);

// {"pattern": pattern}
VlQuery backtestQuery(const QString& pattern);
// "/backtest?job=<job>"
QString backtestJobLocation(const QString& job);
// "/strategy/<id>"
QString strategyDetailLocation(const QString& id);
// {"session": session}
VlQuery reviewQuery(const QString& session);
// "/login?from=<location>": sends a guest to sign in and back.
QString loginLocationFor(const QString& location);

struct VlRoute {
    // "/backtest/runs/<id>"
    static QString savedRun(const QString& id);
};

}  // namespace vl
