#pragma once
// Notifiers: classes that hold mutable state for a provider (controllers). Subclass Notifier<S>
// (synchronous build) or AsyncNotifier<S> (build returns a task; state is an AsyncValue<S>),
// implement `build(Ref&)`, and change the state with setState(); listeners and dependents hear of
// every change. The same notifier object stays across rebuilds (build() is simply called again)
// and is destroyed when its provider is disposed.
//
// A notifier's own coroutines belong to it: a job that a newer one supersedes runs in a TaskSlot
// of the notifier (see core/async/task_slot.h); other work joins disposeToken(). Either way the
// token is taken before the first wait and checked after every co_await (the notifier object may be
// gone, so never ask `this`):
//
//   QCoro::Task<void> AuthController::signOut() {
//       const CancelToken task = disposeToken();
//       co_await store->clear();
//       if (task->isCancelled()) co_return;  // disposed while waiting: touch nothing
//       setState(...);
//   }

#include "core/async/task_slot.h"
#include "core/state/provider_elements.h"

#include <memory>

namespace vl {

class NotifierBase {
public:
    NotifierBase() = default;
    virtual ~NotifierBase() = default;
    NotifierBase(const NotifierBase&) = delete;
    NotifierBase& operator=(const NotifierBase&) = delete;

    // True until the provider is disposed. Only for synchronous code; after a co_await use a token.
    bool mounted() const { return _element != nullptr; }
    // Fires when the provider is disposed; safe to test after the notifier is gone.
    CancelToken disposeToken() const { return _life.token(); }

protected:
    // The Ref of the current build; throws ProviderDisposedError once disposed.
    Ref& ref() const {
        if (!_ref || !_ref->mounted()) throw ProviderDisposedError(QStringLiteral("notifier"));
        return *_ref;
    }

private:
    template <class N>
    friend class NotifierElement;
    template <class N>
    friend class AsyncNotifierElement;

    void attach(ElementBase* element, std::shared_ptr<Ref> ref) {
        _element = element;
        _ref = std::move(ref);
    }
    void detach() {
        _element = nullptr;
        _ref.reset();
        _life.cancel();
    }

    ElementBase* _element = nullptr;
    std::shared_ptr<Ref> _ref;
    mutable TaskSlot _life;  // the notifier's whole life as one task
};

template <class S>
class Notifier : public NotifierBase {
public:
    using StateType = S;

    // The initial state; called again, on the same object, when something it watches changes.
    virtual S build(Ref& ref) = 0;

    // Whether there is a state yet: false during the first build(). Inside a later build() the
    // state is still the previous one.
    bool hasState() const { return _stateElement && _stateElement->peek(); }
    // The current state; throws std::logic_error before the first build or after disposal.
    const S& state() const {
        if (!_stateElement || !_stateElement->peek()) {
            throw std::logic_error("notifier has no state");
        }
        return *_stateElement->peek();
    }
    // Replaces the state; does nothing once the provider is disposed.
    void setState(S next) {
        if (!mounted()) return;
        ProviderBatch batch(_stateElement->container());
        _stateElement->setState(std::move(next));
    }

private:
    template <class N>
    friend class NotifierElement;
    StateElement<S>* _stateElement = nullptr;
};

template <class S>
class AsyncNotifier : public NotifierBase {
public:
    using StateType = S;

    // The first answer; called again, on the same object, when something it watches changes.
    virtual QCoro::Task<S> build(Ref& ref) = 0;

    bool hasState() const { return _asyncElement && _asyncElement->peek(); }
    const AsyncValue<S>& state() const {
        if (!_asyncElement || !_asyncElement->peek()) {
            throw std::logic_error("notifier has no state");
        }
        return *_asyncElement->peek();
    }
    // Replaces the state (a build still running is superseded); nothing once disposed.
    void setState(AsyncValue<S> next) {
        if (!mounted()) return;
        ProviderBatch batch(_asyncElement->container());
        _asyncElement->overrideState(std::move(next));
    }
    void setData(S value) { setState(AsyncValue<S>::data(std::move(value))); }

private:
    template <class N>
    friend class AsyncNotifierElement;
    AsyncElement<S>* _asyncElement = nullptr;
};

// Element of a notifier provider: owns the notifier and stores what build() and setState() give.
template <class N>
class NotifierElement final : public StateElement<typename N::StateType> {
public:
    using S = typename N::StateType;
    using Builder = std::function<std::shared_ptr<N>()>;
    NotifierElement(ProviderContainer& container, std::shared_ptr<const ProviderMeta> meta,
                    std::shared_ptr<const FamilyKey> key, Builder factory)
        : StateElement<S>(container, std::move(meta), std::move(key)), _factory(std::move(factory)) {}

    N& notifier() {
        this->ensureFresh();
        if (!_notifier) throw ProviderDisposedError(this->name());
        return *_notifier;
    }

protected:
    void build(Ref& ref) override {
        std::optional<S> value;
        try {
            if (!_notifier) {
                _notifier = _factory();
                _notifier->_stateElement = this;
            }
            _notifier->attach(this, this->currentRef());
            value.emplace(_notifier->build(ref));
        } catch (...) {
            this->setBuildError(std::current_exception());
            return;
        }
        this->setState(std::move(*value));
    }
    void unmount() override {
        if (!_notifier) return;
        _notifier->detach();
        _notifier->_stateElement = nullptr;
        _notifier.reset();
    }

private:
    Builder _factory;
    std::shared_ptr<N> _notifier;
};

// Element of an async notifier provider.
template <class N>
class AsyncNotifierElement final : public AsyncElement<typename N::StateType> {
public:
    using S = typename N::StateType;
    using Builder = std::function<std::shared_ptr<N>()>;
    AsyncNotifierElement(ProviderContainer& container, std::shared_ptr<const ProviderMeta> meta,
                         std::shared_ptr<const FamilyKey> key, Builder factory)
        : AsyncElement<S>(container, std::move(meta), std::move(key)), _factory(std::move(factory)) {}

    N& notifier() {
        this->ensureFresh();
        if (!_notifier) throw ProviderDisposedError(this->name());
        return *_notifier;
    }

protected:
    void build(Ref&) override {
        if (!_notifier) {
            try {
                _notifier = _factory();
            } catch (...) {
                this->setBuildError(std::current_exception());
                return;
            }
            _notifier->_asyncElement = this;
        }
        _notifier->attach(this, this->currentRef());
        // The running build keeps the notifier object alive, even past disposal.
        this->launch([notifier = _notifier](Ref& ref) { return notifier->build(ref); });
    }
    void unmount() override {
        AsyncElement<S>::unmount();
        if (!_notifier) return;
        _notifier->detach();
        _notifier->_asyncElement = nullptr;
        _notifier.reset();
    }

private:
    Builder _factory;
    std::shared_ptr<N> _notifier;
};

}  // namespace vl
