#pragma once
// Who owns async work.
//
// Every piece of asynchronous work (a coroutine that waits for a request or a delay, a timer) has
// one owner: the object whose state it changes, a controller, a provider element or a widget. The
// owner holds a TaskSlot for each job it runs, and the slot holds one task at a time:
//   - start() cancels the task that runs in the slot and opens a new one;
//   - the slot's destructor cancels the running task, so no work outlives its owner;
//   - a cancelled task's requests are aborted (its token goes to the ApiClient call), its timer
//     never fires, and its delays end at once;
//   - after every co_await the coroutine checks its token and, when it was cancelled, returns
//     without touching anything: the owner may be gone.
//
//   QCoro::Task<void> Controller::load() {
//       const CancelToken task = _loading.start();  // a load still running is cancelled
//       const Json data = co_await _api->get(path, {}, task);
//       if (task->isCancelled()) co_return;          // superseded, or the controller is gone
//       ...
//   }
//
// Work that may run side by side and only has to stop with its owner joins the running task with
// token() instead of starting a new one.

#include "core/async/cancel_token.h"
#include "core/async/scheduler.h"

#include <functional>

namespace vl {

class TaskSlot {
public:
    TaskSlot() = default;
    ~TaskSlot() { cancel(); }
    TaskSlot(const TaskSlot&) = delete;
    TaskSlot& operator=(const TaskSlot&) = delete;

    // Cancels the running task and opens a new one; the coroutine that runs it keeps the token.
    CancelToken start();
    // Cancels the running task; the new one calls `fn` once after `ms` of scheduler time.
    void startAfter(int ms, std::function<void()> fn);
    // Cancels the running task; the new one calls `fn` every `ms` until it is cancelled. `fn` may
    // restart or cancel the slot.
    void startEvery(int ms, std::function<void()> fn);
    // The running task's token, opening a task when none runs.
    CancelToken token();
    // Cancels the running task, if any.
    void cancel();
    // True while a timer task waits for its next firing.
    bool pending() const { return _timer != 0; }

private:
    CancelToken _token;
    // The scheduler that armed the timer, which cancels it even if another one was installed since.
    Scheduler* _scheduler = nullptr;
    Scheduler::TimerId _timer = 0;
};

}  // namespace vl
