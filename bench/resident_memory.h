#pragma once
// Resident memory of this process as the kernel counts it (/proc/self/status), in KiB: all of it,
// then the part that is the program's own (heap, stacks) and the part mapped from files (code,
// fonts). Zero where the line is missing.

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <functional>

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

// The most this process has held resident so far (VmHWM), in KiB; zero where the line is missing.
inline qint64 peakResidentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() >= 2 && parts[0] == "VmHWM:") return parts[1].toLongLong();
    }
    return 0;
}

// "total anonymous files" on one line, as the start-up bench reads it back from a child.
inline QByteArray residentLine(const ResidentKiB& kib) {
    return QByteArray::number(kib.total) + ' ' + QByteArray::number(kib.anonymous) + ' ' + QByteArray::number(kib.files);
}

inline QString mappingKind(const QString& path, const QString& program) {
    if (path == QLatin1String("[heap]")) return QStringLiteral("heap (main arena)");
    if (path.isEmpty() || path.startsWith(u'[')) return QStringLiteral("other private (window buffer, arenas, stacks)");
    if (path == program) return QStringLiteral("the program (code, data, embedded fonts)");
    const QString name = QFileInfo(path).fileName();
    if (name.contains(QRegularExpression(QStringLiteral("\\.(ttc|ttf|otf)$")))) return QStringLiteral("font ") + name;
    if (name.startsWith(QLatin1String("libQt6")) || path.contains(QLatin1String("/qt6/plugins/")))
        return QStringLiteral("Qt libraries");
    if (name.contains(QLatin1String(".so"))) return QStringLiteral("other libraries");
    return QStringLiteral("other files");
}

// Resident MiB of this process by kind of mapping, largest first. Pages of a mapped file (a font,
// a library's code) come in 64 KiB at a time, so the file part grows with the glyphs drawn and the
// code run rather than with the bytes read.
inline void printWhere(const QString& program) {
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly)) return;
    static const QRegularExpression header(QStringLiteral("^[0-9a-f]+-[0-9a-f]+ \\S+ \\S+ \\S+ \\S+\\s*(.*)$"));
    QMap<QString, qint64> kib;
    QString kind;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        if (const QRegularExpressionMatch match = header.match(QString::fromUtf8(line)); match.hasMatch())
            kind = mappingKind(match.captured(1), program);
        else if (line.startsWith("Rss:"))
            kib[kind] += line.simplified().split(' ').value(1).toLongLong();
    }
    QList<std::pair<qint64, QString>> rows;
    for (auto it = kib.cbegin(); it != kib.cend(); ++it) rows.append({it.value(), it.key()});
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (const auto& [size, what] : rows) std::printf("%8.1f MiB  %s\n", size / 1024.0, qPrintable(what));
}

}  // namespace vl::bench
