/*
 * Finds the central directory of a zip file and lists each entry's name with its recorded Unix
 * mode, without unpacking anything. The end of the file is searched for the end record, which
 * gives the directory's place and size, directly or through the zip64 records; the directory is
 * then loaded whole and walked record by record. Reads of the file share one bounds check, so an
 * offset or size that does not fit the file ends in an UpdateError.
 */
#include "features/update/data/zip_records.h"

#include "features/update/model/update_error.h"

#include <QFile>

namespace vl {

namespace {

constexpr quint32 kEndSignature = 0x06054b50;
constexpr quint32 kZip64LocatorSignature = 0x07064b50;
constexpr quint32 kZip64EndSignature = 0x06064b50;
constexpr quint32 kEntrySignature = 0x02014b50;
constexpr qint64 kEndSize = 22;
constexpr qint64 kZip64LocatorSize = 20;
constexpr qint64 kZip64EndSize = 56;
constexpr qsizetype kEntrySize = 46;
constexpr int kUnixHost = 3;

// Goes from the last byte down to the first, so the bytes 50 4b 01 02 give 0x02014b50. Bounds are
// not checked here: callers first make sure that at + size lies within bytes.
quint64 little(const QByteArray& bytes, qsizetype at, int size) {
    quint64 value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | uchar(bytes[at + i]);
    return value;
}

UpdateError damaged() {
    return UpdateError(QStringLiteral("Update archive is damaged: no readable central directory"));
}

// Compares size with what is left after `at` instead of adding the two, because offsets from the
// file can be large enough for the sum to wrap around. A short read counts as damage too, so
// callers can index the full size.
QByteArray readAt(QFile& file, quint64 at, quint64 size) {
    const quint64 fileSize = quint64(file.size());
    if (at > fileSize || size > fileSize - at || !file.seek(qint64(at))) throw damaged();
    QByteArray bytes = file.read(qint64(size));
    if (quint64(bytes.size()) != size) throw damaged();
    return bytes;
}

struct Directory {
    quint64 offset = 0;
    quint64 size = 0;
};

// The end record sits in the last 64 KiB (its comment may fill them); a zip64 file keeps the real
// numbers in a record of its own that a locator just before the end record points to.
Directory locate(QFile& file) {
    // At most 22 + 65535 = 65557 bytes; a smaller file is read whole.
    const qint64 tailSize = std::min<qint64>(file.size(), kEndSize + 0xFFFF);
    const qint64 tailAt = file.size() - tailSize;
    const QByteArray tail = readAt(file, quint64(tailAt), quint64(tailSize));
    const qsizetype end = tail.lastIndexOf(QByteArrayView("PK\x05\x06", 4));
    if (end < 0 || end + kEndSize > tail.size() || little(tail, end, 4) != kEndSignature) throw damaged();
    const Directory directory{little(tail, end + 16, 4), little(tail, end + 12, 4)};
    // A field filled with ones means that the real value did not fit and is in the zip64 record;
    // one such field is enough to go there.
    if (directory.offset != 0xFFFFFFFF && directory.size != 0xFFFFFFFF && little(tail, end + 10, 2) != 0xFFFF)
        return directory;
    const qint64 endAt = tailAt + end;
    if (endAt < kZip64LocatorSize) throw damaged();
    const QByteArray locator = readAt(file, quint64(endAt - kZip64LocatorSize), kZip64LocatorSize);
    if (little(locator, 0, 4) != kZip64LocatorSignature) throw damaged();
    // The locator holds the 64-bit position of the zip64 end record at offset 8.
    const QByteArray end64 = readAt(file, little(locator, 8, 8), kZip64EndSize);
    if (little(end64, 0, 4) != kZip64EndSignature) throw damaged();
    return {little(end64, 48, 8), little(end64, 40, 8)};
}

}  // namespace

QList<ZipRecord> readZipRecords(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw UpdateError(QStringLiteral("Update archive cannot be opened."));
    const Directory directory = locate(file);
    const QByteArray bytes = readAt(file, directory.offset, directory.size);
    QList<ZipRecord> records;
    qsizetype at = 0;
    while (at + kEntrySize <= bytes.size() && little(bytes, at, 4) == kEntrySignature) {
        const qsizetype nameLength = qsizetype(little(bytes, at + 28, 2));
        // The name, the extra field and the comment follow the 46 fixed bytes, so a name of 8 and
        // an extra field of 24 put the next record 78 bytes on. Checking this end before the name
        // is taken keeps a record from running past the directory.
        const qsizetype next = at + kEntrySize + nameLength + qsizetype(little(bytes, at + 30, 2)) +
                               qsizetype(little(bytes, at + 32, 2));
        if (next > bytes.size()) throw damaged();
        // The high byte of "version made by" names the system; a Unix one keeps st_mode in the
        // upper half of the external attributes.
        const bool madeOnUnix = uchar(bytes[at + 5]) == kUnixHost;
        // An attribute value of 0x81A40000 gives the mode 0x81A4, a plain file with permissions
        // 0644.
        records.append({QString::fromUtf8(bytes.mid(at + kEntrySize, nameLength)),
                        madeOnUnix ? quint16(little(bytes, at + 38, 4) >> 16) : quint16(0)});
        at = next;
    }
    return records;
}

}  // namespace vl
