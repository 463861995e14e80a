#pragma once
// Runs asynchronous writes one at a time, in the order they were appended. A write's turn comes
// after every earlier write has finished and never before the next turn of the scheduler; a write
// whose `due` check fails when its turn comes is skipped, a write that fails is dropped.

#include <coroutine>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

namespace vl {

class WriteChain {
public:
    using Job = std::function<QCoro::Task<void>()>;

    // Completes when this write has run or been skipped.
    QCoro::Task<void> append(std::function<bool()> due, Job job);

private:
    struct Link {
        bool done = false;
        std::vector<std::coroutine_handle<>> waiters;
    };
    struct Awaiter {
        std::shared_ptr<Link> link;
        bool await_ready() const noexcept { return link->done; }
        void await_suspend(std::coroutine_handle<> handle) { link->waiters.push_back(handle); }
        void await_resume() const noexcept {}
    };

    static QCoro::Task<void> drive(std::shared_ptr<Link> previous, std::shared_ptr<Link> mine,
                                   std::function<bool()> due, Job job);

    std::shared_ptr<Link> _tail;
};

}  // namespace vl
