#pragma once
// What the trainee is told about a press whose answer was lost, once the session has been read
// again: whether the server carried the press out, found by comparing the view before the press
// with the one read. Never "retry": a second press of a carried-out order would buy twice.

#include "features/training/model/session_view.h"

#include <QString>
#include <exception>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vl {

// A press that changes the session, as it was sent.
struct SessionPress {
    enum class Kind { order, step, bracket, finish };
    Kind kind = Kind::step;
    FillSide side = FillSide::other;  // an order's
    std::optional<double> stopLoss = std::nullopt;  // a bracket's levels; one left out is removed
    std::optional<double> takeProfit = std::nullopt;
};

bool pressCarriedOut(const SessionPress& press, const SessionView& before, const SessionView& held);

// How the answer was lost: "网络断了一下", "服务器没有正常答复（504）", "服务器的答复读不出来".
QString lostAnswerCause(const std::exception_ptr& failure);

// "网络断了一下 —— 这笔买入已经成交"
QString lostAnswerOutcome(const QString& cause, const SessionPress& press, const SessionView& before,
                          const SessionView& held);

// "网络断了一下 —— 刚才那一步的结果还在确认"
QString lostAnswerPending(const QString& cause);

// "刚才离开的那一局 —— 这笔买入已经成交": the same, told once the trainee has left the game.
QString leftGameOutcome(const SessionPress& press, const SessionView& before, const SessionView& held);

// What says whether a press whose answer was lost was carried out. It is the one message that tells
// the trainee money moved, so it stays until dismissed rather than going with the ordinary toasts.
struct LostAnswerNotice {
    QString text;  // "网络断了一下 —— 这笔买入已经成交"
    QString away;  // the same for a trainee who has left the game: "刚才离开的那一局 —— 这笔买入已经成交"
};

LostAnswerNotice lostAnswerNotice(const QString& cause, const SessionPress& press, const SessionView& before,
                                  const SessionView& held);

// Reading the session again after a press whose outcome is unknown: soon at first, then less and
// less often, for a server that is down keeps failing every read and the trainee can also ask.
inline constexpr int kFirstConfirmWaitMs = 1000;
inline constexpr int kLongestConfirmWaitMs = 30000;
int nextConfirmWait(int waitMs);

class TrainRepository;
// The session as the server holds it, or nothing while it cannot be read.
QCoro::Task<std::optional<SessionView>> readHeldSession(std::shared_ptr<TrainRepository> repo, QString sessionId);

}  // namespace vl
