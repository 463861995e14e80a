#pragma once
// Moving a guest's practice sessions into the account that has just signed in. The call belongs
// to the training feature; the application wires it in when it builds the container, so sign-in
// does not reach into another feature.

#include "core/state/providers.h"

#include <functional>
#include <qcoro/qcorotask.h>

namespace vl {

// Answers how many sessions moved; what counts the games fetches again when some did.
using GuestSessionMerge = std::function<QCoro::Task<int>()>;

inline const auto guestSessionMergeProvider =
    Provider<GuestSessionMerge>::mustOverride(QStringLiteral("guestSessionMergeProvider"));

}  // namespace vl
