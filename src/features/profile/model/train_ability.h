#pragma once
// The ability block of the trainee profile: overall score, bands, radar axes with facets, verdicts,
// thresholds, coverage and the tally of games played with a goal.

#include "core/json/json_reader.h"
#include "features/profile/model/habit_verdict.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace vl {

struct AbilityBand {
    QString key;
    QString name;
    std::optional<double> weight;
    std::optional<double> score;
    static AbilityBand fromJson(const Json& json);
};

struct AbilityFacet {
    QString key;
    QString label;
    QString text;
    bool measured = false;
    static AbilityFacet fromJson(const Json& json);
};

struct AbilityItem {
    QString key;
    QString name;
    std::optional<double> score;  // 0..10, stored as received
    bool measured = false;
    QString why;
    std::optional<double> target;
    QString measures;
    bool counted = true;
    QList<AbilityFacet> facets;
    static AbilityItem fromJson(const Json& json);
};

struct AbilityVerdict {
    QString level = QStringLiteral("info");  // kept as the server's word; the views single out warn
    QString text;
    HabitVerdict levelKind() const { return habitVerdictParse(level); }
    static AbilityVerdict fromJson(const Json& json);
};

struct AbilityCoverage {
    std::optional<qint64> measured;
    std::optional<qint64> counted;
    qint64 total = 0;
    QString note;
    static std::optional<AbilityCoverage> tryParse(const Json& value);
};

struct AbilityGoalTally {
    qint64 withGoal = 0;
    qint64 done = 0;
    qint64 missed = 0;
    qint64 unjudged = 0;
    static std::optional<AbilityGoalTally> tryParse(const Json& value);
};

struct TrainAbility {
    std::optional<double> total;
    QList<AbilityBand> bands;
    QList<AbilityItem> items;  // radar axes, in radar order
    QList<AbilityVerdict> verdicts;
    QList<QPair<QString, double>> thresholds;
    QList<QPair<QString, QString>> thresholdNames;
    std::optional<QString> version;
    std::optional<AbilityCoverage> coverage;
    std::optional<AbilityGoalTally> goals;

    int coverageOnlyCount() const;  // measured, not counted
    int scoredCount() const;          // measured and counted

    static TrainAbility fromJson(const Json& json);
    // A non-object gives none; a malformed value inside an object still fails.
    static std::optional<TrainAbility> tryParse(const Json& value);
};

}  // namespace vl
