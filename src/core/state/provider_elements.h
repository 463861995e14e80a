#pragma once
// The typed elements behind each provider kind. Feature code does not use these directly; see
// providers.h.

#include "core/async/task_slot.h"
#include "core/state/async_value.h"
#include "core/state/provider_container.h"

#include <qcoro/qcorotask.h>

#include <concepts>
#include <coroutine>
#include <optional>
#include <utility>
#include <vector>

namespace vl {

namespace detail {
template <class S>
bool sameState(const S& a, const S& b) {
    if constexpr (std::equality_comparable<S>) {
        return a == b;
    } else {
        return false;  // without an equality every new state counts as a change
    }
}
}  // namespace detail

// An element whose state is one value of type S (for asynchronous kinds S is an AsyncValue). A
// build that throws keeps the exception, which every read then rethrows.
template <class S>
class StateElement : public ElementBase {
public:
    using ElementBase::ElementBase;

    // The fresh state; rethrows the build's failure.
    const S& state() {
        ensureFresh();
        if (_error) std::rethrow_exception(_error);
        if (!_state) throw std::logic_error(name().toStdString() + " has no state yet");
        return *_state;
    }
    const S* peek() const { return _state ? &*_state : nullptr; }

    // Replaces the state; listeners hear of it when it differs from the one before.
    void setState(S next) {
        std::optional<S> previous = std::move(_state);
        const bool failedBefore = static_cast<bool>(_error);
        _state.emplace(std::move(next));
        _error = nullptr;
        if (!previous || failedBefore || !detail::sameState(*previous, *_state)) {
            // Listeners get a copy: one of them may set the state again while the rest are told.
            const S announced = *_state;
            notifyListeners(previous ? &*previous : nullptr, &announced);
        }
    }
    void setBuildError(std::exception_ptr error) {
        _state.reset();
        _error = std::move(error);
    }

private:
    std::optional<S> _state;
    std::exception_ptr _error;
};

// The shared part of future providers and async notifiers: runs the build's task, drops answers of
// superseded builds, applies the retry policy and wakes those who await the next settled answer.
template <class T>
class AsyncElement : public StateElement<AsyncValue<T>> {
public:
    using Base = StateElement<AsyncValue<T>>;
    using Base::Base;

    // The next settled answer: data, or an error that no retry follows.
    QCoro::Task<T> settled() {
        auto waiter = std::make_shared<Waiter>();
        this->ensureFresh();
        const AsyncValue<T>* current = this->peek();
        if (current && !current->isLoading() && !_retry.pending()) {
            if (current->hasError()) std::rethrow_exception(current->error());
            co_return current->value();
        }
        _waiters.push_back(waiter);
        co_await WaiterAwaiter{waiter.get()};
        if (waiter->error) std::rethrow_exception(waiter->error);
        co_return std::move(*waiter->value);
    }

    bool holdsFailure() const override {
        const AsyncValue<T>* current = this->peek();
        return current && current->hasError() && !current->isLoading() && !_retry.pending();
    }

    // A state set from outside the build (async notifiers) supersedes a build in progress.
    void overrideState(AsyncValue<T> next) {
        this->cancelBuild();
        _retry.cancel();
        this->setState(std::move(next));
        settleIfDone();
    }

protected:
    using Run = std::function<QCoro::Task<T>(Ref&)>;

    // Starts one build: raises the loading flag and awaits `run` on the side.
    void launch(Run run) {
        if (!_retrying) {
            _retryCount = 0;
            _firstTryMs = Scheduler::current().nowMs();
        }
        _retrying = false;
        _retry.cancel();
        // A new identity's read keeps nothing of the previous identity's value.
        const AsyncValue<T>* current = this->currentRef()->startingOver() ? nullptr : this->peek();
        this->setState(current ? current->reloading() : AsyncValue<T>::loading());
        drive(std::static_pointer_cast<AsyncElement>(this->shared_from_this()), std::move(run), this->currentRef());
    }

    void unmount() override {
        _retry.cancel();
        failWaiters(std::make_exception_ptr(ProviderDisposedError(this->name())));
    }

private:
    struct Waiter {
        std::optional<T> value;
        std::exception_ptr error;
        std::coroutine_handle<> handle;
    };
    // Holds a plain pointer: the waiting frame owns the waiter (a shared_ptr temporary inside a
    // co_await expression is mishandled by some compilers).
    struct WaiterAwaiter {
        Waiter* waiter;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) { waiter->handle = handle; }
        void await_resume() const noexcept {}
    };

