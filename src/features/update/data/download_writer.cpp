#include "features/update/data/download_writer.h"

#include "features/update/data/off_thread.h"
#include "features/update/model/update_error.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace vl {

namespace detail {

// What the UI thread and the worker share; every field but `failed` under `mutex`.
struct BlockQueue {
    enum class End { none, keep, discard };

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<QByteArray> blocks;
    End end = End::none;
    bool started = false;   // the worker has begun and may hold the file
    bool finished = false;  // the worker holds the file no more
    std::atomic<bool> failed{false};

    void push(QByteArray block) {
        {
            const std::lock_guard lock(mutex);
            blocks.push_back(std::move(block));
        }
        changed.notify_all();
    }
    void close(End how) {
        {
            const std::lock_guard lock(mutex);
            if (end == End::none) end = how;
        }
        changed.notify_all();
    }
    // The next block to write; none once the queue is closed and drained, or discarded.
    std::optional<QByteArray> next() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return !blocks.empty() || end != End::none; });
        if (end == End::discard || blocks.empty()) return std::nullopt;
        QByteArray block = std::move(blocks.front());
        blocks.pop_front();
        return block;
    }
    // The worker's start: false when the writing was discarded before it began.
    bool start() {
        const std::lock_guard lock(mutex);
        if (end == End::discard) return false;
        started = true;
        return true;
    }
    bool keeps() {
        const std::lock_guard lock(mutex);
        return end == End::keep;
    }
    void finish() {
        {
            const std::lock_guard lock(mutex);
            finished = true;
        }
        changed.notify_all();
    }
    void waitUntilReleased() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return !started || finished; });
    }
};

}  // namespace detail

namespace {

using detail::BlockQueue;

UpdateError cannotWrite(BlockQueue& queue) {
    queue.failed = true;
    return UpdateError(QStringLiteral("Cannot write the downloaded update."));
}

// Tells the UI thread, as the worker ends, that it holds the file no more: declared before the
// file, so it runs after the file is closed.
struct ReleasedMark {
    BlockQueue& queue;
    ~ReleasedMark() { queue.finish(); }
};

// Runs off the UI thread.
bool writeBlocks(const QString& path, const DownloadFileOpener& open, BlockQueue& queue,
                 const OffThreadReporter& reporter) {
    if (!queue.start()) return false;
    const ReleasedMark mark{queue};
    const std::unique_ptr<QFile> file = open(path);
    if (!file->open(QIODevice::WriteOnly)) throw cannotWrite(queue);
    while (const std::optional<QByteArray> block = queue.next()) {
        if (reporter.stopped()) throw UpdateError(QStringLiteral("Preparing the update was stopped."));
        if (file->write(*block) != block->size()) throw cannotWrite(queue);
    }
    if (!queue.keeps()) return false;
    if (!file->flush()) throw cannotWrite(queue);
    file->close();
    return true;
}

QCoro::Task<bool> startWriting(QString path, DownloadFileOpener open, std::shared_ptr<BlockQueue> queue,
                               CancelToken cancel) {
    std::function<bool(const OffThreadReporter&)> work = [path, open,
                                                          queue](const OffThreadReporter& reporter) {
        return writeBlocks(path, open, *queue, reporter);
    };
    return runOffUiThread<bool>(std::move(work), {}, std::move(cancel));
}

}  // namespace

std::unique_ptr<QFile> plainDownloadFile(const QString& path) {
    return std::make_unique<QFile>(path);
}

DownloadWriter::DownloadWriter(QString path, DownloadFileOpener open, CancelToken cancel)
    : _queue(std::make_shared<BlockQueue>()),
      _writing(startWriting(std::move(path), std::move(open), _queue, std::move(cancel))) {}

DownloadWriter::~DownloadWriter() {
    discard();
}

bool DownloadWriter::append(QByteArrayView block) {
    if (_queue->failed) return false;
    _queue->push(block.toByteArray());
    return true;
}

QCoro::Task<void> DownloadWriter::finish() {
    _queue->close(BlockQueue::End::keep);
    QCoro::Task<bool> writing = std::move(_writing);
    co_await std::move(writing);
}

void DownloadWriter::discard() {
    _queue->close(BlockQueue::End::discard);
    _queue->waitUntilReleased();
}

}  // namespace vl
