#pragma once
// The provider runtime: typed, reactive state shared by pages, controllers and services.
//
// Declaring providers (global objects; copies share one identity):
//
//   inline const auto trainRepositoryProvider = Provider<std::shared_ptr<TrainRepository>>(
//       "trainRepositoryProvider",
//       [](Ref& ref) { return std::make_shared<TrainRepository>(ref.watch(apiClientProvider)); });
//
//   inline const auto trainModesProvider = FutureProvider<QList<TrainMode>>(
//       "trainModesProvider", [](Ref& ref) -> QCoro::Task<QList<TrainMode>> {
//           auto repository = ref.watch(trainRepositoryProvider);
//           co_return co_await repository->listModes();
//       });
//
//   inline const auto dailyQuestionProvider = FutureProvider<std::optional<DailyQuestion>>(
//       "dailyQuestionProvider", ...).autoDispose().noRetry();
//
//   inline const auto hindsightProvider =
//       NotifierProviderFamily<Hindsight, QString>("hindsightProvider").autoDispose();
//   // Hindsight : Notifier<std::optional<int>>, constructed as Hindsight(const QString& sessionId)
//
//   inline const auto prefsProvider =
//       Provider<std::shared_ptr<PrefsStore>>::mustOverride("prefsProvider");
//
// Kinds: Provider<T> (a value), FutureProvider<T> (a QCoro::Task<T> → AsyncValue<T>),
// NotifierProvider<N> (N : Notifier<S>), AsyncNotifierProvider<N> (N : AsyncNotifier<S>), and a
// family of each (…Family<…, K>) keyed by a value K compared with ==. Providers live for the
// program once read; `.autoDispose()` ones are disposed when their last subscription and dependent
// go. Asynchronous kinds that fail are retried by the container's retry policy; `.retry(policy)`
// or `.noRetry()` replaces it for one provider.
//
// Builders get a Ref (see provider_container.h): watch / read / listen / select / invalidate /
// onDispose. A builder's Ref and the builder itself stay alive until its task ends, so taking
// `Ref&` and a family key by reference is safe; after a co_await of a build that was superseded
// meanwhile, every use of the Ref throws and the answer is dropped.
//
// Widgets and main() use the container (appContainer(), or the test's own):
//
//   _modes = appContainer().listen(trainModesProvider,
//                                  [this](const AsyncValue<QList<TrainMode>>& v) { show(v); },
//                                  /*fireImmediately=*/true);
//   appContainer().notifier(sessionsRevisionProvider).bump();
//
// A selection watches one part of a state and rebuilds only when that part changes:
//
//   bool signedIn = ref.watch(authControllerProvider.select(
//       [](const AuthState& s) { return s.status == AuthStatus::authenticated; }));
//
// Rules of use:
// - watch() only inside a build (a builder, or a notifier's build()); elsewhere use read().
// - Rebuilds run when the outermost runtime call ends (so a listener already sees every direct
//   dependent dirty, and a read always gives the fresh state); unlistened providers rebuild lazily
//   on their next read.
// - A refresh keeps the earlier value while the new one is read; a change of who is signed in does
//   not: the provider marked `.identity()` makes every asynchronous provider that depends on it
//   start again from loading, so no page shows one identity's data under another.
// - A failure is not kept from those who ask again: invalidate() refreshes, and a refreshed build
//   fetches again the failed providers it watches (a page's retry over a wrapper of a program-long
//   list reaches the list); a view that subscribes to a failed program-long future provider makes
//   it fetch again (see ProviderContainer::listen).
// - Retry back-off and the deferred disposal use Scheduler::current(); a test installs its fake
//   scheduler before creating its container, so the container goes first.
// - Everything runs on the UI thread.

#include "core/state/async_value.h"
#include "core/state/notifier.h"
#include "core/state/provider_container.h"
#include "core/state/provider_elements.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace vl {

template <class P, class R>
class Selection;

