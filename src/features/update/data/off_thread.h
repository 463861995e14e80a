#pragma once
// File work too slow for the UI thread (the digest of a large download, unpacking an archive)
// runs on the global thread pool; the coroutine that waits for it resumes on the UI thread with
// its result, or its exception rethrown.
//
//   const QString digest = co_await runOffUiThread<QString>(
//       [path](const OffThreadReporter& reporter) { return digestOf(path, reporter); },
//       [this, task](qint64 done) { if (!task->isCancelled()) showProgress(done); }, task);
//
// The work gets copies and touches nothing of the UI thread. What it shares with the UI thread is
// plain data; its progress reaches the UI thread as queued calls, in order and before the result.
// A cancelled `cancel` asks the work to stop (it checks stopped() between blocks), but the caller
// still resumes only once the work has ended: whatever the work uses (files, folders held by the
// caller's frame) stays until then.

#include "core/async/cancel_token.h"
#include "core/async/promise.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace vl {

namespace detail {

template <class T>
struct OffThreadChannel {
    std::atomic<bool> stop{false};
    std::atomic<qint64> lastReported{-1};
    std::optional<T> value;  // written by the work before it posts its end
    std::exception_ptr error;
    // On the UI thread only; emptied before the caller resumes, so no capture of it outlives the wait.
    std::function<void(qint64)> onProgress;
    Promise<> ended;  // fulfilled on the UI thread
};

}  // namespace detail

// Handed to the work: tells it to stop, and takes its progress.
class OffThreadReporter {
public:
    OffThreadReporter(std::function<bool()> stopped, std::function<void(qint64)> post)
        : _stopped(std::move(stopped)), _post(std::move(post)) {}
    bool stopped() const { return _stopped(); }
    // Bytes done so far; passed on at most once per mebibyte.
    void report(qint64 done) const { _post(done); }

private:
    std::function<bool()> _stopped;
    std::function<void(qint64)> _post;
};

template <class T>
QCoro::Task<T> runOffUiThread(std::function<T(const OffThreadReporter&)> work, std::function<void(qint64)> onProgress,
                              CancelToken cancel) {
    using Channel = detail::OffThreadChannel<T>;
    const auto channel = std::make_shared<Channel>();
    channel->onProgress = std::move(onProgress);
    QObject* uiThread = QCoreApplication::instance();
    if (cancel) {
        channel->stop = cancel->isCancelled();
        QObject::connect(cancel.get(), &CancelSignal::cancelled, cancel.get(), [channel] { channel->stop = true; });
    }
    QThreadPool::globalInstance()->start([channel, uiThread, work = std::move(work)] {
        const OffThreadReporter reporter([channel] { return channel->stop.load(); },
                                         [channel, uiThread](qint64 done) {
                                             constexpr qint64 step = 1 << 20;
                                             const qint64 last = channel->lastReported;
                                             if (last >= 0 && done < last + step) return;
                                             channel->lastReported = done;
                                             QMetaObject::invokeMethod(uiThread, [channel, done] {
                                                 if (channel->onProgress) channel->onProgress(done);
                                             }, Qt::QueuedConnection);
                                         });
        try {
            channel->value.emplace(work(reporter));
        } catch (...) {
            channel->error = std::current_exception();
        }
        QMetaObject::invokeMethod(uiThread, [channel] { channel->ended.fulfil({}); }, Qt::QueuedConnection);
    });
    co_await channel->ended.wait();
    channel->onProgress = nullptr;
    if (channel->error) std::rethrow_exception(channel->error);
    co_return std::move(*channel->value);
}

}  // namespace vl
