#include "core/storage/write_chain.h"

#include "core/async/scheduler.h"

namespace vl {

QCoro::Task<void> WriteChain::append(std::function<bool()> due, Job job) {
    std::shared_ptr<Link> previous = std::exchange(_tail, std::make_shared<Link>());
    return drive(std::move(previous), _tail, std::move(due), std::move(job));
}

QCoro::Task<void> WriteChain::drive(std::shared_ptr<Link> previous, std::shared_ptr<Link> mine,
                                    std::function<bool()> due, Job job) {
    if (previous) {
        Awaiter awaiter{previous};  // named: GCC 12 destroys an owning temporary awaiter twice
        co_await awaiter;
    }
    // The turn of a write never comes within the call that asked for it, so a change of identity
    // made right after (a sign-out following a renewal) is seen before the write runs.
    co_await Scheduler::current().delay(0);
    if (due()) {
        try {
            co_await job();
        } catch (...) {
            // A failed write leaves memory ahead of storage until the next write.
        }
    }
    mine->done = true;
    const auto waiters = std::move(mine->waiters);
    for (auto handle : waiters) handle.resume();
}

}  // namespace vl