// What the provider kinds share: identity, name, and the modifiers that return a changed copy.
template <class Derived, class StateT, class ElementT, class BuilderT>
class ProviderHandle {
public:
    using State = StateT;
    using Element = ElementT;
    using Builder = BuilderT;

    ProviderHandle(std::shared_ptr<const ProviderMeta> meta, std::shared_ptr<const FamilyKey> key,
                   Builder builder)
        : _meta(std::move(meta)), _key(std::move(key)), _builder(std::move(builder)) {}

    const QString& name() const { return _meta->name; }
    bool isAutoDispose() const { return _meta->autoDispose; }

    // This provider disposed when its last subscription and dependent go.
    Derived autoDispose() const {
        return withMeta([](ProviderMeta& meta) { meta.autoDispose = true; });
    }
    // This provider's state says who is signed in: a change of it is a change of identity, and
    // what watches it, directly or through others, shows nothing of the previous one (see
    // Ref::startingOver).
    Derived identity() const {
        return withMeta([](ProviderMeta& meta) { meta.identity = true; });
    }

    // A view of one part of the state; watchers rebuild only when `pick(state)` changes by ==, or
    // by `same(a, b)` when given.
    template <class F>
    auto select(F pick) const {
        using R = std::decay_t<std::invoke_result_t<F, const State&>>;
        return Selection<Derived, R>(derived(), std::move(pick),
                                     [](const R& a, const R& b) { return a == b; });
    }
    template <class F, class Same>
    auto select(F pick, Same same) const {
        using R = std::decay_t<std::invoke_result_t<F, const State&>>;
        return Selection<Derived, R>(derived(), std::move(pick), std::move(same));
    }

    const std::shared_ptr<const ProviderMeta>& meta() const { return _meta; }
    const std::shared_ptr<const FamilyKey>& key() const { return _key; }
    const Builder& builder() const { return _builder; }

protected:
    static std::shared_ptr<const ProviderMeta> makeMeta(QString name) {
        auto meta = std::make_shared<ProviderMeta>();
        meta->name = std::move(name);
        return meta;
    }
    template <class Change>
    Derived withMeta(Change change) const {
        auto meta = std::make_shared<ProviderMeta>(*_meta);
        change(*meta);
        return Derived(std::move(meta), _key, _builder);
    }
    const Derived& derived() const { return static_cast<const Derived&>(*this); }

private:
    std::shared_ptr<const ProviderMeta> _meta;
    std::shared_ptr<const FamilyKey> _key;
    Builder _builder;
};

// The retry modifiers of the asynchronous kinds.
template <class Derived, class StateT, class ElementT, class BuilderT>
class AsyncProviderHandle : public ProviderHandle<Derived, StateT, ElementT, BuilderT> {
public:
    using ProviderHandle<Derived, StateT, ElementT, BuilderT>::ProviderHandle;

    Derived retry(RetryPolicy policy) const {
        return this->withMeta([&](ProviderMeta& meta) { meta.retry = std::move(policy); });
    }
    Derived noRetry() const { return retry(noRetryPolicy()); }
};

// A value computed from other providers.
template <class T>
class Provider : public ProviderHandle<Provider<T>, T, ProviderElement<T>, std::function<T(Ref&)>> {
    using Base = ProviderHandle<Provider<T>, T, ProviderElement<T>, std::function<T(Ref&)>>;

public:
    using typename Base::Builder;
    template <class K>
    using FamilyBuilder = std::function<T(Ref&, const K&)>;

    using Base::Base;
    Provider(QString name, Builder builder) : Base(Base::makeMeta(std::move(name)), nullptr, std::move(builder)) {}

    // A provider with no value of its own: reading it without an override throws
    // MissingOverrideError ("<name> 必须在 main() 里 override").
    static Provider mustOverride(QString name) {
        return Provider(name, [name](Ref&) -> T { throw MissingOverrideError(name); });
    }
    static Builder valueBuilder(T value) {
        return [value = std::move(value)](Ref&) { return value; };
    }
    template <class K>
    static Builder bindKey(const FamilyBuilder<K>& builder, K key) {
        return [builder, key = std::move(key)](Ref& ref) { return builder(ref, key); };
    }
};

