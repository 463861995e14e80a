#pragma once
// Writes a download into its file off the UI thread: the UI thread hands each block over as it
// arrives and goes on, and one worker of the pool (runOffUiThread) writes the blocks in order.
//
//   DownloadWriter writer(path, openFile, task);
//   size = co_await fetcher->stream(url, [&writer](QByteArrayView b) { return writer.append(b); });
//   if (failed) writer.discard(); else co_await writer.finish();
//
// The blocks wait in memory until the worker has written them; a disk slower than the network
// holds the difference.

#include "core/async/cancel_token.h"

#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace vl {

// Makes, unopened, the file a download goes to; called on the writing thread.
using DownloadFileOpener = std::function<std::unique_ptr<QFile>(const QString& path)>;

// The plain file at `path`.
std::unique_ptr<QFile> plainDownloadFile(const QString& path);

namespace detail {
struct BlockQueue;
}

class DownloadWriter {
public:
    // Starts the worker; a cancelled `cancel` stops it between blocks.
    DownloadWriter(QString path, DownloadFileOpener open, CancelToken cancel);
    // Discards, unless finished.
    ~DownloadWriter();
    DownloadWriter(const DownloadWriter&) = delete;
    DownloadWriter& operator=(const DownloadWriter&) = delete;

    // On the UI thread: queues a copy of `block`. False once writing has failed.
    bool append(QByteArrayView block);
    // Completes when every queued block is in the file and the file is closed; throws UpdateError
    // when it could not be written.
    QCoro::Task<void> finish();
    // Drops what is still queued. When it returns, the worker no longer holds the file, so the
    // caller may remove it: it waits at most for the one block being written.
    void discard();

private:
    std::shared_ptr<detail::BlockQueue> _queue;
    QCoro::Task<bool> _writing;
};

}  // namespace vl
