#pragma once
// One run of an asynchronous boolean job shared by everyone who asks while it runs: the first
// caller starts it, later callers join it, and the slot empties when it completes, so the next
// caller starts a fresh run. A job that fails counts as false.

#include <coroutine>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

namespace vl {

class SingleFlight {
public:
    using Job = std::function<QCoro::Task<bool>()>;

    // Joins the run in flight, or starts `job` when none runs.
    QCoro::Task<bool> run(const Job& job);
    bool inFlight() const { return static_cast<bool>(*_slot); }

    SingleFlight() = default;
    SingleFlight(const SingleFlight&) = delete;
    SingleFlight& operator=(const SingleFlight&) = delete;

private:
    struct Flight {
        bool done = false;
        bool result = false;
        std::vector<std::coroutine_handle<>> waiters;
    };
    struct Awaiter {
        std::shared_ptr<Flight> flight;
        bool await_ready() const noexcept { return flight->done; }
        void await_suspend(std::coroutine_handle<> handle) { flight->waiters.push_back(handle); }
        bool await_resume() const noexcept { return flight->result; }
    };

    static QCoro::Task<void> drive(std::shared_ptr<Flight> flight, Job job,
                                   std::weak_ptr<std::shared_ptr<Flight>> slot);

    // Shared so a run that outlives this object still finds (and leaves alone) its slot.
    std::shared_ptr<std::shared_ptr<Flight>> _slot = std::make_shared<std::shared_ptr<Flight>>();
};

}  // namespace vl
