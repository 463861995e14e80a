#pragma once
// Time and timers go through the process-wide Scheduler so tests can drive them with the fake one
// (tests/support/fake_scheduler.h) and never sleep. Everything runs on the UI thread.

#include "core/async/cancel_token.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <QtGlobal>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <unordered_map>

namespace vl {

class Scheduler {
public:
    using TimerId = std::uint64_t;  // never 0

    virtual ~Scheduler() = default;

    // Milliseconds since the Unix epoch.
    virtual qint64 nowMs() const = 0;
    QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(nowMs(), Qt::UTC); }

    // Calls `fn` once after `ms` milliseconds (0 or less = on the next turn of the event loop).
    virtual TimerId singleShot(int ms, std::function<void()> fn) = 0;
    // Calls `fn` every `ms` milliseconds (at least 1) until cancelled; `fn` may cancel its own timer.
    virtual TimerId periodic(int ms, std::function<void()> fn) = 0;
    // Cancelling an unknown, fired or already cancelled timer does nothing.
    virtual void cancel(TimerId id) = 0;

    // The scheduler in use: the real one unless a test installed another.
    static Scheduler& current();
    // Installs `scheduler` (not owned) as the current one; nullptr restores the real one.
    // Returns the one installed before (nullptr when it was the real one).
    static Scheduler* setCurrent(Scheduler* scheduler);

    // `co_await Scheduler::current().delay(300, task)` resumes after 300 ms of scheduler time, or at
    // once when `cancel` fires first, and answers whether it was cancelled. A negative `ms` waits for
    // the cancel alone. The caller keeps `cancel` alive across the wait (a named local).
    class DelayAwaiter {
    public:
        DelayAwaiter(Scheduler& scheduler, int ms, CancelSignal* cancel)
            : _scheduler(&scheduler), _ms(ms), _cancel(cancel) {}
        bool await_ready() const noexcept { return _cancel && _cancel->isCancelled(); }
        void await_suspend(std::coroutine_handle<> handle);
        bool await_resume() const noexcept { return _cancel && _cancel->isCancelled(); }

    private:
        // Plain members only: some compilers destroy a temporary awaiter twice.
        Scheduler* _scheduler;
        int _ms;
        CancelSignal* _cancel;
    };
    DelayAwaiter delay(int ms, const CancelToken& cancel = {}) { return DelayAwaiter(*this, ms, cancel.get()); }
};

// The real scheduler: QTimer and the system clock. Timers live as children of the application
// object, so none outlives it.
class RealScheduler final : public Scheduler {
public:
    RealScheduler() = default;
    ~RealScheduler() override;
    RealScheduler(const RealScheduler&) = delete;
    RealScheduler& operator=(const RealScheduler&) = delete;

    qint64 nowMs() const override;
    TimerId singleShot(int ms, std::function<void()> fn) override;
    TimerId periodic(int ms, std::function<void()> fn) override;
    void cancel(TimerId id) override;

private:
    TimerId start(int ms, bool repeat, std::function<void()> fn);

    std::unordered_map<TimerId, QPointer<QTimer>> _timers;
    TimerId _nextId = 1;
};

}  // namespace vl
