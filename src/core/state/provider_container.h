#pragma once
// The untyped core of the provider runtime: the container, the elements it owns, the Ref handed to
// builders and the Subscription handles. Include "core/state/providers.h" to declare and use
// providers; this header only carries what the typed layer builds on.

#include "core/async/task_slot.h"

#include <QString>
#include <chrono>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace vl {

class ProviderContainer;
class ElementBase;
class Ref;
template <class P, class K>
class ProviderFamily;

// Decides whether a failed asynchronous provider is tried again: the delay before the next try, or
// none to give up. `retryCount` is the number of retries already made (0 before the first one),
// `elapsed` the scheduler time since the first try began.
using RetryPolicy = std::function<std::optional<std::chrono::milliseconds>(
    int retryCount, std::exception_ptr error, std::chrono::milliseconds elapsed)>;

// A policy that never retries.
RetryPolicy noRetryPolicy();

// Read without the override that start-up (or a test) must install.
class MissingOverrideError : public std::logic_error {
public:
    explicit MissingOverrideError(const QString& providerName);
};

// Thrown by a Ref used after its build was superseded or its provider disposed, and to whoever still
// awaits the future of a disposed provider. Builders that hit it are dropped silently.
class ProviderDisposedError : public std::runtime_error {
public:
    explicit ProviderDisposedError(const QString& providerName);
};

// What every copy of one provider declaration shares; its address is the provider's identity.
struct ProviderMeta {
    QString name;
    bool autoDispose = false;
    // Its state says whose data the program shows (who is signed in): what watches it, directly or
    // through others, starts over from nothing instead of keeping the previous identity's value.
    bool identity = false;
    std::optional<RetryPolicy> retry;  // replaces the container's policy for this provider
};

// The argument of one family member, compared by value.
class FamilyKey {
public:
    virtual ~FamilyKey() = default;
    virtual bool equals(const FamilyKey& other) const = 0;
};

template <class K>
class TypedFamilyKey final : public FamilyKey {
public:
    explicit TypedFamilyKey(K value) : _value(std::move(value)) {}
    const K& value() const { return _value; }
    bool equals(const FamilyKey& other) const override {
        const auto* typed = dynamic_cast<const TypedFamilyKey*>(&other);
        return typed && typed->_value == _value;
    }

private:
    K _value;
};

// One listener of an element: a subscription, a `Ref::listen`, or the edge of a `Ref::watch` (then
// `dependent` is the watching element).
struct ListenerEntry {
    std::weak_ptr<ElementBase> target;
    ElementBase* dependent = nullptr;
    std::function<void(const void* previous, const void* next)> onChange;
    bool active = true;
    quint64 owner = 0;  // the view a subscription was made for (see ListenerOwnerScope); 0: none
};

// Keeps a listener alive; destroying (or resetting) it unsubscribes. An auto-disposed provider is
// disposed when its last subscription and dependent go. Widgets hold these as members.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::shared_ptr<ListenerEntry> entry) : _entry(std::move(entry)) {}
    ~Subscription() { reset(); }
    Subscription(Subscription&& other) noexcept : _entry(std::move(other._entry)) {}
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    void reset();
    // True while the subscription listens to a live provider.
    bool active() const;

private:
    std::shared_ptr<ListenerEntry> _entry;
};

// One provider's live instance in a container: its state, its listeners and the Ref of its current
// build. The typed subclasses live in providers.h.
class ElementBase : public std::enable_shared_from_this<ElementBase> {
public:
    ElementBase(ProviderContainer& container, std::shared_ptr<const ProviderMeta> meta,
                std::shared_ptr<const FamilyKey> key);
    virtual ~ElementBase();
    ElementBase(const ElementBase&) = delete;
    ElementBase& operator=(const ElementBase&) = delete;

    const QString& name() const { return _meta->name; }
    const ProviderMeta& meta() const { return *_meta; }
    bool matches(const ProviderMeta* meta, const FamilyKey* key) const;
    bool disposed() const { return _disposed; }
    bool building() const { return _building; }
    ProviderContainer& container() const { return *_container; }

    // Builds for the first time, or again when it or something it watches changed.
    void ensureFresh();
    // Asks for a rebuild: at once when someone listens, else on the next read.
    void markDirty();
    // A rebuild someone asked for (a retry, a refresh): its build also fetches again the failed
    // providers it watches, which would otherwise hand their old failure straight back.
    void refresh();
    // Takes note that `source`, which this element watches, changed; a change of identity makes the
    // rebuild start over.
    void dependencyChanged(const ElementBase& source);
    // Holds a failure that no retry follows.
    virtual bool holdsFailure() const { return false; }
    // Fetches again for a view that subscribes after a failure (see ProviderContainer::listen).
    virtual bool refetchesForNewView() const { return false; }

    std::shared_ptr<ListenerEntry> addListener(ElementBase* dependent,
                                               std::function<void(const void*, const void*)> onChange);
    void removeListener(ListenerEntry& entry);
    // Ends the subscriptions made for `owner` (see ListenerOwnerScope).
    void dropSubscriptionsOf(quint64 owner);
    bool hasListeners() const;
    bool hasDependents() const;
    // A listener other than a dependent: a view's subscription, or a build's listen.
    bool hasSubscriptions() const;

