#pragma once
// Resident memory of this process as the kernel counts it (/proc/self/status), in KiB: all of it,
// then the part that is the program's own (heap, stacks) and the part mapped from files (code,
// fonts). Zero where the line is missing.

#include <QFile>

namespace vl::bench {

struct ResidentKiB {
    qint64 total = 0, anonymous = 0, files = 0;
};

inline ResidentKiB residentKiB() {
    ResidentKiB kib;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return kib;
    for (const QByteArray& line : status.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2) continue;
        const qint64 value = parts[1].toLongLong();
        if (parts[0] == "VmRSS:") kib.total = value;
        else if (parts[0] == "RssAnon:") kib.anonymous = value;
        else if (parts[0] == "RssFile:") kib.files = value;
    }
    return kib;
}

// "total anonymous files" on one line, as the start-up bench reads it back from a child.
inline QByteArray residentLine(const ResidentKiB& kib) {
    return QByteArray::number(kib.total) + ' ' + QByteArray::number(kib.anonymous) + ' ' + QByteArray::number(kib.files);
}

}  // namespace vl::bench
