#pragma once
// What the home page shows of the training core, the lobby and learning: today's question, the
// unfinished session, the recent history, the training modes and the course. The application fills these hooks from the
// providers that own the values, so the home page does not reach into those features and tests
// answer them directly.

#include "core/state/providers.h"
#include "features/learn/model/learn_course.h"
#include "features/lobby/model/mode_pool.h"
#include "features/training/model/catalogue.h"
#include "features/training/model/daily_question.h"
#include "features/training/model/session_record.h"
#include "features/training/model/train_mode.h"

#include <QList>
#include <functional>
#include <optional>

namespace vl {

// None when the server has no question today.
extern const FutureProvider<std::optional<DailyQuestion>> homeDailyQuestionProvider;
extern const FutureProvider<std::optional<ActivePointer>> homeActivePointerProvider;
// The most recent sessions of a signed-in trainee, in the server's order; empty for a guest.
extern const FutureProvider<QList<SessionRecord>> homeHistoryProvider;
extern const FutureProvider<QList<TrainMode>> homeModesProvider;
// The modes' pool facts; an empty map stands for anything that went wrong.
extern const FutureProvider<ModePools> homeModePoolsProvider;
// The learning course, for the learn card.
extern const FutureProvider<LearnCourse> homeLearnCourseProvider;
// Fetches the values behind the hooks again (invalidating a hook alone would hand back the
// value its source still holds); the application fills these in.
struct HomeRefresh {
    std::function<void()> daily;  // the retry of the daily card
    std::function<void()> modes;  // the retry of the modes card
    std::function<void()> pull;   // the pull to refresh: history, pointer and suggestion
    std::function<void()> pointer;  // the unfinished session, read again as the page shows
};
extern const Provider<HomeRefresh> homeRefreshProvider;

}  // namespace vl
