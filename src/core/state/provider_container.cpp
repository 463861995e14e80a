/*
 * Keeps a graph of elements that are built when needed and listen to one another. A change marks
 * dependents dirty and queues them; when the outermost ProviderBatch closes, flush() rebuilds the
 * queued elements that have listeners and disposes the auto-dispose ones that have none. Every
 * build gets its own Ref, and the Ref before it is torn down first, which cancels its work, runs
 * its clean-up and releases its dependencies. Elements without listeners stay dirty until
 * ensureFresh() is called on them. Code that marks or releases elements should hold a batch, since
 * queueing alone runs nothing.
 */
#include "core/state/provider_container.h"


#include <QtGlobal>

#include <algorithm>
#include <utility>

namespace vl {

RetryPolicy noRetryPolicy() {
    return [](int, std::exception_ptr, std::chrono::milliseconds) {
        return std::optional<std::chrono::milliseconds>();
    };
}

MissingOverrideError::MissingOverrideError(const QString& providerName)
    : std::logic_error((providerName + QStringLiteral(" 必须在 main() 里 override")).toStdString()) {}

ProviderDisposedError::ProviderDisposedError(const QString& providerName)
    : std::runtime_error((providerName + QStringLiteral(" was disposed")).toStdString()) {}

// ---------------------------------------------------------------------------------------------
// Subscription

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    // Without this check a self-assignment would reset the very entry it is about to take over.
    if (this != &other) {
        reset();
        _entry = std::move(other._entry);
    }
    return *this;
}

void Subscription::reset() {
    // The entry is taken out before anything else: removeListener() may close the outermost batch
    // and dispose elements, and code running from there finds this subscription already empty.
    const std::shared_ptr<ListenerEntry> entry = std::move(_entry);
    _entry.reset();
    if (!entry || !entry->active) return;
    if (const std::shared_ptr<ElementBase> target = entry->target.lock()) {
        target->removeListener(*entry);
    }
    entry->active = false;
}

bool Subscription::active() const {
    if (!_entry || !_entry->active) return false;
    const std::shared_ptr<ElementBase> target = _entry->target.lock();
    return target && !target->disposed();
}

// ---------------------------------------------------------------------------------------------
// Ref

Ref::Ref(ElementBase& element, ProviderContainer& container, CancelToken cancel, bool refreshing, bool startingOver)
    : _element(&element),
      _container(&container),
      _name(element.name()),
      _cancel(std::move(cancel)),
      _refreshing(refreshing),
      _startingOver(startingOver) {}

void Ref::passRefreshTo(ElementBase& watched) const {
    // Only a watched element that holds a failure is refreshed along with this one; one without a
    // failure keeps its answer.
    if (_refreshing && watched.holdsFailure()) watched.refresh();
}

ElementBase& Ref::element() const {
    // tearDown() clears _element, so a Ref kept from an earlier build throws here instead of
    // reaching the element. The name was copied in the constructor for this message.
    if (!_element) throw ProviderDisposedError(_name);
    return *_element;
}

ProviderContainer& Ref::container() const {
    element();
    return *_container;
}

void Ref::invalidateSelf() {
    ElementBase& self = element();
    // If no other batch is open, the rebuild runs as this one closes, provided the element has
    // listeners.
    ProviderBatch batch(*_container);
    self.markDirty();
}

void Ref::onDispose(std::function<void()> callback) {
    element();
    _onDispose.push_back(std::move(callback));
}

// ---------------------------------------------------------------------------------------------
// ElementBase

ElementBase::ElementBase(ProviderContainer& container, std::shared_ptr<const ProviderMeta> meta,
                         std::shared_ptr<const FamilyKey> key)
    : _container(&container), _meta(std::move(meta)), _key(std::move(key)) {}

ElementBase::~ElementBase() = default;

bool ElementBase::matches(const ProviderMeta* meta, const FamilyKey* key) const {
    // The meta is compared by address, the key by value. Two absent keys match; an absent key
    // never matches a present one.
    if (_meta.get() != meta) return false;
    if (!_key || !key) return !_key && !key;
    return _key->equals(*key);
}

