#pragma once
// Unpacking a downloaded update archive without letting it write anywhere but where it is told.
// Safe to run on a worker thread: it changes nothing process-wide.

#include <QString>
#include <functional>

namespace vl {

// Bytes free for a new file in `folder`.
qint64 freeBytesIn(const QString& folder);

struct UnpackLimits {
    int maxEntries = 20000;
    qint64 maxTotalBytes = qint64(2) << 30;  // what all entries together may write
    std::function<qint64(const QString& folder)> freeBytes = freeBytesIn;
};

// Called on the unpacking thread after each block with the bytes written so far and the declared
// size of all entries; answering false stops the unpacking with UpdateError.
using UnpackProgress = std::function<bool(qint64 written, qint64 total)>;

// Unpacks the zip file `archivePath` into the existing folder `targetDir`. Every entry is checked
// before the first byte is written: only plain files and folders, as libarchive reads them and as
// the zip's directory records them; no name that climbs out ("..") or is absolute, holds a
// backslash or a ":", or repeats an earlier name (case aside); within the limits, counted by the
// sizes the entries declare, and within the free space. A breach fails the whole unpacking with
// UpdateError, and so does an entry that writes more than it declared. What was written before a
// failure stays: the caller unpacks into a folder of its own and removes it.
void unpackZipSafely(const QString& archivePath, const QString& targetDir, const UnpackLimits& limits = {},
                     const UnpackProgress& progress = {});

}  // namespace vl
