#pragma once
// What a zip's central directory records of each entry's Unix file type. libarchive's zip reader
// reports an entry recorded as a FIFO as a plain file, so the unpacking reads the records itself
// to refuse it.

#include <QList>
#include <QString>

namespace vl {

struct ZipRecord {
    QString name;
    quint16 unixMode = 0;  // 0 when the entry was not made on a Unix system: no type recorded
};

// Every entry of the zip file at `path`, in directory order. Throws UpdateError when the file
// cannot be read or has no central directory that holds together.
QList<ZipRecord> readZipRecords(const QString& path);

}  // namespace vl