std::vector<std::shared_ptr<ElementBase>> ElementBase::dependencies() const {
    std::vector<std::shared_ptr<ElementBase>> out;
    if (!_ref) return out;
    for (const auto& entry : _ref->_entries) {
        // The Ref may also hold entries that were not made on behalf of this element; those are no
        // dependencies. The result holds strong pointers, so no target vanishes while the caller
        // walks the list.
        if (!entry->active || entry->dependent != this) continue;
        if (auto target = entry->target.lock()) out.push_back(std::move(target));
    }
    return out;
}

void ElementBase::ensureFresh() {
    // The _building test ends the recursion when an element is read again, directly or through
    // others, during its own build.
    if (_disposed || _building) return;
    if (_built) {
        // Something upstream may have changed without having been rebuilt yet; pulling it marks
        // this element dirty when its answer differs. Pulled also when this element is dirty
        // already: a change of identity upstream must be known before this build starts, else it
        // would keep the previous identity's value.
        for (const auto& dependency : dependencies()) dependency->ensureFresh();
    }
    if (!_built || _dirty) rebuild();
}

void ElementBase::markDirty() {
    if (_disposed) return;
    // Nothing is rebuilt here. An element queued twice is harmless: the first rebuild clears
    // _dirty and the second pass finds nothing to do.
    _dirty = true;
    _container->enqueueRebuild(shared_from_this());
}

void ElementBase::refresh() {
    if (_disposed) return;
    // The flag waits for the next rebuild(), which hands it to the new Ref. Asked for during a
    // running build, it counts for the build after that.
    _refreshAsked = true;
    markDirty();
}

void ElementBase::dependencyChanged(const ElementBase& source) {
    if (_disposed) return;
    if (source.tellsNewIdentity()) _startOverAsked = true;
    markDirty();
}

// Passes a change of identity down a chain: when an identity provider changes, its dependent A
// starts over, and whatever A announces during that build makes A's own dependent B start over
// too. Once A's build() has returned, its later changes are ordinary ones.
bool ElementBase::tellsNewIdentity() const { return _meta->identity || (_building && _ref && _ref->startingOver()); }

void ElementBase::rebuild() {
    if (_disposed) return;
    // Declared before the batch and so destroyed after it: the flush at the batch's end may
    // dispose this element, which must still exist then.
    const auto self = shared_from_this();
    // Holds disposal checks back until build() has run. A dependency released by tearDown() but
    // watched again by the build has a listener by then and is kept.
    ProviderBatch batch(*_container);
    std::vector<std::weak_ptr<ElementBase>> released;
    const std::shared_ptr<Ref> previous = std::move(_ref);
    // Must precede _build.start(): tearDown() cancels _build and would otherwise cancel the new
    // build's token.
    tearDown(previous, released);
    _ref = std::make_shared<Ref>(*this, *_container, _build.start(), std::exchange(_refreshAsked, false),
                                 std::exchange(_startOverAsked, false));
    // Cleared before build(), so a change that arrives during the build marks the element again
    // and is not lost.
    _dirty = false;
    _building = true;
    // Owner 0 stands for no view: what the build listens to is not put down to the view whose read
    // set it off.
    const ListenerOwnerScope noView(*_container, 0);
    const std::shared_ptr<Ref> ref = _ref;
    try {
        build(*ref);
    } catch (...) {
        // A build that threw still counts as built, so reading again does not repeat it until
        // something marks the element dirty.
        _building = false;
        _built = true;
        throw;
    }
    _building = false;
    _built = true;
    for (const auto& element : released) _container->enqueueDisposalCheck(element);
}

