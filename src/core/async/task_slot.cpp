#include "core/async/task_slot.h"

#include <utility>

namespace vl {

CancelToken TaskSlot::start() {
    cancel();
    _token = std::make_shared<CancelSignal>();
    return _token;
}

void TaskSlot::startAfter(int ms, std::function<void()> fn) {
    start();
    _scheduler = &Scheduler::current();
    // Cleared before the call: `fn` may restart this slot or destroy its owner.
    _timer = _scheduler->singleShot(ms, [this, fn = std::move(fn)] {
        _timer = 0;
        fn();
    });
}

void TaskSlot::startEvery(int ms, std::function<void()> fn) {
    start();
    _scheduler = &Scheduler::current();
    _timer = _scheduler->periodic(ms, std::move(fn));
}

CancelToken TaskSlot::token() {
    if (!_token || _token->isCancelled()) _token = std::make_shared<CancelSignal>();
    return _token;
}

void TaskSlot::cancel() {
    if (_timer != 0) _scheduler->cancel(std::exchange(_timer, 0));
    // Emptied first: a task that resumes on the cancel may start the next one in this slot.
    if (const CancelToken token = std::exchange(_token, nullptr)) token->cancel();
}

}  // namespace vl
