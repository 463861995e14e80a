#pragma once
// The statistics tables of the trainee profile: by mode, pattern, entry reason, exit reason, goal,
// and the per-pattern skill table.

#include "core/json/json_reader.h"
#include "features/profile/model/habit_verdict.h"

#include <QList>
#include <QString>
#include <optional>

namespace vl {

struct ModeStat {
    std::optional<double> excessT;
    QString mode;
    QString label;
    qint64 games = 0;
    std::optional<double> avgReturnPct;
    std::optional<double> avgExcessPct;
    static ModeStat fromJson(const Json& json);
};

struct PatternStat {
    double winRateLo = 0;
    double winRateHi = 1;
    std::optional<double> excessT;
    QString pattern;
    QString name;
    qint64 games = 0;
    std::optional<double> winRate;
    std::optional<double> avgExcessPct;
    static PatternStat fromJson(const Json& json);
};

struct ReasonStat {
    QString id;
    QString reason;
    qint64 trips = 0;
    std::optional<double> winRate;
    double winRateLo = 0;
    double winRateHi = 1;
    QString verdict = QStringLiteral("info");  // kept as the server's word; decide through verdictKind()
    QString detail;
    std::optional<QString> drillTitle;
    std::optional<Json> drillAction;  // route query of the suggested practice
    HabitVerdict verdictKind() const { return habitVerdictParse(verdict); }
    static ReasonStat fromJson(const Json& json);
};

struct ExitReasonStat {
    QString id;
    QString reason;
    std::optional<double> earlyRate;  // share of exits after which the market kept moving the trainee's way
    double lo = 0;
    double hi = 0;
    QString verdict = QStringLiteral("info");  // as for ReasonStat
    QString detail;
    std::optional<QString> drillTitle;
    std::optional<Json> drillAction;
    HabitVerdict verdictKind() const { return habitVerdictParse(verdict); }
    static ExitReasonStat fromJson(const Json& json);
};

struct GoalStat {
    QString title;
    qint64 games = 0;
    qint64 judged = 0;
    qint64 done = 0;
    qint64 unjudged = 0;
    QList<std::optional<bool>> recent;  // oldest first
    static GoalStat fromJson(const Json& json);
};

struct SkillRow {
    QString key;
    QString name;
    qint64 n = 0;
    bool reliable = false;
    std::optional<double> winRate;
    std::optional<double> excess;
    std::optional<double> holdDays;
    std::optional<double> maxDrawdown;
    static SkillRow fromJson(const Json& json);
};

// The short text under a mode's or pattern's excess figure; "" when none is needed.
QString excessNote(qint64 games, std::optional<double> t, bool hasExcess);

}  // namespace vl