    void rebuild();
    void dispose();

protected:
    // Computes the state with `ref`; implementations store it through their own setters.
    virtual void build(Ref& ref) = 0;
    // Kind-specific clean-up when the element is disposed (timers, notifier, waiters).
    virtual void unmount() {}
    // Tells the dependents and then the other listeners that the state changed.
    void notifyListeners(const void* previous, const void* next);
    // The state being set belongs to another identity than the one before: this is the identity's
    // own provider, or the build that started over for a new one.
    bool tellsNewIdentity() const;
    const std::shared_ptr<Ref>& currentRef() const { return _ref; }
    // Cancels the current build's token without a rebuild: its answer is no longer wanted.
    void cancelBuild() { _build.cancel(); }

private:
    friend class Ref;
    void tearDown(const std::shared_ptr<Ref>& ref, std::vector<std::weak_ptr<ElementBase>>& released);
    std::vector<std::shared_ptr<ElementBase>> dependencies() const;

    ProviderContainer* _container;
    std::shared_ptr<const ProviderMeta> _meta;
    std::shared_ptr<const FamilyKey> _key;
    std::vector<std::shared_ptr<ListenerEntry>> _listeners;
    std::shared_ptr<Ref> _ref;
    TaskSlot _build;  // the current build; a rebuild or the disposal cancels it
    bool _built = false;
    bool _dirty = false;
    bool _refreshAsked = false;  // the next build is a refresh
    bool _startOverAsked = false;  // the next build is for a new identity
    bool _building = false;
    bool _disposed = false;
};

// Handed to builders and notifiers: reads other providers, listens to them and ties clean-up to
// the current build. A Ref belongs to one build; after the provider is rebuilt or disposed it is no
// longer mounted and every use throws ProviderDisposedError, so a builder that resumes after a
// `co_await` of a superseded build ends quietly.
class Ref {
public:
    Ref(ElementBase& element, ProviderContainer& container, CancelToken cancel, bool refreshing = false,
        bool startingOver = false);
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    // The state of `provider` (or of a selection); this provider rebuilds when it changes (for a
    // selection: when the selected value changes).
    template <class P>
    auto watch(const P& provider);
    // The state of `provider` without depending on it.
    template <class P>
    auto read(const P& provider);
    // Calls `callback(next)` or `callback(previous, next)` on each change, until the next rebuild.
    template <class P, class F>
    void listen(const P& provider, F&& callback, bool fireImmediately = false);
    // Watches an asynchronous provider and waits for its next settled answer.
    template <class P>
    auto watchFuture(const P& provider);
    // The notifier object of a notifier provider (no dependency).
    template <class P>
    auto& notifier(const P& provider);
    template <class P>
    void invalidate(const P& provider);
    template <class P>
    bool exists(const P& provider) const;

    // Rebuilds this provider (at once when listened to, else on the next read).
    void invalidateSelf();
    // Runs `callback` before the next rebuild or when the provider is disposed.
    void onDispose(std::function<void()> callback);
    // False once this build was superseded or the provider disposed.
    bool mounted() const { return _element != nullptr; }
    // Fires when this build is superseded or the provider disposed; builders pass it to their API
    // calls so that a request nobody waits for any more is aborted.
    const CancelToken& cancelToken() const { return _cancel; }
    // This build is for a new identity: what the provider held belongs to the previous one and is
    // not kept while the new answer is read, nor beside its failure.
    bool startingOver() const { return _startingOver; }
    ProviderContainer& container() const;

private:
    friend class ElementBase;
    ElementBase& element() const;
    void keep(std::shared_ptr<ListenerEntry> entry) { _entries.push_back(std::move(entry)); }
    // A refresh reaches the failed providers this build watches.
    void passRefreshTo(ElementBase& watched) const;
    // Adds the edge from `watched` (a provider or a selection) to this build's provider.
    template <class P>
    void watchEdge(const P& watched);

    ElementBase* _element;
    ProviderContainer* _container;
    QString _name;
    CancelToken _cancel;
    bool _refreshing;                                      // a build someone asked for
    bool _startingOver;                                    // a build for a new identity
    std::vector<std::shared_ptr<ListenerEntry>> _entries;  // watches and listens of this build
    std::vector<std::function<void()>> _onDispose;
};

// Subscriptions made while it lives, and those made by their callbacks later, belong to `owner`,
// which drops them all at once with ProviderContainer::dropListenersOf: a view leaving the window
// stops keeping its providers alive before its widgets are gone. Builds of providers belong to no
// view, whoever read them first.
class ListenerOwnerScope {
public:
    ListenerOwnerScope(ProviderContainer& container, quint64 owner);
    ~ListenerOwnerScope();
    ListenerOwnerScope(const ListenerOwnerScope&) = delete;
    ListenerOwnerScope& operator=(const ListenerOwnerScope&) = delete;

private:
    ProviderContainer& _container;
    quint64 _previous;
};

