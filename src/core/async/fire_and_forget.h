#pragma once
// Starting a coroutine nobody waits for.

#include <QString>
#include <qcoro/qcorotask.h>

namespace vl {

// Lets `task` run to its end on its own. A failure is logged with qDebug as `what` and the failure's
// label (its kind, exception type and status), never the exception's text, which can carry a token
// or server words.
void fireAndForget(QCoro::Task<void> task, const QString& what);

}  // namespace vl