// An asynchronous value: the builder's QCoro::Task<T>, seen as AsyncValue<T>.
template <class T>
class FutureProvider
    : public AsyncProviderHandle<FutureProvider<T>, AsyncValue<T>, FutureElement<T>,
                                 std::function<QCoro::Task<T>(Ref&)>> {
    using Base = AsyncProviderHandle<FutureProvider<T>, AsyncValue<T>, FutureElement<T>,
                                     std::function<QCoro::Task<T>(Ref&)>>;

public:
    using typename Base::Builder;
    using Result = T;
    template <class K>
    using FamilyBuilder = std::function<QCoro::Task<T>(Ref&, const K&)>;

    using Base::Base;
    FutureProvider(QString name, Builder builder)
        : Base(Base::makeMeta(std::move(name)), nullptr, std::move(builder)) {}

    static Builder valueBuilder(T value) {
        return [value = std::move(value)](Ref&) { return ready(value); };
    }
    // A coroutine of its own rather than a capturing coroutine lambda, whose closure may die first.
    static QCoro::Task<T> ready(T value) { co_return value; }
    template <class K>
    static Builder bindKey(const FamilyBuilder<K>& builder, K key) {
        return [builder, key = std::move(key)](Ref& ref) { return builder(ref, key); };
    }
};

// How the notifier kinds make their notifier: a factory, and for families one taking the key (by
// default N's constructor from the key).
template <class N>
struct NotifierFactories {
    using Factory = std::function<std::shared_ptr<N>()>;
    template <class K>
    using FamilyBuilder = std::function<std::shared_ptr<N>(const K&)>;

    static Factory defaultFactory() {
        return [] { return std::make_shared<N>(); };
    }
    template <class K>
    static FamilyBuilder<K> defaultFamilyBuilder() {
        return [](const K& key) { return std::make_shared<N>(key); };
    }
    template <class K>
    static Factory bindKey(const FamilyBuilder<K>& factory, K key) {
        return [factory, key = std::move(key)] { return factory(key); };
    }
};

// A notifier's state; the notifier object itself through `notifier(provider)`.
template <class N>
class NotifierProvider
    : public ProviderHandle<NotifierProvider<N>, typename N::StateType, NotifierElement<N>,
                            typename NotifierFactories<N>::Factory>,
      public NotifierFactories<N> {
    using Base = ProviderHandle<NotifierProvider<N>, typename N::StateType, NotifierElement<N>,
                                typename NotifierFactories<N>::Factory>;

public:
    using typename Base::Builder;
    using Base::Base;
    // N is default-constructed, or made by `factory`.
    explicit NotifierProvider(QString name, Builder factory = NotifierFactories<N>::defaultFactory())
        : Base(Base::makeMeta(std::move(name)), nullptr, std::move(factory)) {}
};

// An async notifier's AsyncValue state; the notifier object through `notifier(provider)`.
template <class N>
class AsyncNotifierProvider
    : public AsyncProviderHandle<AsyncNotifierProvider<N>, AsyncValue<typename N::StateType>,
                                 AsyncNotifierElement<N>, typename NotifierFactories<N>::Factory>,
      public NotifierFactories<N> {
    using Base = AsyncProviderHandle<AsyncNotifierProvider<N>, AsyncValue<typename N::StateType>,
                                     AsyncNotifierElement<N>, typename NotifierFactories<N>::Factory>;

public:
    using typename Base::Builder;
    using Result = typename N::StateType;
    using Base::Base;
    explicit AsyncNotifierProvider(QString name, Builder factory = NotifierFactories<N>::defaultFactory())
        : Base(Base::makeMeta(std::move(name)), nullptr, std::move(factory)) {}
};

