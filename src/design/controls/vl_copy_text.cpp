/*
 * Writes text to the clipboard in a coroutine that may outlive the call, then reports success to a
 * view still on screen.
 */
#include "design/controls/vl_copy_text.h"

#include "core/async/fire_and_forget.h"
#include "core/platform/clipboard.h"

#include <QPointer>
#include <QWidget>

namespace vl {
namespace {

// Arguments are held by value because the caller's may be gone after the await; the QPointer turns
// null if the view is deleted meanwhile.
QCoro::Task<void> copy(QPointer<QWidget> view, QString text, std::function<void()> onCopied) {
    QCoro::Task<bool> writing = Clipboard::current().writeText(text);
    const bool written = co_await std::move(writing);
    if (written && view && view->isVisible() && onCopied) onCopied();
}

}  // namespace

void vlCopyText(QWidget* view, const QString& text, std::function<void()> onCopied) {
    fireAndForget(copy(view, text, std::move(onCopied)), QStringLiteral("copy to the clipboard"));
}

}  // namespace vl