// Groups the effects of one operation: rebuilds and disposals run when the outermost batch ends.
class ProviderBatch {
public:
    explicit ProviderBatch(ProviderContainer& container);
    ~ProviderBatch();
    ProviderBatch(const ProviderBatch&) = delete;
    ProviderBatch& operator=(const ProviderBatch&) = delete;

private:
    ProviderContainer& _container;
};

// Owns the elements of every provider read through it, the overrides and the retry policy. One per
// program (see appContainer()) and one per test.
class ProviderContainer {
public:
    ProviderContainer();
    ~ProviderContainer();
    ProviderContainer(const ProviderContainer&) = delete;
    ProviderContainer& operator=(const ProviderContainer&) = delete;

    void setRetryPolicy(RetryPolicy policy) { _retryPolicy = std::move(policy); }
    const RetryPolicy& retryPolicy() const { return _retryPolicy; }

    // Overrides, installed before the provider is first read (later is a programming error).
    template <class P>
    void overrideWith(const P& provider, typename P::Builder builder);
    template <class P, class V>
    void overrideWithValue(const P& provider, V value);
    template <class P, class K>
    void overrideFamily(const ProviderFamily<P, K>& family,
                        typename ProviderFamily<P, K>::FamilyBuilder builder);

    // The current state (of a provider or a selection). An auto-disposed provider read without a
    // listener lives until the next turn of the scheduler.
    template <class P>
    auto read(const P& provider);
    // Calls `callback(next)` or `callback(previous, next)` (previous: std::optional) on every change.
    // A program-long future provider that holds a failure fetches again for the new view, unless
    // another view shows that failure already (its retry is the way then) or the view is built
    // while listeners are being told of a change (a view redrawn for the failure itself must not
    // ask again and again).
    template <class P, class F>
    [[nodiscard]] Subscription listen(const P& provider, F&& callback, bool fireImmediately = false);
    // Ends every subscription made for `owner` (see ListenerOwnerScope); their handles stay, inert.
    void dropListenersOf(quint64 owner);
    // The notifier object of a notifier provider.
    template <class P>
    auto& notifier(const P& provider);
    // The next settled answer of an asynchronous provider (data, or an error no retry follows).
    template <class P>
    auto future(const P& provider);
    // Throws the provider's state away: rebuilt at once when listened to, else on the next read. The
    // rebuild is a refresh (see ElementBase::refresh).
    template <class P>
    void invalidate(const P& provider);
    template <class P, class K>
    void invalidate(const ProviderFamily<P, K>& family);
    // Whether the provider has a live element in this container.
    template <class P>
    bool exists(const P& provider) const;

    // --- for the typed layer ---
    template <class P>
    std::shared_ptr<typename P::Element> elementFor(const P& provider);
    std::shared_ptr<ElementBase> find(const ProviderMeta* meta, const FamilyKey* key) const;
    void enqueueRebuild(const std::shared_ptr<ElementBase>& element);
    void enqueueDisposalCheck(const std::weak_ptr<ElementBase>& element);
    // Disposes an unlistened auto-disposed element on the next scheduler turn.
    void deferDisposalCheck(const std::shared_ptr<ElementBase>& element);
    void remove(const ElementBase* element);
    bool destroying() const { return _destroying; }
    void refetchForNewView(ElementBase& element);

private:
    friend class ProviderBatch;
    friend class ElementBase;
    friend class ListenerOwnerScope;
    struct Override {
        const ProviderMeta* meta;
        std::shared_ptr<const FamilyKey> key;  // null: every member of a family
        std::function<std::shared_ptr<void>(const std::shared_ptr<const FamilyKey>&)> builder;
    };

    void addOverride(Override entry);
    const Override* findOverride(const ProviderMeta* meta, const FamilyKey* key) const;
    void flush();

    RetryPolicy _retryPolicy;
    std::unordered_map<const ProviderMeta*, std::vector<std::shared_ptr<ElementBase>>> _elements;
    std::vector<std::shared_ptr<ElementBase>> _creationOrder;
    std::vector<Override> _overrides;
    std::deque<std::weak_ptr<ElementBase>> _rebuildQueue;
    std::deque<std::weak_ptr<ElementBase>> _disposalQueue;
    std::vector<std::weak_ptr<ElementBase>> _deferredChecks;
    TaskSlot _deferredTurn;  // moves the deferred checks into the queue on the next turn
    int _batchDepth = 0;
    int _telling = 0;  // listeners being told of a change, nested
    quint64 _listenOwner = 0;  // the owner of the subscriptions made now
    bool _flushing = false;
    bool _destroying = false;
};

// The program's container. main() installs it once; tests install their own with
// AppContainerScope. Widgets reach providers through it.
ProviderContainer& appContainer();
void setAppContainer(ProviderContainer* container);

// Installs a container as appContainer() for its lifetime and puts the previous one back after.
class AppContainerScope {
public:
    explicit AppContainerScope(ProviderContainer& container);
    ~AppContainerScope();
    AppContainerScope(const AppContainerScope&) = delete;
    AppContainerScope& operator=(const AppContainerScope&) = delete;

private:
    ProviderContainer* _previous;
};

}  // namespace vl