// Providers of one kind keyed by a value: `family(key)` is the provider of that key. Keys compare
// with ==; each key has its own element, state and lifetime.
template <class P, class K>
class ProviderFamily {
public:
    using FamilyBuilder = typename P::template FamilyBuilder<K>;
    using Provider = P;
    using Key = K;

    ProviderFamily(QString name, FamilyBuilder builder) : _meta(makeMeta(std::move(name))), _builder(std::move(builder)) {}
    // Notifier families: N is constructed from the key.
    explicit ProviderFamily(QString name)
        requires requires { P::template defaultFamilyBuilder<K>(); }
        : ProviderFamily(std::move(name), P::template defaultFamilyBuilder<K>()) {}

    P operator()(K key) const {
        auto typedKey = std::make_shared<const TypedFamilyKey<K>>(key);
        return P(_meta, std::move(typedKey), P::bindKey(_builder, std::move(key)));
    }

    const QString& name() const { return _meta->name; }
    ProviderFamily autoDispose() const {
        return withMeta([](ProviderMeta& meta) { meta.autoDispose = true; });
    }
    ProviderFamily retry(RetryPolicy policy) const {
        return withMeta([&](ProviderMeta& meta) { meta.retry = std::move(policy); });
    }
    ProviderFamily noRetry() const { return retry(noRetryPolicy()); }

    const std::shared_ptr<const ProviderMeta>& meta() const { return _meta; }
    const FamilyBuilder& builder() const { return _builder; }

private:
    ProviderFamily(std::shared_ptr<const ProviderMeta> meta, FamilyBuilder builder)
        : _meta(std::move(meta)), _builder(std::move(builder)) {}
    static std::shared_ptr<const ProviderMeta> makeMeta(QString name) {
        auto meta = std::make_shared<ProviderMeta>();
        meta->name = std::move(name);
        return meta;
    }
    template <class Change>
    ProviderFamily withMeta(Change change) const {
        auto meta = std::make_shared<ProviderMeta>(*_meta);
        change(*meta);
        return ProviderFamily(std::move(meta), _builder);
    }

    std::shared_ptr<const ProviderMeta> _meta;
    FamilyBuilder _builder;
};

template <class T, class K>
using ProviderFamilyOf = ProviderFamily<Provider<T>, K>;
template <class T, class K>
using FutureProviderFamily = ProviderFamily<FutureProvider<T>, K>;
template <class N, class K>
using NotifierProviderFamily = ProviderFamily<NotifierProvider<N>, K>;
template <class N, class K>
using AsyncNotifierProviderFamily = ProviderFamily<AsyncNotifierProvider<N>, K>;

// One part of a provider's state (see ProviderHandle::select).
template <class P, class R>
class Selection {
public:
    using State = R;
    using Source = P;

    Selection(P provider, std::function<R(const typename P::State&)> pick,
              std::function<bool(const R&, const R&)> same)
        : _provider(std::move(provider)), _pick(std::move(pick)), _same(std::move(same)) {}

    const P& provider() const { return _provider; }
    R pick(const typename P::State& state) const { return _pick(state); }
    bool same(const R& a, const R& b) const { return _same(a, b); }

private:
    P _provider;
    std::function<R(const typename P::State&)> _pick;
    std::function<bool(const R&, const R&)> _same;
};

// ---------------------------------------------------------------------------------------------
// Implementation of the templates of Ref and ProviderContainer.

