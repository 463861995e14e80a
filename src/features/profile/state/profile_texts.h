#pragma once
// The texts the profile page composes from the server's figures, and the few choices it makes on
// them (which rows come first, which habits share a tile). The server decides every number.

#include "features/profile/model/habit.h"
#include "features/profile/model/improvement.h"
#include "features/profile/model/profile_records.h"
#include "features/profile/model/profile_stats.h"
#include "features/profile/model/train_ability.h"
#include "features/profile/model/train_profile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace vl {

// "5 种理由 · 2 种要改"; without the tail when `warn` is below 1.
QString profileFoldCount(int n, const QString& noun, int warn);
// "—" for none, else "+1.50%".
QString profilePct(std::optional<double> x);
// "62%（41~80%）"
QString profileRateWithRange(double rate, double lo, double hi);
// The note under an average return: how it compares with holding; none when nothing can be said.
std::optional<QString> profileExcessNote(std::optional<double> excess, std::optional<double> ret);
// Whether any figure further down the page is in percentage points.
bool profilePpBelow(const TrainProfile& profile);
// The trend line told in words.
QString profileTrendText(const QList<double>& trend);
QString profileNotEnoughText(qint64 games, qint64 minGames);
// "同题局（今日一题） 5 局 · 净胜 +1"
QString profileSplitLine(const QString& label, qint64 games, qint64 net);
QString profileRedrawFact(const TrainRedraws& redraws);
std::optional<QString> profileRedrawFast(const TrainRedraws& redraws);
// The note's day as a local date, its name and code, joined by " · ".
QString profileNoteFacts(const TrainNote& note);
// "+3.00% · 跑赢一直拿着 2.00pp"; none without a return.
std::optional<QString> profileNoteResult(const TrainNote& note);

// Indices of the thin habits, grouped: habits sharing the same progress evidence form one group
// (standing where the first of them stood); every other habit is a group of its own.
QList<QList<int>> profileThinGroups(const QList<Habit>& habits);

// Reliable rows first (by excess, highest first), then the others (most games first).
QList<SkillRow> profileSkillSorted(const QList<SkillRow>& rows);
// The line of a row without enough games.
QString profileSkillShortfall(qint64 n, std::optional<qint64> minimum);
// "55%（40~70%）" from the row's rate and its pattern's interval; none without both.
std::optional<QString> profileSkillWinRate(const SkillRow& row, const PatternStat* stat);

// The progress card.
QString profileProgressShort(const Improvement& improvement);
// The reliable by-pattern comparisons, the largest gain first.
QList<QPair<QString, Improvement>> profileReliablePatterns(const ProfileImprovement& improvement);
std::optional<QString> profileUnreliablePatterns(const ProfileImprovement& improvement, bool withRows);

// The line under the family chips.
QString profileFamilyNote(const QList<ProfileFamily>& families, const QString& selection);

// The button under folded ops cards.
QString profileOpsMore(const QList<OpsCard>& cards, bool expanded);

// The ability block.
QString abilityScore(std::optional<double> score);
// An axis's value as the axis list prints it: its score, "覆盖" or "未测".
QString abilityAxisValue(const AbilityItem& item);
// What the radar draws, for a screen reader: each axis in order with its value and target.
QString abilityRadarSentence(const QList<AbilityItem>& items);
// A goal's recent outcomes, oldest first, for a screen reader.
QString goalDotsSentence(const QList<std::optional<bool>>& recent);
QStringList abilityThresholds(const TrainAbility& ability);
std::optional<QString> abilityCoverageLine(const TrainAbility& ability);
std::optional<QString> abilityGoalTally(const TrainAbility& ability);
QString abilityItemsSummary(const TrainAbility& ability);
QString abilityScoreSub(std::optional<double> weight, std::optional<double> threshold);
std::optional<double> abilityThreshold(const TrainAbility& ability, const QString& key);

}  // namespace vl
