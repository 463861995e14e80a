/*
 * Unpacks a zip archive in two passes over the same file. Before anything is written, the zip's
 * own records and then libarchive's headers are checked for entry types, names, number and
 * declared sizes, and the total is compared with the free space. Only then does Writer go through
 * the archive again, put each entry under the target folder and count its real bytes against the
 * declared ones. Each failure leaves as an UpdateError, with the archive handles freed by their
 * smart pointers.
 */
#include "features/update/data/safe_unpack.h"

#include "features/update/data/zip_records.h"
#include "features/update/model/update_error.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace vl {

namespace {

using ReadHandle = std::unique_ptr<archive, decltype(&archive_read_free)>;
using WriteHandle = std::unique_ptr<archive, decltype(&archive_write_free)>;

UpdateError refused(const QString& name, const char* why) {
    return UpdateError(QStringLiteral("Update archive entry refused (%1): %2").arg(QString::fromUtf8(why), name));
}

QString errorOf(archive* a) {
    const char* text = archive_error_string(a);
    return text ? QString::fromUtf8(text) : QStringLiteral("unknown error");
}

UpdateError damaged(archive* in) { return UpdateError(QStringLiteral("Update archive is damaged: %1").arg(errorOf(in))); }

QString nameOf(archive_entry* entry) {
    // Null when the name cannot be given as UTF-8; the empty string made of it is refused by
    // checkName.
    const char* raw = archive_entry_pathname_utf8(entry);
    return raw ? QString::fromUtf8(raw) : QString();
}

void checkName(const QString& name) {
    if (name.isEmpty() || name.startsWith(u'/')) throw refused(name, "absolute or empty path");
    // On Windows a backslash separates folders and a colon marks a drive or a named stream, so
    // either could lead a name elsewhere although it has no "/".
    if (name.contains(u'\\') || name.contains(u':')) throw refused(name, "backslash or colon in the name");
    for (const QString& part : name.split(u'/'))
        if (part == u"..") throw refused(name, "parent folder");
}

void checkType(const QString& name, archive_entry* entry) {
    // Asked before the file type, because a hard link can carry the type of a plain file.
    if (archive_entry_hardlink(entry) || archive_entry_symlink(entry)) throw refused(name, "link");
    const mode_t type = archive_entry_filetype(entry);
    if (type != AE_IFREG && type != AE_IFDIR) throw refused(name, "not a file or folder");
}

// libarchive reports an entry recorded as a FIFO as a plain file; the records say what it is.
void checkRecordedTypes(const QString& archivePath) {
    for (const ZipRecord& record : readZipRecords(archivePath)) {
        const mode_t type = record.unixMode & AE_IFMT;
        // A type of 0 means that the record holds no Unix file type, so it is let through here and
        // left to checkType.
        if (type != 0 && type != AE_IFREG && type != AE_IFDIR)
            throw refused(record.name, "not a file or folder");
    }
}

ReadHandle openZip(const QString& archivePath) {
    // A handle reads forward once, so each pass opens the archive anew.
    ReadHandle in(archive_read_new(), archive_read_free);
    // The central directory decides what each entry is, as every other zip reader sees it.
    archive_read_support_format_zip_seekable(in.get());
    const QByteArray path = QFile::encodeName(archivePath);
    if (archive_read_open_filename(in.get(), path.constData(), 1 << 16) != ARCHIVE_OK)
        throw UpdateError(QStringLiteral("Update archive cannot be opened."));
    return in;
}

// The first pass: reads every entry's header, nothing of its data, and answers the declared total.
qint64 checkEntries(archive* in, const UnpackLimits& limits) {
    archive_entry* entry = nullptr;
    QSet<QString> names;
    qint64 total = 0;
    int entries = 0;
    int status;
    while ((status = archive_read_next_header(in, &entry)) == ARCHIVE_OK) {
        const QString name = nameOf(entry);
        // Counts folders too, and stops at the first entry over the limit, which also bounds the
        // set of names.
        if (++entries > limits.maxEntries) throw refused(name, "too many entries");
        checkName(name);
        checkType(name, entry);
        // Lower case and no trailing slash, so "Bin/" and "bin" count as one name, as they would
        // on a file system that ignores case.
        QString key = name.toLower();
        while (key.endsWith(u'/')) key.chop(1);
        if (names.contains(key)) throw refused(name, "duplicate name");
        names.insert(key);
        if (archive_entry_filetype(entry) != AE_IFREG) continue;
        // Without a declared size neither the total nor the check in copyData would have a figure
        // to hold the entry to.
        if (!archive_entry_size_is_set(entry)) throw refused(name, "size not declared");
        const qint64 size = archive_entry_size(entry);
        // Subtracting from the limit avoids the overflow that adding could cause. With a limit of
        // 2 GiB and 1.5 GiB counted, an entry over 0.5 GiB is refused; `total` never passes the
        // limit, so the difference never goes negative.
        if (size < 0 || size > limits.maxTotalBytes - total) throw refused(name, "too large");
        total += size;
    }
    // The loop ends on anything but ARCHIVE_OK, so even a libarchive warning fails the archive
    // here.
    if (status != ARCHIVE_EOF) throw damaged(in);
    return total;
}

// The second pass: writes the entries, each under `root` (an absolute path without links), and
// holds each to the size it declared.
class Writer {
public:
    // The progress function is kept by reference and must outlive the writer.
    Writer(const QString& root, qint64 total, const UnpackProgress& progress)
        : _root(root), _total(total), _progress(progress) {}