namespace detail {

template <class X>
struct IsSelection : std::false_type {};
template <class P, class R>
struct IsSelection<Selection<P, R>> : std::true_type {};

// Calls `callback(next)` or `callback(previous, next)`.
template <class S, class F>
void invokeListener(F& callback, const std::optional<S>& previous, const S& next) {
    if constexpr (std::is_invocable_v<F&, const std::optional<S>&, const S&>) {
        callback(previous, next);
    } else {
        callback(next);
    }
}

// A provider that watches itself, directly or through others, would never settle.
inline void refuseCycle(const ElementBase& target, const ElementBase* dependent) {
    if (dependent && (&target == dependent || target.building())) {
        throw std::logic_error(target.name().toStdString() + " depends on itself through a cycle");
    }
}

// Adds a listener to `element` that calls `callback` with the provider's or the selection's state.
// `dependent`, when set, marks a watch edge instead of calling a callback.
template <class P, class F>
std::shared_ptr<ListenerEntry> addTypedListener(ProviderContainer& container, const P& provider,
                                                ElementBase* dependent, F callback,
                                                bool fireImmediately) {
    if constexpr (IsSelection<P>::value) {
        using Source = typename P::Source;
        using S = typename Source::State;
        using R = typename P::State;
        auto element = container.elementFor(provider.provider());
        detail::refuseCycle(*element, dependent);
        element->ensureFresh();
        auto last = std::make_shared<std::optional<R>>();
        if (const S* current = element->peek()) last->emplace(provider.pick(*current));
        auto entry = element->addListener(
            dependent, [provider, last, callback](const void*, const void* next) mutable {
                R picked = provider.pick(*static_cast<const S*>(next));
                if (*last && provider.same(**last, picked)) return;
                std::optional<R> previous = std::exchange(*last, picked);
                invokeListener<R>(callback, previous, **last);
            });
        if (fireImmediately && *last) invokeListener<R>(callback, std::nullopt, **last);
        return entry;
    } else {
        using S = typename P::State;
        auto element = container.elementFor(provider);
        detail::refuseCycle(*element, dependent);
        element->ensureFresh();
        auto entry = element->addListener(
            dependent, [callback](const void* previous, const void* next) mutable {
                std::optional<S> before;
                if (previous) before.emplace(*static_cast<const S*>(previous));
                invokeListener<S>(callback, before, *static_cast<const S*>(next));
            });
        if (fireImmediately && element->peek()) invokeListener<S>(callback, std::nullopt, *element->peek());
        return entry;
    }
}

// The element that holds the state of a provider or of a selection's provider.
template <class P>
std::shared_ptr<ElementBase> sourceElement(ProviderContainer& container, const P& provider) {
    if constexpr (IsSelection<P>::value) {
        return container.elementFor(provider.provider());
    } else {
        return container.elementFor(provider);
    }
}

template <class P>
auto readState(ProviderContainer& container, const P& provider) {
    if constexpr (IsSelection<P>::value) {
        return provider.pick(readState(container, provider.provider()));
    } else {
        auto element = container.elementFor(provider);
        typename P::State state = element->state();
        return state;
    }
}

}  // namespace detail

template <class P>
std::shared_ptr<typename P::Element> ProviderContainer::elementFor(const P& provider) {
    using Element = typename P::Element;
    if (auto existing = find(provider.meta().get(), provider.key().get())) {
        return std::static_pointer_cast<Element>(existing);
    }
    if (_destroying) throw ProviderDisposedError(provider.name());
    typename P::Builder builder = provider.builder();
    if (const Override* replacement = findOverride(provider.meta().get(), provider.key().get())) {
        builder = *std::static_pointer_cast<typename P::Builder>(replacement->builder(provider.key()));
    }
    auto element = std::make_shared<Element>(*this, provider.meta(), provider.key(), std::move(builder));
    _elements[provider.meta().get()].push_back(element);
    _creationOrder.push_back(element);
    return element;
}

template <class P>
void ProviderContainer::overrideWith(const P& provider, typename P::Builder builder) {
    auto shared = std::make_shared<typename P::Builder>(std::move(builder));
    addOverride({provider.meta().get(), provider.key(),
                 [shared](const std::shared_ptr<const FamilyKey>&) { return std::shared_ptr<void>(shared); }});
}

template <class P, class V>
void ProviderContainer::overrideWithValue(const P& provider, V value) {
    overrideWith(provider, P::valueBuilder(std::move(value)));
}

