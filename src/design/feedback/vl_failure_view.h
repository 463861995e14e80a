#pragma once
// A read that failed, said where its content would be: the error card of the asynchronous-value
// view with its label and its retry, for a part of a page that has no view of its own.

#include <QString>
#include <exception>
#include <functional>

class QWidget;

namespace vl {

// The error card of `label` ("形态清单没取到：…") with `onRetry`, keyed `key`.
QWidget* vlFailureView(const QString& key, const QString& label, std::exception_ptr error, bool reloading,
                       std::function<void()> onRetry);

}  // namespace vl
