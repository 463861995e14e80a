#pragma once
// Starting a coroutine nobody waits for.

#include <QString>
#include <exception>
#include <qcoro/qcorotask.h>

namespace vl {

// Lets `task` run to its end on its own. A failure is logged with qDebug as `what` and the kind of
// failure (exception type, and the status of an ApiException), never the exception's text, which
// can carry a token or server words.
void fireAndForget(QCoro::Task<void> task, const QString& what);

// The kind of a failure, safe to log: the exception type name, plus the status of an ApiException.
QString failureKind(std::exception_ptr error);

}  // namespace vl
