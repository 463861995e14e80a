#pragma once
// Shows a provider's AsyncValue in a VlAsyncView:
//
//     vlShowAsync(view, value, [](const Report& report, QWidget* existing) { ... return widget; });

#include "core/state/async_value.h"
#include "design/feedback/vl_async_view.h"

namespace vl {

// Data wins, while it refreshes and after a refresh failed: the page keeps what it showed, and
// the failure is said beside it.
template <class T>
VlAsyncState vlAsyncStateOf(const AsyncValue<T>& value) {
    return {value.hasValue(), value.error(), value.isRefreshing()};
}

// `data` builds the page content from the data, or updates the view it built last time.
template <class T>
void vlShowAsync(VlAsyncView* view, const AsyncValue<T>& value,
                 std::function<QWidget*(const T&, QWidget* existing)> data) {
    // Kept after a failed read: the view shows its stale note above the data.
    if (const T* v = value.valueKeptAfterFailure())
        view->setDataBuilder([data = std::move(data), copy = *v](QWidget* existing) { return data(copy, existing); });
    view->setState(vlAsyncStateOf(value));
}

}  // namespace vl
