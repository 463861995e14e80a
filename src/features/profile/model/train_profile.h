#pragma once
// The trainee profile the server computes from finished games: overall result against simply
// holding, trend, habits, tables, improvement, skills, next step, redraws, question split, families,
// ops cards and ability. The client computes none of these numbers.

#include "core/json/json_reader.h"
#include "features/profile/model/habit.h"
#include "features/profile/model/improvement.h"
#include "features/profile/model/profile_records.h"
#include "features/profile/model/profile_stats.h"
#include "features/profile/model/train_ability.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace vl {

struct SplitCount {
    qint64 games = 0;
    qint64 net = 0;  // net wins against holding, signed
};

// The daily question (the same for every player) against questions the trainee picked.
struct QuestionSplit {
    SplitCount same;
    SplitCount self;
    static QuestionSplit fromJson(const Json& json);
};

struct TrainRedraws {
    qint64 total = 0;
    qint64 swapped = 0;
    qint64 fast = 0;
    qint64 played = 0;
    std::optional<qint64> fastSec;
    static TrainRedraws fromJson(const Json& json);
};

struct NextStep {
    QString pattern;
    QString name;
    QString why;
    qint64 n = 0;
    std::optional<double> excess;
    static NextStep fromJson(const Json& json);
};

struct ProfileImprovement {
    Improvement all;
    QList<QPair<QString, Improvement>> byPattern;
    static ProfileImprovement fromJson(const Json& json);
};

struct TrainProfile {
    qint64 games = 0;
    bool enough = false;
    qint64 minGames = 5;
    qint64 minTrendGames = 2;
    std::optional<double> winRate;
    double winRateLo = 0;
    double winRateHi = 1;
    std::optional<double> avgReturnPct;
    std::optional<double> medianReturnPct;
    std::optional<double> avgExcessPct;
    std::optional<double> medianExcessPct;
    std::optional<double> excessT;
    qint64 excessGames = 0;
    qint64 busted = 0;
    qint64 liquidations = 0;
    qint64 liquidationGames = 0;
    QList<Habit> habits;
    QList<double> trend;  // running net wins against holding, oldest game first
    QList<ModeStat> byMode;
    QList<ReasonStat> byReason;
    QList<ExitReasonStat> byExitReason;
    QList<PatternStat> byPattern;
    QList<GoalStat> byGoal;
    std::optional<ProfileImprovement> improvement;
    QList<SkillRow> skill;
    std::optional<qint64> skillMinN;
    std::optional<NextStep> next;
    std::optional<TrainRedraws> redraws;
    std::optional<QuestionSplit> questionSplit;
    QList<ProfileFamily> families;
    QList<OpsCard> ops;
    std::optional<TrainAbility> ability;

    static TrainProfile fromJson(const Json& json);
};

}  // namespace vl
