#pragma once
// Zips for the update tests: large ones, and hostile ones. libarchive writes only plain files,
// folders and links, so an entry of another type (a FIFO, a device) is made by patching the Unix
// mode that the central directory records for it.

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>

namespace vl::test {

// A zip of `files` entries of `bytes` each that do not compress, so the artifact is that large.
inline QByteArray largeZip(int files, int bytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath("large.zip");
    archive* zip = archive_write_new();
    archive_write_set_format_zip(zip);
    archive_write_open_filename(zip, QFile::encodeName(path).constData());
    QRandomGenerator random(7);
    for (int i = 0; i < files; ++i) {
        QByteArray content(bytes, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32*>(content.data()), bytes / 4);
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, QByteArray("part-" + QByteArray::number(i)).constData());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, bytes);
        archive_write_header(zip, entry);
        archive_write_data(zip, content.constData(), size_t(bytes));
        archive_entry_free(entry);
    }
    archive_write_close(zip);
    archive_write_free(zip);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// `zip` with the `index`th central directory entry recorded as made on Unix with st_mode `mode`;
// unchanged when there is no such entry.
inline QByteArray withRecordedUnixMode(QByteArray zip, int index, quint16 mode) {
    qsizetype at = -1;
    for (int i = 0; i <= index; ++i) {
        at = zip.indexOf(QByteArrayView("PK\x01\x02", 4), at + 1);
        if (at < 0) return zip;
    }
    zip[at + 5] = char(3);  // version made by: Unix
    zip[at + 40] = char(mode & 0xFF);
    zip[at + 41] = char(mode >> 8);
    return zip;
}

}  // namespace vl::test
