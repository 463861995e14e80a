#pragma once
// One run of an asynchronous job shared by everyone who asks while it runs: the first caller
// starts it, later callers join it and all get its result, and the slot empties when it completes,
// so the next caller starts a fresh run. A job that fails gives a default Result (false).

#include <coroutine>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

namespace vl {

template <class Result>
class SingleFlightOf {
public:
    using Job = std::function<QCoro::Task<Result>()>;

    // Joins the run in flight, or starts `job` when none runs.
    QCoro::Task<Result> run(const Job& job) {
        std::shared_ptr<Flight> flight = *_slot;
        if (!flight) {
            flight = std::make_shared<Flight>();
            *_slot = flight;
            drive(flight, job, _slot);  // runs on its own; waiters are resumed when it ends
        }
        // A named awaiter: GCC 12 destroys a temporary awaiter that owns resources twice.
        Awaiter awaiter{flight};
        co_return co_await awaiter;
    }
    bool inFlight() const { return static_cast<bool>(*_slot); }

    SingleFlightOf() = default;
    SingleFlightOf(const SingleFlightOf&) = delete;
    SingleFlightOf& operator=(const SingleFlightOf&) = delete;

private:
    struct Flight {
        bool done = false;
        Result result{};
        std::vector<std::coroutine_handle<>> waiters;
    };
    struct Awaiter {
        std::shared_ptr<Flight> flight;
        bool await_ready() const noexcept { return flight->done; }
        void await_suspend(std::coroutine_handle<> handle) { flight->waiters.push_back(handle); }
        Result await_resume() const { return flight->result; }
    };

    static QCoro::Task<void> drive(std::shared_ptr<Flight> flight, Job job,
                                   std::weak_ptr<std::shared_ptr<Flight>> slot) {
        Result result{};
        try {
            result = co_await job();
        } catch (...) {
            result = Result{};
        }
        if (auto current = slot.lock(); current && *current == flight) current->reset();
        flight->done = true;
        flight->result = std::move(result);
        const auto waiters = std::move(flight->waiters);
        for (auto handle : waiters) handle.resume();
    }

    // Shared so a run that outlives this object still finds (and leaves alone) its slot.
    std::shared_ptr<std::shared_ptr<Flight>> _slot = std::make_shared<std::shared_ptr<Flight>>();
};

using SingleFlight = SingleFlightOf<bool>;

}  // namespace vl