    // Awaits the build on its own frame, which keeps the builder and its Ref alive for the
    // builder's whole run; the answer is dropped when the build was cancelled meanwhile.
    static QCoro::Task<void> drive(std::weak_ptr<AsyncElement> weak, Run run, std::shared_ptr<Ref> ref) {
        const CancelToken task = ref->cancelToken();
        std::optional<T> value;
        std::exception_ptr error;
        try {
            value.emplace(co_await run(*ref));
        } catch (...) {
            error = std::current_exception();
        }
        const std::shared_ptr<AsyncElement> self = weak.lock();
        if (task->isCancelled() || !self || self->disposed()) co_return;
        ProviderBatch batch(self->container());
        if (value) {
            self->setState(AsyncValue<T>::data(std::move(*value)));
        } else {
            self->fail(error);
        }
        self->settleIfDone();
    }

    void fail(std::exception_ptr error) {
        const RetryPolicy& policy =
            this->meta().retry ? *this->meta().retry : this->container().retryPolicy();
        const std::chrono::milliseconds elapsed{Scheduler::current().nowMs() - _firstTryMs};
        const std::optional<std::chrono::milliseconds> delay =
            policy ? policy(_retryCount, error, elapsed) : std::nullopt;
        const AsyncValue<T>* current = this->peek();
        this->setState(current ? current->failedWith(error) : AsyncValue<T>::error(error));
        if (!delay) return;
        // The slot cancels the retry when the element is disposed, rebuilt or given a state.
        std::weak_ptr<AsyncElement> weak =
            std::static_pointer_cast<AsyncElement>(this->shared_from_this());
        _retry.startAfter(static_cast<int>(delay->count()), [weak] {
            const std::shared_ptr<AsyncElement> self = weak.lock();
            if (!self || self->disposed()) return;
            ++self->_retryCount;
            self->_retrying = true;
            self->rebuild();
        });
    }

    void settleIfDone() {
        const AsyncValue<T>* current = this->peek();
        if (!current || current->isLoading() || _retry.pending()) return;
        if (current->hasError()) {
            failWaiters(current->error());
            return;
        }
        if (!current->hasValue()) return;
        auto waiters = std::move(_waiters);
        _waiters.clear();
        for (const auto& waiter : waiters) waiter->value = current->value();
        resume(waiters);
    }

    void failWaiters(std::exception_ptr error) {
        auto waiters = std::move(_waiters);
        _waiters.clear();
        for (const auto& waiter : waiters) waiter->error = error;
        resume(waiters);
    }

    static void resume(const std::vector<std::shared_ptr<Waiter>>& waiters) {
        for (const auto& waiter : waiters) {
            if (waiter->handle) std::exchange(waiter->handle, nullptr).resume();
        }
    }

    int _retryCount = 0;
    qint64 _firstTryMs = 0;  // when the first try of the running series of retries began
    bool _retrying = false;
    TaskSlot _retry;
    std::vector<std::shared_ptr<Waiter>> _waiters;
};

// Plain provider: the builder's value.
template <class T>
class ProviderElement final : public StateElement<T> {
public:
    using Builder = std::function<T(Ref&)>;
    ProviderElement(ProviderContainer& container, std::shared_ptr<const ProviderMeta> meta,
                    std::shared_ptr<const FamilyKey> key, Builder builder)
        : StateElement<T>(container, std::move(meta), std::move(key)), _builder(std::move(builder)) {}

protected:
    void build(Ref& ref) override {
        std::optional<T> value;
        try {
            value.emplace(_builder(ref));
        } catch (...) {
            this->setBuildError(std::current_exception());
            return;
        }
        this->setState(std::move(*value));
    }

private:
    Builder _builder;
};

// Future provider: the builder's task, as an AsyncValue.
template <class T>
class FutureElement final : public AsyncElement<T> {
public:
    using Builder = std::function<QCoro::Task<T>(Ref&)>;
    FutureElement(ProviderContainer& container, std::shared_ptr<const ProviderMeta> meta,
                  std::shared_ptr<const FamilyKey> key, Builder builder)
        : AsyncElement<T>(container, std::move(meta), std::move(key)), _builder(std::move(builder)) {}

    // A program-long provider would keep its failure for every view that opens later; an
    // auto-disposed one starts afresh anyway once no view listens.
    bool refetchesForNewView() const override { return !this->meta().autoDispose && this->holdsFailure(); }

protected:
    void build(Ref&) override { this->launch(_builder); }

private:
    Builder _builder;
};

}  // namespace vl
