#pragma once
// Shows a provider's AsyncValue in a VlAsyncView:
//
//     vlShowAsync(view, value, [](const Report& report, QWidget* existing) { ... return widget; });

#include "core/state/async_value.h"
#include "design/feedback/vl_async_view.h"

namespace vl {

// A failure wins over the data it kept: a refresh that failed shows its error card, not the old
// data as if it were current.
template <class T>
VlAsyncState vlAsyncStateOf(const AsyncValue<T>& value) {
    if (value.hasError()) return VlAsyncState::failed(value.error(), value.isRefreshing());
    return {value.hasValue(), nullptr, value.isRefreshing()};
}

// `data` builds the page content from the data, or updates the view it built last time.
template <class T>
void vlShowAsync(VlAsyncView* view, const AsyncValue<T>& value,
                 std::function<QWidget*(const T&, QWidget* existing)> data) {
    if (const T* v = value.valueOrNull())
        view->setDataBuilder([data = std::move(data), copy = *v](QWidget* existing) { return data(copy, existing); });
    view->setState(vlAsyncStateOf(value));
}

}  // namespace vl
