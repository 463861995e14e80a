#pragma once
// The lobby's own data: the recent sessions, today's suggestion, the week's theme and the pool
// facts of the modes.

#include "core/state/providers.h"
#include "features/lobby/model/mode_pool.h"
#include "features/lobby/model/train_suggestion.h"
#include "features/training/model/catalogue.h"
#include "features/training/model/session_record.h"

namespace vl {

// The 12 most recent sessions of a signed-in trainee, empty for anybody else; disposed with its
// last listener.
extern const FutureProvider<QList<SessionRecord>> historyProvider;
// None for a guest or on any failure; disposed with its last listener.
extern const FutureProvider<std::optional<TrainSuggestion>> suggestionProvider;
// None on any failure; disposed with its last listener.
extern const FutureProvider<std::optional<TrainWeek>> weekProvider;
// Never fails: an empty map stands for anything that went wrong. Lives as long as the program.
extern const FutureProvider<ModePools> modePoolsProvider;

}  // namespace vl
