#include "core/network/exchange_watch.h"

#include <algorithm>
#include <limits>

namespace vl {

ExchangeWatch::ExchangeWatch(HttpTimeouts limits, std::function<void()> onExpired)
    : _limits(limits), _onExpired(std::move(onExpired)) {
    arm(_limits.connectMs, TransportFailure::connectTimeout);
}

void ExchangeWatch::sending() {
    if (_phase == Phase::receive) return;
    _phase = Phase::send;
    arm(_limits.sendMs, TransportFailure::sendTimeout);
}

void ExchangeWatch::waiting() {
    _phase = Phase::receive;
    arm(_limits.receiveMs, TransportFailure::receiveTimeout);
}

// Every sign of the answer restarts the receive limit: it bounds the pauses, not the whole answer.
void ExchangeWatch::received(qint64 bytes) {
    waiting();
    _answerBytes += bytes;
    if (_answerBeganMs || _limits.minBytesPerSecond <= 0) return;
    _answerBeganMs = Scheduler::current().nowMs();
    _pace.startAfter(_limits.receiveMs, [this] { judgePace(); });
}

// An answer that has begun keeps the floor rate on average, less one pause as long as the receive
// limit allows: a slow server may think before its body, but a crawl cannot hold a call open.
void ExchangeWatch::judgePace() {
    const qint64 dueMs =
        *_answerBeganMs + _limits.receiveMs + _answerBytes * 1000 / _limits.minBytesPerSecond;
    const qint64 leftMs = dueMs - Scheduler::current().nowMs();
    if (leftMs <= 0) {
        expire(TransportFailure::tooSlow);
        return;
    }
    _pace.startAfter(int(std::min<qint64>(leftMs, std::numeric_limits<int>::max())), [this] { judgePace(); });
}

void ExchangeWatch::stop() {
    _pause.cancel();
    _pace.cancel();
}

void ExchangeWatch::arm(int ms, TransportFailure kind) {
    if (ms <= 0) {
        _pause.cancel();
        return;
    }
    _pause.startAfter(ms, [this, kind] { expire(kind); });
}

void ExchangeWatch::expire(TransportFailure kind) {
    if (_fired) return;
    _fired = kind;
    stop();
    _onExpired();
}

}  // namespace vl
