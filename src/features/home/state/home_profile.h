#pragma once
// The trainee profile as the home page reads it (the practice lobby reads it too): fetched while
// signed in, none otherwise, and fetched again when a session starts, finishes or is replayed and
// when the sign-in state changes.

#include "core/state/providers.h"
#include "features/profile/model/train_profile.h"

#include <optional>

namespace vl {

// Disposed with its last listener; no retry policy of its own.
extern const FutureProvider<std::optional<TrainProfile>> homeProfileProvider;

}  // namespace vl