void ElementBase::tearDown(const std::shared_ptr<Ref>& ref,
                           std::vector<std::weak_ptr<ElementBase>>& released) {
    if (!ref) return;
    // The Ref goes dead first, so neither a clean-up callback nor a cancelled builder can watch or
    // register anything through it.
    ref->_element = nullptr;
    // Aborts what the build still awaits; a builder that resumes finds its Ref unmounted.
    _build.cancel();
    const auto callbacks = std::move(ref->_onDispose);
    ref->_onDispose.clear();
    for (const auto& callback : callbacks) {
        // Clean-up runs inside the runtime's own bookkeeping, where a failure has nowhere to go.
        try {
            callback();
        } catch (const std::exception& e) {
            qWarning("clean-up of %s failed: %s", qPrintable(name()), e.what());
        } catch (...) {
            qWarning("clean-up of %s failed", qPrintable(name()));
        }
    }
    const auto entries = std::move(ref->_entries);
    ref->_entries.clear();
    for (const auto& entry : entries) {
        if (!entry->active) continue;
        if (auto target = entry->target.lock()) {
            target->removeListener(*entry);
            released.push_back(target);
        }
        entry->active = false;
    }
}

std::shared_ptr<ListenerEntry> ElementBase::addListener(
    ElementBase* dependent, std::function<void(const void*, const void*)> onChange) {
    auto entry = std::make_shared<ListenerEntry>();
    // The link back is weak, so a subscription never keeps its element alive. A null `dependent`
    // marks a plain subscription, any other value the element that watches.
    entry->target = weak_from_this();
    entry->dependent = dependent;
    entry->onChange = std::move(onChange);
    _listeners.push_back(entry);
    return entry;
}

void ElementBase::removeListener(ListenerEntry& entry) {
    // Comes first because notifyListeners() may be walking a snapshot that still holds this entry.
    // The erase below can drop the list's last reference, so callers keep their own shared pointer
    // to the entry.
    entry.active = false;
    const auto it = std::find_if(_listeners.begin(), _listeners.end(),
                                 [&](const auto& item) { return item.get() == &entry; });
    if (it == _listeners.end()) return;
    _listeners.erase(it);
    ProviderBatch batch(*_container);
    _container->enqueueDisposalCheck(weak_from_this());
}

void ElementBase::dropSubscriptionsOf(quint64 owner) {
    // Collected first, since removeListener() erases from _listeners and would break a loop over
    // it.
    std::vector<std::shared_ptr<ListenerEntry>> owned;
    for (const auto& entry : _listeners)
        if (entry->owner == owner && !entry->dependent) owned.push_back(entry);
    for (const auto& entry : owned) removeListener(*entry);
}

bool ElementBase::hasListeners() const { return !_listeners.empty(); }

bool ElementBase::hasDependents() const {
    return std::any_of(_listeners.begin(), _listeners.end(),
                       [](const auto& entry) { return entry->dependent != nullptr; });
}

bool ElementBase::hasSubscriptions() const {
    return std::any_of(_listeners.begin(), _listeners.end(),
                       [](const auto& entry) { return entry->dependent == nullptr; });
}

void ElementBase::notifyListeners(const void* previous, const void* next) {
    const auto self = shared_from_this();
    ProviderBatch batch(*_container);
    // While this is above zero, refetchForNewView() does nothing, so a view that subscribes from
    // inside a listener does not start another fetch.
    ++_container->_telling;
    struct Told {
        int& depth;
        ~Told() { --depth; }
    } told{_container->_telling};
    // A listener added during the round is not called for this change; one removed during it is
    // skipped through its `active` flag.
    const auto snapshot = _listeners;
    // Dependents first: they only take note, so every listener below already finds them dirty.
    for (const auto& entry : snapshot) {
        if (entry->active && entry->dependent) entry->onChange(previous, next);
    }
    for (const auto& entry : snapshot) {
        if (!entry->active || entry->dependent) continue;
        // One faulty listener must not keep the others from hearing of the change.
        try {
            const ListenerOwnerScope owner(*_container, entry->owner ? entry->owner : _container->_listenOwner);
            entry->onChange(previous, next);
        } catch (const std::exception& e) {
            qWarning("listener of %s failed: %s", qPrintable(name()), e.what());
        } catch (...) {
            qWarning("listener of %s failed", qPrintable(name()));
        }
    }
}

