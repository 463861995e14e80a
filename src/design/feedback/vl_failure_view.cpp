/*
 * Sets up a fresh async view in its failed state. Label and retry go in first, because setState
 * builds the error card from them.
 */
#include "design/feedback/vl_failure_view.h"

#include "design/feedback/vl_async_view.h"

namespace vl {

QWidget* vlFailureView(const QString& key, const QString& label, std::exception_ptr error, bool reloading,
                       std::function<void()> onRetry) {
    auto* view = new VlAsyncView;
    view->setObjectName(key);
    view->setLabel(label);
    view->setOnRetry(std::move(onRetry));
    view->setState(VlAsyncState::failed(std::move(error), reloading));
    return view;
}

}  // namespace vl
