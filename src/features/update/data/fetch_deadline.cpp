/*
 * Ends a fetch through its cancel token, from a timer for the whole run or a repeating one that
 * compares byte counts. The first limit to run out stores its message and stops both timers. The
 * fetch then ends as cancelled, and rethrowExpired replaces that with the stored reason.
 */
#include "features/update/data/fetch_deadline.h"

#include "features/update/model/update_error.h"

#include <limits>

namespace vl {

FetchDeadline::FetchDeadline(int overallMs, const FetchLimits& limits, const CancelToken& parent)
    : _limits(limits), _token(anyCancelled(parent, _own)) {
    _overall.startAfter(overallMs, [this] { expire(QStringLiteral("更新服务器响应超时，请稍后再试")); });
    _stall.startEvery(limits.stallWindowMs, [this] { checkStall(); });
}

void FetchDeadline::checkStall() {
    if (_received - _atWindowStart < _limits.stallMinBytes) {
        expire(QStringLiteral("更新服务器长时间没有数据，请稍后再试"));
        return;
    }
    // With a minimum of 1024, a window that goes from 5000 to 6000 bytes expires, while 6024
    // passes.
    _atWindowStart = _received;
}

void FetchDeadline::expire(const QString& why) {
    if (_expired) return;
    _expired = why;
    _overall.cancel();
    _stall.cancel();
    // Held here: the fetch ends inside this call, and its owner may destroy this deadline then.
    const CancelToken own = _own, token = _token;
    own->cancel();
}

void FetchDeadline::rethrowExpired() const {
    if (_expired) throw UpdateError(*_expired);
}

// At 16 KiB a second, 16 MiB adds 1024 s to a base of 60 s: 1,084,000 ms. The rate is at least 1,
// so the division cannot fail, and the sum is capped at what an int holds.
int artifactOverallMs(const FetchLimits& limits, qint64 length) {
    const qint64 perSecond = std::max<qint64>(limits.artifactMinBytesPerSecond, 1);
    const qint64 ms = qint64(limits.overallMs) + std::max<qint64>(length, 0) / perSecond * 1000;
    return int(std::min<qint64>(ms, std::numeric_limits<int>::max()));
}

}  // namespace vl
