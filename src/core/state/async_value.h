#pragma once
// The state of an asynchronous provider: loading, data or error. A reload keeps what was there
// before (the earlier data or the earlier error) and only raises the loading flag, so a page can
// keep showing its content, or its error card with "重试中…", while the new answer is on its way.
// A failed reload keeps the earlier data beside the new error, but only the plainly named
// `valueKeptAfterFailure()` hands it out.

#include <concepts>
#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

namespace vl {

template <class T>
class AsyncValue {
public:
    using ValueType = T;

    // Nothing has arrived yet.
    static AsyncValue loading() {
        AsyncValue v;
        v._loading = true;
        return v;
    }
    static AsyncValue data(T value) {
        AsyncValue v;
        v._value.emplace(std::move(value));
        return v;
    }
    static AsyncValue error(std::exception_ptr error) {
        AsyncValue v;
        v._error = std::move(error);
        return v;
    }

    // This value with a reload in progress: keeps the earlier data or error.
    AsyncValue reloading() const {
        AsyncValue v = *this;
        v._loading = true;
        return v;
    }
    // The answer of a failed load: keeps the earlier data, if any.
    AsyncValue failedWith(std::exception_ptr error) const {
        AsyncValue v;
        v._value = _value;
        v._error = std::move(error);
        return v;
    }

    // A load is running: the first one or a reload.
    bool isLoading() const { return _loading; }
    // A reload is running while earlier data or an earlier error is shown.
    bool isRefreshing() const { return _loading && (hasValue() || hasError()); }
    // Data is held: the current answer or one kept after a failure (read it through valueOrNull()).
    bool hasValue() const { return _value.has_value(); }
    bool hasError() const { return static_cast<bool>(_error); }

    // The data of the default read; throws std::logic_error when there is none or the last read
    // failed (check valueOrNull() first). Data kept after a failure is reached only through
    // valueKeptAfterFailure().
    const T& value() const {
        if (!valueOrNull()) throw std::logic_error("AsyncValue has no data it may hand out");
        return *_value;
    }
    // The data a view shows: kept while a new read runs (a refresh shows what it had), none once
    // the last read failed, so a card shows its failed form instead of figures the server may no
    // longer hold.
    const T* valueOrNull() const { return _error ? nullptr : valueKeptAfterFailure(); }
    // The data only while it is the current answer: none while a load runs or after a failed one,
    // for a line that must not show figures the server may no longer hold.
    const T* currentOrNull() const { return _loading || _error ? nullptr : valueKeptAfterFailure(); }
    // The data even after a failed read. Only for a page that shows the stale note above what it
    // keeps (the asynchronous value view); anywhere else a failed read must let its data go.
    const T* valueKeptAfterFailure() const { return _value ? &*_value : nullptr; }
    // The view's data, or `fallback` while there is none or the last read failed.
    T valueOr(T fallback) const { return valueOrNull() ? *valueOrNull() : std::move(fallback); }
    std::exception_ptr error() const { return _error; }

    // Calls `onError(exception_ptr)` after a failed read, else `onData(value)`, else `onLoading()`:
    // the default read, so data kept beside a failure never reaches `onData`.
    template <class OnData, class OnError, class OnLoading>
    auto when(OnData&& onData, OnError&& onError, OnLoading&& onLoading) const {
        if (const T* v = valueOrNull()) return onData(*v);
        if (_error) return onError(_error);
        return onLoading();
    }

    friend bool operator==(const AsyncValue& a, const AsyncValue& b)
        requires std::equality_comparable<T>
    {
        return a._loading == b._loading && a._error == b._error && a._value == b._value;
    }

private:
    AsyncValue() = default;

    std::optional<T> _value;
    std::exception_ptr _error;
    bool _loading = false;
};

}  // namespace vl
