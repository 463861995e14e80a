#pragma once
// What the trainee is told about a press whose answer was lost, once the session has been read
// again: whether the server carried the press out, found by comparing the view before the press
// with the one read. Never "retry": a second press of a carried-out order would buy twice.

#include "core/async/promise.h"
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

// A failure that may hide a request the server carried out: no answer, a gateway's or the server's
// failure, an answer that does not read; not the server's own refusal.
bool answerMayBeLost(const std::exception_ptr& failure);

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
    // The press, when the notice says it was not carried out: a later one that is makes it untrue.
    std::optional<SessionPress> undone = std::nullopt;
    // The words send the trainee on playing the game: once it is settled or at its last bar they
    // are no longer true.
    bool playsOn = false;
    // The game the words send a trainee who has left to, when they do: the one a press opened.
    std::optional<QString> toPlay = std::nullopt;
};

LostAnswerNotice lostAnswerNotice(const QString& cause, const SessionPress& press, const SessionView& before,
                                  const SessionView& held);

// The answer of a press still out: the session it brought, or nothing once the press failed or met
// its deadline. A game left before it comes is judged from it, for a read made while the press may
// still reach the server says nothing of it.
using PressAnswer = Promise<std::optional<SessionView>>;

// Reading the session again after a press whose outcome is unknown: soon at first, then less and
// less often, for a server that is down keeps failing every read and the trainee can also ask.
inline constexpr int kFirstConfirmWaitMs = 1000;
inline constexpr int kLongestConfirmWaitMs = 30000;
int nextConfirmWait(int waitMs);

class TrainRepository;
// The session as the server holds it, or nothing while it cannot be read.
QCoro::Task<std::optional<SessionView>> readHeldSession(std::shared_ptr<TrainRepository> repo, QString sessionId);

// A press that opens a session: a new game (the first of a page, "换一局", "再来一局") or a replay.
// Its answer lost, the server's unfinished game says whether it was opened: an opened game is the
// newest unfinished one, it is a game of the kind asked for, and it was not there before the press.
struct OpenPress {
    enum class Kind { start, newGame, replay };
    Kind kind = Kind::start;
    QString mode = {};
    bool daily = false;
    bool resumeActive = false;  // a start's: the unfinished game of the mode is taken up again
    std::optional<QString> pattern = std::nullopt;
    std::optional<QString> strategyId = std::nullopt;
    std::optional<QString> replayOf = std::nullopt;  // a replay's: the session replayed
    std::optional<SessionView> left = std::nullopt;     // the game on screen at the press
    std::optional<SessionView> settled = std::nullopt;  // that game as a new game settled it
    // The unfinished game the server pointed to just before the press ("" none); absent when that
    // could not be read.
    std::optional<QString> heldBefore = std::nullopt;

    // The day's question, or a start that takes up the unfinished game: an unfinished game of the
    // kind asked for that was there already is the press's game, resumed.
    bool resumes() const { return kind == Kind::start && (daily || resumeActive); }
};

// A game of the kind the press asks for, unfinished and not the one left.
bool ofPressedKind(const OpenPress& press, const SessionView& candidate);
// A game as it is just opened: no bar played, no fill but the holding it may start with.
bool untouched(const SessionView& game);
// Whether the press opened `candidate`: of the kind asked for and not there before the press. When
// what was there before is not known, or the press takes up a game of its kind, a game already
// played into was not opened by it.
bool openedBy(const OpenPress& press, const SessionView& candidate);

// What the server holds after an open press whose answer was lost.
struct OpenHeld {
    std::optional<SessionView> opened;  // the game the press opened, when it did
    // An unfinished game of the kind asked for that was there before the press: the day's question
    // or the game a start resumes is shown as `opened` too.
    bool earlier = false;
    std::optional<SessionView> left;    // the game left, as read again (a new game settles the played one)
};

// The unfinished game the server points to now ("" none); absent when it cannot be read.
QCoro::Task<std::optional<QString>> readHeldPointer(std::shared_ptr<TrainRepository> repo);

// Nothing while the server cannot be read, nor while the game asked for may lie beyond the part of
// the game list the server gives: then it is still being confirmed.
QCoro::Task<std::optional<OpenHeld>> readOpenHeld(std::shared_ptr<TrainRepository> repo, OpenPress press);

// "网络断了一下 —— 新的一局已经开好", "网络断了一下 —— 上一局已经结算，新的一局没开成"
LostAnswerNotice lostOpenNotice(const QString& cause, const OpenPress& press, const OpenHeld& held);

// "网络断了一下 —— 新的一局开没开成还在确认"
QString lostOpenPending(const QString& cause, const OpenPress& press);

}  // namespace vl
