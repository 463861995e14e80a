#pragma once
// Watches a task that tests drive with the fake scheduler: whether it has ended, its value or the
// exception it ended with.
//
//   auto probe = vl::test::probe(client.get("/api/x"));
//   clock.advance(100);
//   QVERIFY(probe->done);
//   QCOMPARE(probe->value->dump(), ...);   or   probe->rethrow() inside QVERIFY_THROWS_EXCEPTION

#include <exception>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <type_traits>

namespace vl::test {

template <class T>
struct TaskProbe {
    bool done = false;
    std::optional<T> value;
    std::exception_ptr error;

    bool failed() const { return done && error; }
    void rethrow() const {
        if (error) std::rethrow_exception(error);
    }
    // A copy of the exception as E, or none when it ended otherwise.
    template <class E>
    std::optional<E> errorAs() const {
        if (!error) return std::nullopt;
        try {
            std::rethrow_exception(error);
        } catch (const E& e) {
            return e;
        } catch (...) {
            return std::nullopt;
        }
    }
};

template <>
struct TaskProbe<void> {
    bool done = false;
    std::exception_ptr error;
    bool failed() const { return done && error; }
    void rethrow() const {
        if (error) std::rethrow_exception(error);
    }
};

namespace detail {

template <class T>
QCoro::Task<void> watch(QCoro::Task<T> task, std::shared_ptr<TaskProbe<T>> probe) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
        } else {
            probe->value.emplace(co_await task);
        }
    } catch (...) {
        probe->error = std::current_exception();
    }
    probe->done = true;
}

}  // namespace detail

template <class T>
std::shared_ptr<TaskProbe<T>> probe(QCoro::Task<T> task) {
    auto state = std::make_shared<TaskProbe<T>>();
    detail::watch(std::move(task), state);
    return state;
}

}  // namespace vl::test