    void run(archive* in, archive* out) {
        archive_entry* entry = nullptr;
        int status;
        while ((status = archive_read_next_header(in, &entry)) == ARCHIVE_OK) writeEntry(in, out, entry);
        if (status != ARCHIVE_EOF) throw damaged(in);
    }

private:
    void writeEntry(archive* in, archive* out, archive_entry* entry) {
        // Read before the path is replaced below, so that error messages show the name from the
        // archive and not the staging path.
        const QString name = nameOf(entry);
        // An entry without a size, such as a folder, may hold no data: its first byte would exceed
        // 0.
        const qint64 declared = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
        archive_entry_set_pathname_utf8(entry, (_root + u'/' + name).toUtf8().constData());
        if (archive_write_header(out, entry) != ARCHIVE_OK) throw refused(name, archive_error_string(out));
        copyData(in, out, name, declared);
        // Closes the entry, so errors that show only at its end are reported under its name.
        if (archive_write_finish_entry(out) != ARCHIVE_OK) throw refused(name, archive_error_string(out));
    }

    void copyData(archive* in, archive* out, const QString& name, qint64 declared) {
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        qint64 written = 0;
        int status;
        while ((status = archive_read_data_block(in, &block, &size, &offset)) == ARCHIVE_OK) {
            written += qint64(size);
            // Checked before the block is written, so nothing beyond the declared size reaches the
            // disk. With 100 bytes declared, blocks of 64 and 64 fail at the second, 128 being
            // over 100.
            if (written > declared) throw refused(name, "larger than declared");
            if (archive_write_data_block(out, block, size, offset) != ARCHIVE_OK) throw refused(name, archive_error_string(out));
            // Runs across all entries, unlike `written`, because the progress is measured against
            // the total of the archive.
            _written += qint64(size);
            if (_progress && !_progress(_written, _total)) throw UpdateError(QStringLiteral("Unpacking the update was stopped."));
        }
        if (status != ARCHIVE_EOF) throw damaged(in);
    }

    QString _root;
    qint64 _total;
    const UnpackProgress& _progress;
    qint64 _written = 0;
};

}  // namespace

qint64 freeBytesIn(const QString& folder) { return QStorageInfo(folder).bytesAvailable(); }

void unpackZipSafely(const QString& archivePath, const QString& targetDir, const UnpackLimits& limits,
                     const UnpackProgress& progress) {
    // Entries go to absolute paths under the target, whose own path holds no link for the
    // symlink check to trip on; the names were checked to stay inside it.
    const QString root = QFileInfo(targetDir).canonicalFilePath();
    // canonicalFilePath is empty for a folder that does not exist; without this test the entries
    // would go to "/name" at the top of the file system.
    if (root.isEmpty()) throw UpdateError(QStringLiteral("Cannot enter the update staging folder."));
    checkRecordedTypes(archivePath);
    const qint64 total = checkEntries(openZip(archivePath).get(), limits);
    // Asked for the folder itself, so the figure belongs to the volume that will take the files.
    if (total > limits.freeBytes(root)) throw UpdateError(QStringLiteral("Not enough free disk space to unpack the update."));

    WriteHandle out(archive_write_disk_new(), archive_write_free);
    // The libarchive option that refuses absolute paths is not among these, since writeEntry makes
    // each path absolute. ARCHIVE_EXTRACT_NO_OVERWRITE keeps files already in the folder from
    // being replaced.
    archive_write_disk_set_options(out.get(), ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                  ARCHIVE_EXTRACT_NO_OVERWRITE);
    Writer(root, total, progress).run(openZip(archivePath).get(), out.get());
}

}  // namespace vl
