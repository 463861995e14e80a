/*
 * Runs the guest merge and turns either ending, a count or an exception, into a single call of the
 * notice.
 */
#include "features/auth/state/guest_session_merge.h"

#include "core/async/fire_and_forget.h"
#include "core/network/failure_kind.h"
#include "core/network/failure_message.h"

#include <QDebug>

namespace vl {

QCoro::Task<void> mergeGuestSessions(ProviderContainer* container, GuestMergeNotice notice) {
    GuestMergeOutcome outcome;
    try {
        const GuestSessionMerge merge = container->read(guestSessionMergeProvider);
        const int moved = co_await merge();
        if (moved > 0) qDebug().noquote() << QStringLiteral("已把 %1 局练习并入账号").arg(moved);
        // Set for 0 as well, so an empty `moved` means the merge failed.
        outcome.moved = moved;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        qDebug().noquote() << QStringLiteral("并入游客练习失败（不影响登录）：") + failureLabel(error);
        outcome.failure = failureMessage(error);
        // Captures copies, not this coroutine's frame, which has ended by the time a retry runs;
        // the container must still exist then.
        outcome.retry = [container, notice] {
            fireAndForget(mergeGuestSessions(container, notice), QStringLiteral("merge the guest's games again"));
        };
    }
    notice(outcome);
}

}  // namespace vl
