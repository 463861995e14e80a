#pragma once
// What the daily question card decides: its state, the location its button opens and the line
// about today's players. The location is also what the training page's daily chip and the reveal
// sheet's nudge open.

#include "features/training/model/daily_question.h"

#include <QString>

namespace vl {

enum class DailyCardState { start, crowd, ranked };

DailyCardState dailyCardState(const DailyQuestion& question, bool signedIn);
// Today's own game when it was played and has a session, else a new game on today's question.
QString dailyCtaRoute(const DailyQuestion& question);
QString dailyCrowdLine(const DailyQuestion& question);

}  // namespace vl
