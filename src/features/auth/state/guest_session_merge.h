#pragma once
// Moving a guest's practice sessions into the account that has just signed in. The call belongs
// to the training feature; the application wires it in when it builds the container, so sign-in
// does not reach into another feature.

#include "core/state/providers.h"

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vl {

// Answers how many sessions moved; what counts the games fetches again when some did.
using GuestSessionMerge = std::function<QCoro::Task<int>()>;

inline const auto guestSessionMergeProvider =
    Provider<GuestSessionMerge>::mustOverride(QStringLiteral("guestSessionMergeProvider"));

// How a merge ended, told where the trainee is: the games moved, or (none) the failure, with the
// merge to run again.
struct GuestMergeOutcome {
    std::optional<int> moved;
    QString failure;
    std::function<void()> retry;
};
using GuestMergeNotice = std::function<void(const GuestMergeOutcome&)>;

// The application tells it over its window, which outlives the sign-in page and dialog; without
// one nothing is told.
inline const auto guestMergeNoticeProvider = Provider<GuestMergeNotice>(
    QStringLiteral("guestMergeNoticeProvider"), [](Ref&) { return GuestMergeNotice([](const GuestMergeOutcome&) {}); });

// Merges the guest's sessions into the account signed in and tells how it ended through `notice`,
// taken before the sign-in. It touches nothing of the page that started it, so it runs to its end
// whatever page is shown meanwhile.
QCoro::Task<void> mergeGuestSessions(ProviderContainer* container, GuestMergeNotice notice);

}  // namespace vl