void ElementBase::dispose() {
    if (_disposed) return;
    const auto self = shared_from_this();
    ProviderBatch batch(*_container);
    // Set before the clean-up runs: from here markDirty(), refresh(), ensureFresh() and a nested
    // dispose() on this element return at once.
    _disposed = true;
    std::vector<std::weak_ptr<ElementBase>> released;
    const std::shared_ptr<Ref> ref = std::move(_ref);
    tearDown(ref, released);
    unmount();
    for (const auto& entry : _listeners) entry->active = false;
    _listeners.clear();
    _container->remove(this);
    for (const auto& element : released) _container->enqueueDisposalCheck(element);
}

// ---------------------------------------------------------------------------------------------
// ListenerOwnerScope

ListenerOwnerScope::ListenerOwnerScope(ProviderContainer& container, quint64 owner)
    : _container(container), _previous(std::exchange(container._listenOwner, owner)) {}

// Scopes nest, so they must end in the reverse order of their start.
ListenerOwnerScope::~ListenerOwnerScope() { _container._listenOwner = _previous; }

// ---------------------------------------------------------------------------------------------
// ProviderBatch

ProviderBatch::ProviderBatch(ProviderContainer& container) : _container(container) {
    ++_container._batchDepth;
}

ProviderBatch::~ProviderBatch() {
    // With two nested batches, the inner end takes the depth from 2 to 1 and runs nothing; the
    // outer end reaches 0 and flushes.
    if (--_container._batchDepth == 0) _container.flush();
}

// ---------------------------------------------------------------------------------------------
// ProviderContainer

ProviderContainer::ProviderContainer() = default;

ProviderContainer::~ProviderContainer() {
    _destroying = true;
    _deferredTurn.cancel();
    ++_batchDepth;  // nothing rebuilds while the elements go
    // Dependents go before what they depend on; among equals, the newest first.
    while (!_creationOrder.empty()) {
        auto it = std::find_if(_creationOrder.rbegin(), _creationOrder.rend(),
                               [](const auto& element) { return !element->hasDependents(); });
        const std::shared_ptr<ElementBase> victim =
            it != _creationOrder.rend() ? *it : _creationOrder.back();
        victim->dispose();
        // dispose() returns early for an element already disposed, so it is removed here as well;
        // otherwise the loop might not end.
        remove(victim.get());
    }
    _rebuildQueue.clear();
    _disposalQueue.clear();
}

std::shared_ptr<ElementBase> ProviderContainer::find(const ProviderMeta* meta,
                                                     const FamilyKey* key) const {
    const auto bucket = _elements.find(meta);
    if (bucket == _elements.end()) return nullptr;
    for (const auto& element : bucket->second) {
        if (element->matches(meta, key)) return element;
    }
    return nullptr;
}

void ProviderContainer::remove(const ElementBase* element) {
    const auto bucket = _elements.find(&element->meta());
    if (bucket != _elements.end()) {
        auto& list = bucket->second;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const auto& item) { return item.get() == element; }),
                   list.end());
        if (list.empty()) _elements.erase(bucket);
    }
    _creationOrder.erase(std::remove_if(_creationOrder.begin(), _creationOrder.end(),
                                        [&](const auto& item) { return item.get() == element; }),
                         _creationOrder.end());
}

void ProviderContainer::dropListenersOf(quint64 owner) {
    // Owner 0 is shared by all subscriptions without a view, which must not be dropped together.
    if (owner == 0) return;
    ProviderBatch batch(*this);
    for (const auto& element : std::vector(_creationOrder)) element->dropSubscriptionsOf(owner);
}

void ProviderContainer::refetchForNewView(ElementBase& element) {
    // Must be asked before the new view's subscription is added, or hasSubscriptions() is already
    // true. Elements that merely watch this one do not count as views.
    if (_telling == 0 && element.refetchesForNewView() && !element.hasSubscriptions()) element.refresh();
}

