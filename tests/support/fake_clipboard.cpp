/*
 * Keeps written texts in a list and restores the clipboard it replaced, so nested instances must
 * be destroyed in reverse order.
 */
#include "support/fake_clipboard.h"

#include "core/async/scheduler.h"

namespace vl::test {

FakeClipboard::FakeClipboard() : _previous(Clipboard::setCurrent(this)) {}

FakeClipboard::~FakeClipboard() { Clipboard::setCurrent(_previous); }

QCoro::Task<bool> FakeClipboard::writeText(QString text) {
    // Read before the wait, so changing `failing` during the delay affects later writes only.
    const bool fails = failing;
    if (delayMs > 0) co_await Scheduler::current().delay(delayMs);
    if (fails) co_return false;
    _writes.append(text);
    co_return true;
}

}  // namespace vl::test
