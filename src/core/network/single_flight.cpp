#include "core/network/single_flight.h"

namespace vl {

QCoro::Task<bool> SingleFlight::run(const Job& job) {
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

QCoro::Task<void> SingleFlight::drive(std::shared_ptr<Flight> flight, Job job,
                                      std::weak_ptr<std::shared_ptr<Flight>> slot) {
    bool result = false;
    try {
        result = co_await job();
    } catch (...) {
        result = false;
    }
    if (auto current = slot.lock(); current && *current == flight) current->reset();
    flight->done = true;
    flight->result = result;
    const auto waiters = std::move(flight->waiters);
    for (auto handle : waiters) handle.resume();
}

}  // namespace vl
