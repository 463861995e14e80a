#pragma once
// A scheduler whose time moves only when a test says so.
//
//   vl::test::ScopedFakeScheduler clock;   // installed as Scheduler::current() until destroyed
//   startSomethingThatWaits();
//   clock.advance(300);                     // fires every timer due within the next 300 ms

#include "core/async/scheduler.h"

#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace vl::test {

class FakeScheduler : public Scheduler {
public:
    // 2026-01-01T00:00:00Z: a fixed start so dates in tests do not depend on the day they run.
    static constexpr qint64 kDefaultStartMs = 1767225600000;

    explicit FakeScheduler(qint64 startMs = kDefaultStartMs);
    FakeScheduler(const FakeScheduler&) = delete;
    FakeScheduler& operator=(const FakeScheduler&) = delete;

    qint64 nowMs() const override { return _wallOffsetMs + _elapsedMs; }
    TimerId singleShot(int ms, std::function<void()> fn) override;
    TimerId periodic(int ms, std::function<void()> fn) override;
    void cancel(TimerId id) override;

    // Moves time forward by `ms`, firing every timer that comes due on the way in time order (ties
    // in the order the timers were created), including timers armed by fired ones and each repetition of a
    // periodic one. advance(0) fires what is due now, such as zero-delay timers.
    void advance(qint64 ms);
    // Sets the wall clock only, as if the user changed it: pending timers keep their delays.
    void setNow(qint64 epochMs);
    // Timers armed and neither fired (single shot) nor cancelled.
    int pendingCount() const { return static_cast<int>(_timers.size()); }
    // Milliseconds until the next timer fires, or -1 when none is pending.
    qint64 msUntilNext() const;

private:
    struct Timer {
        TimerId id = 0;
        qint64 intervalMs = 0;  // 0 for a single shot
        std::shared_ptr<std::function<void()>> fn;
    };
    using Key = std::pair<qint64, TimerId>;  // (due, creation order)

    TimerId arm(qint64 delayMs, qint64 intervalMs, std::function<void()> fn);

    qint64 _wallOffsetMs;
    qint64 _elapsedMs = 0;
    TimerId _nextId = 1;
    std::map<Key, Timer> _timers;
    std::map<TimerId, Key> _keys;
};

// A FakeScheduler installed as the current scheduler for its lifetime; the previous one comes back
// when it is destroyed.
class ScopedFakeScheduler : public FakeScheduler {
public:
    explicit ScopedFakeScheduler(qint64 startMs = kDefaultStartMs);
    ~ScopedFakeScheduler() override;

private:
    Scheduler* _previous;
};

}  // namespace vl::test
