#include "features/training/state/left_games.h"

#include "core/async/fire_and_forget.h"
#include "core/async/scheduler.h"
#include "features/training/data/train_repository.h"

namespace vl {

const NotifierProvider<LeftGames> leftGamesProvider(QStringLiteral("leftGamesProvider"));

LeftGameNotice LeftGames::build(Ref& ref) {
    ref.watch(trainRepositoryProvider);
    return {};
}

void LeftGames::follow(QString sessionId, SessionPress press, SessionView before, int waitMs) {
    std::shared_ptr<TrainRepository> repo = ref().read(trainRepositoryProvider);
    fireAndForget(confirm(std::move(repo), std::move(sessionId), std::move(press), std::move(before), waitMs),
                  QStringLiteral("确认离开的那一局"));
}

QCoro::Task<void> LeftGames::confirm(std::shared_ptr<TrainRepository> repo, QString sessionId, SessionPress press,
                                     SessionView before, int waitMs) {
    const CancelToken life = disposeToken();
    for (int wait = waitMs;; wait = nextConfirmWait(wait)) {
        const bool cancelled = co_await Scheduler::current().delay(wait, life);
        if (cancelled || life->isCancelled()) co_return;
        auto read = readHeldSession(repo, sessionId);
        const std::optional<SessionView> held = co_await std::move(read);
        if (life->isCancelled()) co_return;
        if (held) {
            setState({state().serial + 1, leftGameOutcome(press, before, *held)});
            co_return;
        }
    }
}

}  // namespace vl
