#pragma once
// Games the trainee left while the result of a press was still being confirmed. Each is read again,
// with the same growing waits as on the game's own page, until the read lands; the trainee is then
// told what became of the press wherever they are, for a buy the server carried out must not go
// unmentioned because its page has gone.

#include "core/async/task_slot.h"
#include "core/state/providers.h"
#include "features/training/model/session_view.h"
#include "features/training/state/lost_answer.h"

#include <QString>
#include <functional>
#include <optional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace vl {

class TrainRepository;

struct LeftGameNotice {
    int serial = 0;  // grows with every notice, so that the same words twice are still news
    QString text;
    std::optional<QString> toPlay = std::nullopt;  // the game the words send the trainee to
};

class LeftGames : public Notifier<LeftGameNotice> {
public:
    LeftGameNotice build(Ref& ref) override;
    // Reads `sessionId` until it lands, first after `waitMs`. A press still out (`answer`) is judged
    // from its own answer; only once it has failed or met its deadline is the session read.
    void follow(QString sessionId, SessionPress press, SessionView before, int waitMs = kFirstConfirmWaitMs,
                std::shared_ptr<PressAnswer> answer = {});
    // The same for a press that opens a game: reads what the server holds until it lands.
    void followOpen(OpenPress press, int waitMs = kFirstConfirmWaitMs, std::shared_ptr<PressAnswer> answer = {});

private:
    // What became of the press, or nothing while it cannot be read.
    using Read = std::function<QCoro::Task<std::optional<LeftGameNotice>>()>;
    // What became of the press, from the session its answer brought.
    using Answered = std::function<LeftGameNotice(const SessionView&)>;
    QCoro::Task<void> confirm(Read read, int waitMs, std::shared_ptr<PressAnswer> answer, Answered answered);

    // The confirmations under way, all of the identity signed in when they were handed over.
    TaskSlot _pending;
};

extern const NotifierProvider<LeftGames> leftGamesProvider;

}  // namespace vl
