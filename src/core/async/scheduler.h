#pragma once
// Time and timers go through the process-wide Scheduler so tests can drive them with the fake one
// (tests/support/fake_scheduler.h) and never sleep. Everything runs on the UI thread.

#include <QDateTime>
#include <QtGlobal>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

namespace vl {

class Scheduler {
public:
    using TimerId = std::uint64_t;

    virtual ~Scheduler() = default;

    // Milliseconds since the Unix epoch.
    virtual qint64 nowMs() const = 0;
    QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(nowMs(), QTimeZone::UTC); }

    // Calls `fn` once after `ms` milliseconds (0 = on the next turn of the event loop).
    virtual TimerId singleShot(int ms, std::function<void()> fn) = 0;
    // Calls `fn` every `ms` milliseconds until cancelled.
    virtual TimerId periodic(int ms, std::function<void()> fn) = 0;
    // Cancelling an unknown or fired timer does nothing.
    virtual void cancel(TimerId id) = 0;

    // The scheduler in use: the real one unless a test installed another.
    static Scheduler& current();
    // Installs `scheduler` (not owned) as the current one; nullptr restores the real one.
    static void setCurrent(Scheduler* scheduler);

    // `co_await Scheduler::current().delay(300)` resumes after 300 ms of scheduler time.
    struct DelayAwaiter {
        Scheduler& scheduler;
        int ms;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) {
            scheduler.singleShot(ms, [handle] { handle.resume(); });
        }
        void await_resume() const noexcept {}
    };
    DelayAwaiter delay(int ms) { return DelayAwaiter{*this, ms}; }
};

// Owns one timer and cancels it when destroyed or replaced.
class TimerHandle {
public:
    TimerHandle() = default;
    ~TimerHandle() { stop(); }
    TimerHandle(const TimerHandle&) = delete;
    TimerHandle& operator=(const TimerHandle&) = delete;

    void startSingleShot(int ms, std::function<void()> fn);
    void startPeriodic(int ms, std::function<void()> fn);
    void stop();
    bool active() const { return _id != 0; }

private:
    Scheduler::TimerId _id = 0;
    bool _periodic = false;
};

}  // namespace vl
