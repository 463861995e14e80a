#pragma once
// Tells what a write came to through the window's snack-bar host taken before the call, for a
// trainee who is no longer where they pressed: the words of core/network/write_outcome.h, a lost
// answer read back first, and a failure offered again ("重试") with what the trainee wrote.
//
//     const QPointer<VlSnackbarHost> host = VlSnackbarHost::of(this);   // before the call
//     ... the write fails and its widget has gone ...
//     fireAndForget(vlTellWrite(host, act, failure, again, readBack), ...);

#include "core/network/write_outcome.h"

#include <QPointer>
#include <exception>
#include <functional>
#include <qcoro/qcorotask.h>

namespace vl {

class VlSnackbarHost;

// The write itself, sent again by "重试".
using VlWrite = std::function<QCoro::Task<void>()>;

// The key of the bars it shows.
inline const QString kWriteResultKey = QStringLiteral("write-result");

// Tells what the write that ended with `failure` (none: it was made) came to.
QCoro::Task<void> vlTellWrite(QPointer<VlSnackbarHost> host, WriteAct act, std::exception_ptr failure, VlWrite again,
                              WriteReadBack readBack);

// Tells an outcome already read back; a failure is offered again with `again`.
void vlTellOutcome(QPointer<VlSnackbarHost> host, const WriteAct& act, const WriteOutcome& outcome, VlWrite again,
                   WriteReadBack readBack);

// Sends `write` and tells what it came to.
QCoro::Task<void> vlWriteAndTell(QPointer<VlSnackbarHost> host, WriteAct act, VlWrite write, WriteReadBack readBack);

}  // namespace vl
