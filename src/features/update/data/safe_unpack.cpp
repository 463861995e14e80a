#include "features/update/data/safe_unpack.h"

#include "features/update/model/update_error.h"

#include <QDir>
#include <QSet>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace vl {

namespace {

using ReadHandle = std::unique_ptr<archive, decltype(&archive_read_free)>;
using WriteHandle = std::unique_ptr<archive, decltype(&archive_write_free)>;

// libarchive's secure flags refuse absolute paths, so entries are written relative to the target
// folder made current for the time of the unpacking (the program does this on its one thread).
class CurrentFolder {
public:
    explicit CurrentFolder(const QString& folder) : _previous(QDir::currentPath()) {
        if (!QDir::setCurrent(folder)) throw UpdateError(QStringLiteral("Cannot enter the update staging folder."));
    }
    ~CurrentFolder() { QDir::setCurrent(_previous); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    QString _previous;
};

UpdateError refused(const QString& name, const char* why) {
    return UpdateError(QStringLiteral("Update archive entry refused (%1): %2").arg(QString::fromUtf8(why), name));
}

void checkName(const QString& name) {
    if (name.isEmpty() || name.startsWith(u'/')) throw refused(name, "absolute or empty path");
    if (name.contains(u'\\') || name.contains(u':')) throw refused(name, "backslash or colon in the name");
    for (const QString& part : name.split(u'/'))
        if (part == u"..") throw refused(name, "parent folder");
}

void checkType(const QString& name, archive_entry* entry) {
    if (archive_entry_hardlink(entry) || archive_entry_symlink(entry)) throw refused(name, "link");
    const mode_t type = archive_entry_filetype(entry);
    if (type != AE_IFREG && type != AE_IFDIR) throw refused(name, "not a file or folder");
}

class Unpacker {
public:
    Unpacker(const UnpackLimits& limits) : _limits(limits) {}

    void run(archive* in, archive* out) {
        archive_entry* entry = nullptr;
        int status;
        while ((status = archive_read_next_header(in, &entry)) == ARCHIVE_OK) writeEntry(in, out, entry);
        if (status != ARCHIVE_EOF) throw UpdateError(QStringLiteral("Update archive is damaged: %1").arg(errorOf(in)));
    }

private:
    static QString errorOf(archive* a) {
        const char* text = archive_error_string(a);
        return text ? QString::fromUtf8(text) : QStringLiteral("unknown error");
    }

    void writeEntry(archive* in, archive* out, archive_entry* entry) {
        const char* raw = archive_entry_pathname_utf8(entry);
        const QString name = raw ? QString::fromUtf8(raw) : QString();
        if (++_entries > _limits.maxEntries) throw refused(name, "too many entries");
        checkName(name);
        checkType(name, entry);
        QString key = name.toLower();
        while (key.endsWith(u'/')) key.chop(1);
        if (_names.contains(key)) throw refused(name, "duplicate name");
        _names.insert(key);
        if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > _limits.maxTotalBytes - _written)
            throw refused(name, "too large");
        if (archive_write_header(out, entry) != ARCHIVE_OK) throw refused(name, archive_error_string(out));
        copyData(in, out, name);
        if (archive_write_finish_entry(out) != ARCHIVE_OK) throw refused(name, archive_error_string(out));
    }

    void copyData(archive* in, archive* out, const QString& name) {
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        int status;
        while ((status = archive_read_data_block(in, &block, &size, &offset)) == ARCHIVE_OK) {
            _written += qint64(size);
            if (_written > _limits.maxTotalBytes) throw refused(name, "too large");
            if (archive_write_data_block(out, block, size, offset) != ARCHIVE_OK) throw refused(name, archive_error_string(out));
        }
        if (status != ARCHIVE_EOF) throw UpdateError(QStringLiteral("Update archive is damaged: %1").arg(errorOf(in)));
    }

    UnpackLimits _limits;
    int _entries = 0;
    qint64 _written = 0;
    QSet<QString> _names;
};

}  // namespace

void unpackZipSafely(const QString& archivePath, const QString& targetDir, const UnpackLimits& limits) {
    ReadHandle in(archive_read_new(), archive_read_free);
    // The central directory decides what each entry is, as every other zip reader sees it.
    archive_read_support_format_zip_seekable(in.get());
    const QByteArray path = QFile::encodeName(archivePath);
    if (archive_read_open_filename(in.get(), path.constData(), 1 << 16) != ARCHIVE_OK)
        throw UpdateError(QStringLiteral("Update archive cannot be opened."));
    WriteHandle out(archive_write_disk_new(), archive_write_free);
    archive_write_disk_set_options(out.get(), ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                  ARCHIVE_EXTRACT_SECURE_NOABSOLUTEPATHS | ARCHIVE_EXTRACT_NO_OVERWRITE);
    const CurrentFolder inTarget(targetDir);
    Unpacker(limits).run(in.get(), out.get());
}

}  // namespace vl
