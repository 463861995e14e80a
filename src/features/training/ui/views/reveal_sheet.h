#pragma once
// What the trainee sees the moment a game is over: which instrument and stretch it was, whether it
// counted, the changes of tier, wallet and achievements, the result against holding with the score
// grid, the standing goal, the previous game and the note; below, the ways on.

#include "features/training/model/session_view.h"

#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vl {

class VlSheetRoute;

// Shows the sheet for the session as it is now (later changes are not followed); completes when it
// closes.
QCoro::Task<void> showRevealSheet(QWidget* context, SessionView view, std::optional<QString> lesson);

// The sheet's content, for a route that is already open.
QWidget* revealSheet(VlSheetRoute* route, const SessionView& view, const std::optional<QString>& lesson);

}  // namespace vl
