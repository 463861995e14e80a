#pragma once
// The card of today's daily question: whether the trainee has played, how many players there
// are, the trainee's rank and the top of the day's board, and the button that starts or reopens
// today's game.

#include "features/training/model/daily_question.h"

#include <QWidget>

namespace vl {

QWidget* homeDailyCard(const DailyQuestion& question, bool signedIn);

}  // namespace vl
