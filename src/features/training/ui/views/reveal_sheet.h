#pragma once
// What the trainee sees the moment a game is over: which instrument and stretch it was, whether it
// counted, the changes of tier, wallet and achievements, the result against holding with the score
// grid, the standing goal, the previous game and the note; below, the ways on.

#include "features/training/model/session_view.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vl {

class VlSheetRoute;

// How "再来一局" and "重打这一局" open the next game. The training page gives its own session's: the
// next game keeps what was being practised (pattern, goal, filters, strategy, lesson), and what
// becomes of the press (a refusal, an answer lost) lands in that session's state, which the page
// shows. Without them, a plain new game of the mode or a replay opens on a training page of its own.
struct RevealExits {
    std::function<void()> newGame;
    // Completes once the replay is open or its failure is in the session's state.
    std::function<QCoro::Task<void>(QString sessionId)> replay;
};

// Shows the sheet for the session as it is now (later changes are not followed); completes when it
// closes.
QCoro::Task<void> showRevealSheet(QWidget* context, SessionView view, std::optional<QString> lesson, RevealExits exits = {});

// The sheet's content, for a route that is already open.
QWidget* revealSheet(VlSheetRoute* route, const SessionView& view, const std::optional<QString>& lesson, RevealExits exits = {});

}  // namespace vl