void ProviderContainer::enqueueRebuild(const std::shared_ptr<ElementBase>& element) {
    _rebuildQueue.push_back(element);
}

void ProviderContainer::enqueueDisposalCheck(const std::weak_ptr<ElementBase>& element) {
    _disposalQueue.push_back(element);
}

void ProviderContainer::deferDisposalCheck(const std::shared_ptr<ElementBase>& element) {
    if (!element->meta().autoDispose || element->hasListeners()) return;
    _deferredChecks.push_back(element);
    // One pending turn serves every element added before it runs. flush() tests for listeners
    // again, so an element that gained one meanwhile stays.
    if (_deferredTurn.pending()) return;
    _deferredTurn.startAfter(0, [this] {
        ProviderBatch batch(*this);
        for (const auto& weak : std::exchange(_deferredChecks, {})) enqueueDisposalCheck(weak);
    });
}

void ProviderContainer::flush() {
    if (_flushing || _destroying) return;
    _flushing = true;
    // Keeps batches closed by the work below from reaching depth 0.
    ++_batchDepth;
    struct Done {
        ProviderContainer& container;
        ~Done() {
            --container._batchDepth;
            container._flushing = false;
        }
    } done{*this};
    while (!_rebuildQueue.empty() || !_disposalQueue.empty()) {
        while (!_rebuildQueue.empty()) {
            const std::shared_ptr<ElementBase> element = _rebuildQueue.front().lock();
            _rebuildQueue.pop_front();
            // Only listened elements rebuild now; the others wait for their next read.
            if (element && !element->disposed() && element->hasListeners()) element->ensureFresh();
        }
        // Stops as soon as a disposal queues a rebuild, because that rebuild may start to watch an
        // element waiting here to be disposed.
        while (!_disposalQueue.empty() && _rebuildQueue.empty()) {
            const std::shared_ptr<ElementBase> element = _disposalQueue.front().lock();
            _disposalQueue.pop_front();
            if (element && !element->disposed() && element->meta().autoDispose &&
                !element->hasListeners() && !element->building()) {
                element->dispose();
            }
        }
    }
}

void ProviderContainer::addOverride(Override entry) {
    // An override with a key fails only if that very element exists, one without a key if any
    // element of the provider does. count() suffices because remove() erases empty buckets.
    if (find(entry.meta, entry.key.get()) || (!entry.key && _elements.count(entry.meta))) {
        throw std::logic_error(
            (entry.meta->name + QStringLiteral(" was read already: override it before the first read")).toStdString());
    }
    _overrides.push_back(std::move(entry));
}

const ProviderContainer::Override* ProviderContainer::findOverride(const ProviderMeta* meta,
                                                                   const FamilyKey* key) const {
    // An exact key wins wherever it stands in the list: with a family-wide entry and one for key
    // 7, key 7 gets its own and key 8 the family-wide one. Of several family-wide entries the last
    // added counts, of several with equal keys the first.
    const Override* familyWide = nullptr;
    for (const auto& entry : _overrides) {
        if (entry.meta != meta) continue;
        if (!entry.key) {
            familyWide = &entry;
        } else if (key && entry.key->equals(*key)) {
            return &entry;
        }
    }
    return familyWide;
}

// ---------------------------------------------------------------------------------------------
// The program's container

namespace {
ProviderContainer* g_appContainer = nullptr;
}

ProviderContainer& appContainer() {
    if (!g_appContainer) throw std::logic_error("appContainer() used before one was installed");
    return *g_appContainer;
}

void setAppContainer(ProviderContainer* container) { g_appContainer = container; }

// Saves what was installed, so scopes can nest. Only a plain pointer is kept, so the container
// must outlive its scope.
AppContainerScope::AppContainerScope(ProviderContainer& container) : _previous(g_appContainer) {
    g_appContainer = &container;
}

AppContainerScope::~AppContainerScope() { g_appContainer = _previous; }

}  // namespace vl
