#pragma once
// Unpacking a downloaded update archive without letting it write anywhere but where it is told.

#include <QString>

namespace vl {

struct UnpackLimits {
    int maxEntries = 20000;
    qint64 maxTotalBytes = qint64(2) << 30;  // what the entries may write, counted as they are written
};

// Unpacks the zip file `archivePath` into the existing folder `targetDir`. Only plain files and
// folders are written; an entry that is a link or a device, whose name climbs out ("..") or is
// absolute, holds a backslash or a ":", repeats an earlier name (case aside), or that passes a
// limit fails the whole unpacking with UpdateError. What was written before the failure stays: the
// caller unpacks into a folder of its own and removes it.
void unpackZipSafely(const QString& archivePath, const QString& targetDir, const UnpackLimits& limits = {});

}  // namespace vl
