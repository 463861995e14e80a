/*
 * Sends a write, turns its result into an outcome and shows that in a snack bar; the retry action
 * of a failed one runs the same sequence again. The host is held weakly, since it may go while a
 * coroutine waits.
 */
#include "design/feedback/vl_write_teller.h"

#include "core/async/fire_and_forget.h"
#include "design/feedback/vl_snackbar.h"

namespace vl {

QCoro::Task<void> vlTellWrite(QPointer<VlSnackbarHost> host, WriteAct act, std::exception_ptr failure, VlWrite again,
                              WriteReadBack readBack) {
    WriteOutcome outcome{WriteOutcome::Kind::done, act.done};
    if (failure) {
        QCoro::Task<WriteOutcome> settled = settleFailedWrite(act, failure, readBack);
        outcome = co_await std::move(settled);
    }
    vlTellOutcome(host, act, outcome, std::move(again), std::move(readBack));
}

void vlTellOutcome(QPointer<VlSnackbarHost> host, const WriteAct& act, const WriteOutcome& outcome, VlWrite again,
                   WriteReadBack readBack) {
    // The host may have been destroyed during the waiting; the outcome is then dropped.
    if (!host) return;
    VlSnackBar bar;
    bar.message = outcome.text;
    bar.key = kWriteResultKey;
    if (outcome.kind == WriteOutcome::Kind::failed && again) {
        // It stays until used: it holds what the trainee wrote.
        bar.durationMs = 0;
        bar.actionLabel = QStringLiteral("重试");
        // The bar outlives this call, so the action holds copies, not the references passed in.
        bar.onAction = [host, act, again, readBack] {
            fireAndForget(vlWriteAndTell(host, act, again, readBack), QStringLiteral("retry a write"));
        };
    }
    host->show(bar);
}

QCoro::Task<void> vlWriteAndTell(QPointer<VlSnackbarHost> host, WriteAct act, VlWrite write, WriteReadBack readBack) {
    std::exception_ptr failure;
    try {
        QCoro::Task<void> sent = write();
        co_await std::move(sent);
    } catch (...) {
        // Kept until the handler is left, because co_await is not allowed inside a catch block.
        failure = std::current_exception();
    }
    QCoro::Task<void> told = vlTellWrite(host, act, failure, write, readBack);
    co_await std::move(told);
}

}  // namespace vl
