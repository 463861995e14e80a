#include "core/async/fire_and_forget.h"

#include "core/network/failure_kind.h"

#include <QDebug>

namespace vl {

namespace {

QCoro::Task<void> runLogged(QCoro::Task<void> task, QString what) {
    try {
        co_await task;
    } catch (...) {
        qDebug().noquote() << what << "failed:" << failureLabel(std::current_exception());
    }
}

}  // namespace

void fireAndForget(QCoro::Task<void> task, const QString& what) {
    // The wrapper task is dropped at once: a QCoro task whose handle is gone still runs to its end
    // and frees itself.
    runLogged(std::move(task), what);
}

}  // namespace vl
