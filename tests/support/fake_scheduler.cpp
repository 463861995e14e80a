/*
 * Runs timers on a simulated clock that advance() moves. Both arming calls go through arm(), which
 * files the timer in a map ordered by due time and id and notes its key under the id, so advance()
 * can take the earliest from the front and cancel() can find one by id. The two maps must change
 * together. Due times count elapsed time, not wall time, which is why setNow() leaves them alone.
 */
#include "support/fake_scheduler.h"

#include <algorithm>

namespace vl::test {

namespace {
// Timers that keep re-arming at the same instant would never let advance() return.
constexpr int kMaxFiringsAtOneInstant = 100000;
}  // namespace

FakeScheduler::FakeScheduler(qint64 startMs) : _wallOffsetMs(startMs) {}

Scheduler::TimerId FakeScheduler::singleShot(int ms, std::function<void()> fn) {
    return arm(std::max(ms, 0), 0, std::move(fn));
}

Scheduler::TimerId FakeScheduler::periodic(int ms, std::function<void()> fn) {
    // At least 1 ms, since an interval of 0 marks a single shot in arm().
    const int interval = std::max(ms, 1);
    return arm(interval, interval, std::move(fn));
}

Scheduler::TimerId FakeScheduler::arm(qint64 delayMs, qint64 intervalMs, std::function<void()> fn) {
    const TimerId id = _nextId++;
    const Key key{_elapsedMs + delayMs, id};
    _timers.emplace(key, Timer{id, intervalMs, std::make_shared<std::function<void()>>(std::move(fn))});
    _keys.emplace(id, key);
    return id;
}

void FakeScheduler::cancel(TimerId id) {
    const auto it = _keys.find(id);
    if (it == _keys.end()) return;
    _timers.erase(it->second);
    _keys.erase(it);
}

void FakeScheduler::advance(qint64 ms) {
    const qint64 target = _elapsedMs + std::max<qint64>(ms, 0);
    int firingsAtInstant = 0;
    while (!_timers.empty() && _timers.begin()->first.first <= target) {
        auto node = _timers.extract(_timers.begin());
        Timer& timer = node.mapped();
        const qint64 due = node.key().first;
        // Counts firings in a row that leave the clock where it is; the first one at a later
        // instant starts again at 1.
        firingsAtInstant = due == _elapsedMs ? firingsAtInstant + 1 : 1;
        if (firingsAtInstant > kMaxFiringsAtOneInstant)
            qFatal("FakeScheduler: timers keep re-arming at the same instant");
        // The clock stands at the due time during the callback: a 50 ms timer armed by one due at
        // 100 is due at 150, and still fires in this call if the target reaches that.
        _elapsedMs = due;
        // Re-arm a periodic timer before calling it, so the callback can cancel it.
        const std::shared_ptr<std::function<void()>> fn = timer.fn;
        if (timer.intervalMs > 0) {
            const Key next{due + timer.intervalMs, timer.id};
            _keys[timer.id] = next;
            node.key() = next;
            _timers.insert(std::move(node));
        } else {
            _keys.erase(timer.id);
        }
        (*fn)();
    }
    // A 100 ms periodic timer armed at 0 fires at 100 and 200 under advance(250); the clock then
    // ends at 250, with 50 ms left until the next firing.
    _elapsedMs = target;
}

// With 500 ms elapsed, setNow(2000) stores an offset of 1500, so nowMs() gives 2000.
void FakeScheduler::setNow(qint64 epochMs) { _wallOffsetMs = epochMs - _elapsedMs; }

qint64 FakeScheduler::msUntilNext() const {
    return _timers.empty() ? -1 : _timers.begin()->first.first - _elapsedMs;
}

ScopedFakeScheduler::ScopedFakeScheduler(qint64 startMs)
    : FakeScheduler(startMs), _previous(Scheduler::setCurrent(this)) {}

ScopedFakeScheduler::~ScopedFakeScheduler() { Scheduler::setCurrent(_previous); }

}  // namespace vl::test
