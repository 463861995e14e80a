/*
 * Provides the process-wide scheduler, its QTimer version and the cancellable delay. Timers are
 * kept in a map by id until they are cancelled or, for a single shot, until they fire. A suspended
 * delay shares one state between its timer and its cancel signal, and the first to arrive resumes
 * the coroutine.
 */
#include "core/async/scheduler.h"

#include <QCoreApplication>
#include <algorithm>
#include <memory>
#include <utility>

namespace vl {

namespace {

Scheduler* installedScheduler = nullptr;

RealScheduler& realScheduler() {
    static RealScheduler scheduler;
    return scheduler;
}

}  // namespace

Scheduler& Scheduler::current() { return installedScheduler ? *installedScheduler : realScheduler(); }

Scheduler* Scheduler::setCurrent(Scheduler* scheduler) {
    return std::exchange(installedScheduler, scheduler);
}

RealScheduler::~RealScheduler() {
    // A timer already deleted with the application object reads as null here, and deleting null
    // does nothing.
    for (auto& [id, timer] : _timers) delete timer.data();
}

qint64 RealScheduler::nowMs() const { return QDateTime::currentMSecsSinceEpoch(); }

Scheduler::TimerId RealScheduler::singleShot(int ms, std::function<void()> fn) {
    return start(std::max(ms, 0), false, std::move(fn));
}

Scheduler::TimerId RealScheduler::periodic(int ms, std::function<void()> fn) {
    // An interval of 0 would make a repeating QTimer fire on every turn of the event loop.
    return start(std::max(ms, 1), true, std::move(fn));
}

Scheduler::TimerId RealScheduler::start(int ms, bool repeat, std::function<void()> fn) {
    const TimerId id = _nextId++;
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setSingleShot(!repeat);
    timer->setInterval(ms);
    // The callback is shared so a periodic one that cancels its own timer keeps running to its end.
    auto callback = std::make_shared<std::function<void()>>(std::move(fn));
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, repeat, callback] {
        // Removed before the callback runs, so cancelling the same id inside it finds nothing.
        if (!repeat) cancel(id);
        (*callback)();
    });
    _timers.emplace(id, timer);
    timer->start();
    return id;
}

void RealScheduler::cancel(TimerId id) {
    const auto it = _timers.find(id);
    if (it == _timers.end()) return;
    if (QTimer* timer = it->second.data()) {
        timer->stop();
        // Cancel can run inside this timer's own timeout signal, so deletion waits for the event
        // loop.
        timer->deleteLater();
    }
    _timers.erase(it);
}

namespace {

// What one suspended delay shares between its timer and its cancel: whichever comes first resumes.
struct DelayState {
    std::coroutine_handle<> handle;
    Scheduler* scheduler = nullptr;
    Scheduler::TimerId timer = 0;
    QMetaObject::Connection onCancel;
    bool finished = false;

    void finish() {
        if (finished) return;
        // Set before resuming, as the resumed code may fire the cancel signal. With a 300 ms delay
        // cancelled at 100 ms, the timer is cancelled and the later path finds nothing to do.
        finished = true;
        if (timer != 0) scheduler->cancel(timer);
        QObject::disconnect(onCancel);
        handle.resume();
    }
};

}  // namespace

void Scheduler::DelayAwaiter::await_suspend(std::coroutine_handle<> handle) {
    auto state = std::make_shared<DelayState>();
    state->handle = handle;
    state->scheduler = _scheduler;
    if (_cancel) {
        state->onCancel = QObject::connect(_cancel, &CancelSignal::cancelled, _cancel, [state] { state->finish(); });
    }
    // A negative wait starts no timer, so only a cancel token can end it.
    if (_ms >= 0) {
        state->timer = _scheduler->singleShot(_ms, [state] {
            // The timer has fired, so finish() has none to cancel.
            state->timer = 0;
            state->finish();
        });
    }
}

}  // namespace vl
