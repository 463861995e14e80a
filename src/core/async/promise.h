#pragma once
// A value that arrives once, for coroutines to await without a Qt signal. An object that others
// wait for (a dialog, a sheet) owns one and fulfils it as it closes; a promise destroyed unfulfilled
// wakes its waiters with T{}, so nobody waits forever for an object that is gone. A signal would not
// do: a queued call to a deleted object is dropped, and the frame that waited for it leaks.
//
//   Promise<> _closed;                      // in the dialog; finish() calls _closed.fulfil({})
//   co_await dialog->closed();              // returns _closed.wait(); the dialog may be gone after
//
// Waiters resume inside fulfil(), in the order they came, after the value is stored.

#include <qcoro/qcorotask.h>  // before <coroutine>, which moc cannot read on its own

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vl {

// The value of a promise that only says "it happened".
struct Settled {};

template <class T = Settled>
class Promise {
public:
    Promise() = default;
    ~Promise() { fulfil(T{}); }
    Promise(const Promise&) = delete;
    Promise& operator=(const Promise&) = delete;

    // Stores `value` and resumes the waiters; only the first call counts.
    void fulfil(T value) {
        const std::shared_ptr<State> state = _state;
        if (state->value) return;
        state->value.emplace(std::move(value));
        for (const std::coroutine_handle<> waiter : std::exchange(state->waiters, {})) waiter.resume();
    }
    bool fulfilled() const { return _state->value.has_value(); }

    // Completes with the value, at once when it is already there. The promise may go meanwhile.
    QCoro::Task<T> wait() const { return waitFor(_state); }

private:
    struct State {
        std::optional<T> value;
        std::vector<std::coroutine_handle<>> waiters;
    };
    // Holds a plain pointer: some compilers destroy a temporary awaiter that owns resources twice.
    struct Awaiter {
        State* state;
        bool await_ready() const noexcept { return state->value.has_value(); }
        void await_suspend(std::coroutine_handle<> handle) { state->waiters.push_back(handle); }
        void await_resume() const noexcept {}
    };

    static QCoro::Task<T> waitFor(std::shared_ptr<State> state) {
        co_await Awaiter{state.get()};
        co_return *state->value;
    }

    std::shared_ptr<State> _state = std::make_shared<State>();
};

}  // namespace vl
