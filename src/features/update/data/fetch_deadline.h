#pragma once
// The time limits of one fetch from the release host, on the Scheduler: it fails when it runs
// longer than its overall limit, or when it stalls (less than a trickle arrives within a window),
// so a host that answers a byte now and then cannot keep the client checking or downloading forever.
//
//   FetchDeadline deadline(limits.overallMs, limits, task);
//   options.cancel = deadline.token();
//   options.onProgress = [&deadline](qint64 received, qint64) { deadline.received(received); };
//   try { co_await fetch(...); } catch (...) { deadline.rethrowExpired(); throw; }

#include "core/async/task_slot.h"

#include <QString>
#include <optional>

namespace vl {

struct FetchLimits {
    int overallMs = 60'000;  // the index and a descriptor; an artifact adds time by its length
    int stallWindowMs = 30'000;
    qint64 stallMinBytes = 1024;  // a window that brings less is a stall
    qint64 artifactMinBytesPerSecond = 16 * 1024;
};

class FetchDeadline {
public:
    // Runs from now; `parent` cancels the fetch as well.
    FetchDeadline(int overallMs, const FetchLimits& limits, const CancelToken& parent);
    FetchDeadline(const FetchDeadline&) = delete;
    FetchDeadline& operator=(const FetchDeadline&) = delete;

    // The fetch's cancel: fires with the parent or when a limit runs out.
    const CancelToken& token() const { return _token; }
    // Bytes received so far.
    void received(qint64 bytes) { _received = bytes; }
    // Throws UpdateError saying which limit ran out, when one did.
    void rethrowExpired() const;

private:
    void expire(const QString& why);
    void checkStall();

    FetchLimits _limits;
    std::shared_ptr<CancelSignal> _own = std::make_shared<CancelSignal>();
    CancelToken _token;
    TaskSlot _overall;
    TaskSlot _stall;
    qint64 _received = 0;
    qint64 _atWindowStart = 0;
    std::optional<QString> _expired;
};

// The overall limit of an artifact of `length` bytes.
int artifactOverallMs(const FetchLimits& limits, qint64 length);

}  // namespace vl