template <class P, class K>
void ProviderContainer::overrideFamily(const ProviderFamily<P, K>& family,
                                       typename ProviderFamily<P, K>::FamilyBuilder builder) {
    addOverride({family.meta().get(), nullptr,
                 [builder](const std::shared_ptr<const FamilyKey>& key) -> std::shared_ptr<void> {
                     const auto& typed = static_cast<const TypedFamilyKey<K>&>(*key);
                     return std::make_shared<typename P::Builder>(P::bindKey(builder, typed.value()));
                 }});
}

template <class P>
auto ProviderContainer::read(const P& provider) {
    ProviderBatch batch(*this);
    auto state = detail::readState(*this, provider);
    if constexpr (detail::IsSelection<P>::value) {
        deferDisposalCheck(elementFor(provider.provider()));
    } else {
        deferDisposalCheck(elementFor(provider));
    }
    return state;
}

template <class P, class F>
Subscription ProviderContainer::listen(const P& provider, F&& callback, bool fireImmediately) {
    ProviderBatch batch(*this);
    refetchForNewView(*detail::sourceElement(*this, provider));
    std::shared_ptr<ListenerEntry> entry = detail::addTypedListener(*this, provider, nullptr, std::forward<F>(callback),
                                                                    fireImmediately);
    entry->owner = _listenOwner;
    return Subscription(std::move(entry));
}

template <class P>
auto& ProviderContainer::notifier(const P& provider) {
    ProviderBatch batch(*this);
    auto element = elementFor(provider);
    auto& notifier = element->notifier();
    deferDisposalCheck(element);
    return notifier;
}

template <class P>
auto ProviderContainer::future(const P& provider) {
    ProviderBatch batch(*this);
    auto element = elementFor(provider);
    deferDisposalCheck(element);
    return element->settled();
}

template <class P>
void ProviderContainer::invalidate(const P& provider) {
    ProviderBatch batch(*this);
    if (auto element = find(provider.meta().get(), provider.key().get())) {
        element->refresh();
        enqueueDisposalCheck(element);
    }
}

template <class P, class K>
void ProviderContainer::invalidate(const ProviderFamily<P, K>& family) {
    ProviderBatch batch(*this);
    const auto bucket = _elements.find(family.meta().get());
    if (bucket == _elements.end()) return;
    const auto members = bucket->second;
    for (const auto& element : members) {
        element->refresh();
        enqueueDisposalCheck(element);
    }
}

template <class P>
bool ProviderContainer::exists(const P& provider) const {
    const auto element = find(provider.meta().get(), provider.key().get());
    return element && !element->disposed();
}

template <class P>
void Ref::watchEdge(const P& watched) {
    ElementBase* dependent = &element();
    ElementBase* source = detail::sourceElement(*_container, watched).get();
    passRefreshTo(*source);
    // The source tells its listeners while it is alive, so the plain pointer is safe there.
    keep(detail::addTypedListener(*_container, watched, dependent,
                                  [dependent, source](const auto&) { dependent->dependencyChanged(*source); }, false));
}

template <class P>
auto Ref::watch(const P& provider) {
    element();
    ProviderBatch batch(*_container);
    watchEdge(provider);
    return detail::readState(*_container, provider);
}

template <class P>
auto Ref::read(const P& provider) {
    element();
    return _container->read(provider);
}

template <class P, class F>
void Ref::listen(const P& provider, F&& callback, bool fireImmediately) {
    element();
    ProviderBatch batch(*_container);
    keep(detail::addTypedListener(*_container, provider, nullptr, std::forward<F>(callback),
                                  fireImmediately));
}

template <class P>
auto Ref::watchFuture(const P& provider) {
    element();
    ProviderBatch batch(*_container);
    watchEdge(provider);
    return _container->elementFor(provider)->settled();
}

template <class P>
auto& Ref::notifier(const P& provider) {
    element();
    return _container->notifier(provider);
}

template <class P>
void Ref::invalidate(const P& provider) {
    element();
    _container->invalidate(provider);
}

template <class P>
bool Ref::exists(const P& provider) const {
    element();
    return _container->exists(provider);
}

}  // namespace vl
