#pragma once
// What the "/training" location carries: the training query read into the page's arguments, the
// URL form of the training filters, and the location of a running session.

#include "core/router/vl_location.h"
#include "features/training/model/train_filters.h"

#include <QString>
#include <optional>

namespace vl {

// "from"/"to" as decimal years (not a number: unset), "nost"=1, "setup" as given, "hold"=1 and
// "hpnl" only when it is "loss" or "profit".
TrainFilters trainFiltersFromQuery(const VlQuery& query);
// Only what is set, in the order from, to, nost, setup, hold, hpnl.
VlQuery trainFiltersToQuery(const TrainFilters& filters);

// False when a session is named, a new game is asked for, the filters narrow the draw (years or a
// setup) or a goal is set; otherwise the page opens on its preparation step unless it is the daily
// question.
bool trainingNeedsPrep(bool daily, const TrainFilters& filters, bool isNew, const std::optional<QString>& goal,
                       const std::optional<QString>& session);

// The "/training" location of a running session: pattern (as "pat"), goal, strategy and lesson when
// not empty, the filters, "nohint", then "session" and "mode".
QString trainingSessionLocation(const TrainFilters& filters, const std::optional<QString>& goal,
                                const std::optional<QString>& lesson, const QString& mode, bool noHint,
                                const std::optional<QString>& pattern, const QString& session,
                                const std::optional<QString>& strategy);

// The arguments of the training page, read from its query.
struct TrainingArgs {
    QString mode = QStringLiteral("blind_a");
    std::optional<QString> session;
    TrainFilters filters;
    std::optional<QString> pattern;
    std::optional<QString> goal;
    std::optional<QString> strategy;
    std::optional<QString> lesson;
    // The chart overrides as the query gives them ("sub", "overlay", "period", those that are not
    // empty); none when the query sets none of the three.
    std::optional<VlQuery> chartOverrides;
    bool noHint = false;
    bool isNew = false;
    bool daily = false;
    bool needsPrep = false;

    static TrainingArgs fromQuery(const VlQuery& query);
    bool operator==(const TrainingArgs&) const = default;
};

}  // namespace vl
