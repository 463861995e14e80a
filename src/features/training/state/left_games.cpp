#include "features/training/state/left_games.h"

#include "core/async/fire_and_forget.h"
#include "core/async/scheduler.h"
#include "core/auth/identity_world.h"
#include "features/training/data/train_repository.h"

namespace vl {

const NotifierProvider<LeftGames> leftGamesProvider(QStringLiteral("leftGamesProvider"));

LeftGameNotice LeftGames::build(Ref& ref) {
    ref.watch(trainRepositoryProvider);
    // A confirmation reads the server as whoever is signed in. When the world does not go on to the
    // next identity, a press made before is not theirs to be told of: its confirmation is dropped,
    // and with it the reads that would go on every half minute. A guest signing in, or the account
    // back after an expiry, is told of it.
    ref.listen(identityStepProvider, [this](const IdentityStep& step) {
        if (!step.carry().world) _pending.cancel();
    });
    return {};
}

namespace {

QCoro::Task<std::optional<LeftGameNotice>> pressOutcome(std::shared_ptr<TrainRepository> repo, QString sessionId,
                                                        SessionPress press, SessionView before) {
    auto read = readHeldSession(std::move(repo), sessionId);
    const std::optional<SessionView> held = co_await std::move(read);
    if (!held) co_return std::nullopt;
    co_return LeftGameNotice{0, leftGameOutcome(press, before, *held)};
}

LeftGameNotice openNotice(const OpenPress& press, const OpenHeld& held) {
    const LostAnswerNotice notice = lostOpenNotice(QString(), press, held);
    return {0, notice.away, notice.toPlay};
}

QCoro::Task<std::optional<LeftGameNotice>> openOutcome(std::shared_ptr<TrainRepository> repo, OpenPress press) {
    auto read = readOpenHeld(std::move(repo), press);
    const std::optional<OpenHeld> held = co_await std::move(read);
    if (!held) co_return std::nullopt;
    co_return openNotice(press, *held);
}

}  // namespace

void LeftGames::follow(QString sessionId, SessionPress press, SessionView before, int waitMs, std::shared_ptr<PressAnswer> answer) {
    std::shared_ptr<TrainRepository> repo = ref().read(trainRepositoryProvider);
    Read read = [repo, sessionId, press, before] { return pressOutcome(repo, sessionId, press, before); };
    Answered answered = [press, before](const SessionView& held) { return LeftGameNotice{0, leftGameOutcome(press, before, held)}; };
    fireAndForget(confirm(std::move(read), waitMs, std::move(answer), std::move(answered)), QStringLiteral("确认离开的那一局"));
}

void LeftGames::followOpen(OpenPress press, int waitMs, std::shared_ptr<PressAnswer> answer) {
    std::shared_ptr<TrainRepository> repo = ref().read(trainRepositoryProvider);
    Read read = [repo, press] { return openOutcome(repo, press); };
    Answered answered = [press](const SessionView& opened) {
        const bool earlier = ofPressedKind(press, opened) && !openedBy(press, opened);
        return openNotice(press, OpenHeld{.opened = opened, .earlier = earlier, .left = std::nullopt});
    };
    fireAndForget(confirm(std::move(read), waitMs, std::move(answer), std::move(answered)), QStringLiteral("确认离开时开的那一局"));
}

QCoro::Task<void> LeftGames::confirm(Read read, int waitMs, std::shared_ptr<PressAnswer> answer, Answered answered) {
    const CancelToken life = disposeToken();
    const CancelToken identity = _pending.token();
    const auto over = [&] { return life->isCancelled() || identity->isCancelled(); };
    if (answer) {
        // Until the press's own answer comes or it fails, what became of it is still being confirmed.
        auto awaited = answer->wait();
        const std::optional<SessionView> held = co_await std::move(awaited);
        if (over()) co_return;
        if (held) {
            LeftGameNotice notice = answered(*held);
            notice.serial = state().serial + 1;
            setState(std::move(notice));
            co_return;
        }
        waitMs = 0;  // the press failed: the server is read at once
    }
    for (int wait = waitMs;; wait = nextConfirmWait(wait)) {
        const bool cancelled = co_await Scheduler::current().delay(wait, identity);
        if (cancelled || over()) co_return;
        // Read as a guest, the account's game is not found: the read waits for the sign-in.
        if (identityHeld(ref().container())) continue;
        auto attempt = read();
        std::optional<LeftGameNotice> told = co_await std::move(attempt);
        if (over()) co_return;
        if (told) {
            told->serial = state().serial + 1;
            setState(std::move(*told));
            co_return;
        }
    }
}

}  // namespace vl
