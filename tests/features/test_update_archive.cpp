// Unpacking an update archive: hostile entries fail the whole unpacking, nothing outside the
// staging folder changes, and the staging folder is removed.

#include "features/update/data/safe_unpack.h"
#include "features/update/data/update_staging.h"
#include "features/update/model/update_error.h"
#include "support/zip_bytes.h"

#include <QtTest>

#include <archive.h>
#include <archive_entry.h>

using namespace vl;

namespace {

// Builds small zips and runs them through unpackZipSafely, with staging folders inside a temporary
// sandbox. The helpers below describe entries, writeZip turns them into an archive with
// libarchive, and snapshot records a folder tree as a map, so that one comparison shows whether
// anything was added, changed or lost. Tests of refused archives expect an UpdateError and then
// look at what is left on disk, either after the staging folder has gone or while it still exists.
// The limits and the free space are passed in, so the outcome does not hang on the machine's disk.
struct ZipEntry {
    QString name;
    QByteArray content;
    mode_t type = AE_IFREG;
    QString link;      // symlink target or hardlink source
    qint64 zeros = 0;  // a large run of zeros in place of the content
};

ZipEntry file(const QString& name, const QByteArray& content) { return {name, content, AE_IFREG, {}, 0}; }
ZipEntry folder(const QString& name) { return {name, {}, AE_IFDIR, {}, 0}; }
ZipEntry symlinkEntry(const QString& name, const QString& target) { return {name, {}, AE_IFLNK, target, 0}; }
// libarchive writes no FIFO into a zip; a hostile zip gets one by its Unix mode in the central
// directory, so the entry is written as a file and its mode patched afterwards (see writeZip).
ZipEntry fifo(const QString& name) { return {name, {}, AE_IFIFO, {}, 0}; }
// The size is declared and written without holding the whole content in memory, so an entry far
// above the unpacking cap stays cheap to build.
ZipEntry zeros(const QString& name, qint64 size) { return {name, {}, AE_IFREG, {}, size}; }

// Sets the Unix mode of the `index`th entry in the zip's central directory.
void setUnixMode(const QString& path, int index, quint16 mode) {
    QFile zip(path);
    QVERIFY(zip.open(QIODevice::ReadWrite));
    const QByteArray bytes = test::withRecordedUnixMode(zip.readAll(), index, mode);
    // readAll leaves the position at the end, so without the seek the patched copy would be
    // appended. The file is not truncated, which means the patched bytes must be as long as the
    // ones read.
    zip.seek(0);
    zip.write(bytes);
}

// Writes a zip with libarchive, entries as given (names are not checked here).
void writeZip(const QString& path, const QList<ZipEntry>& entries) {
    archive* zip = archive_write_new();
    archive_write_set_format_zip(zip);
    QVERIFY(archive_write_open_filename(zip, QFile::encodeName(path).constData()) == ARCHIVE_OK);
    for (const ZipEntry& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname_utf8(entry, e.name.toUtf8().constData());
        archive_entry_set_filetype(entry, e.type == AE_IFIFO ? AE_IFREG : e.type);
        archive_entry_set_perm(entry, 0644);
        if (e.type == AE_IFLNK) archive_entry_set_symlink_utf8(entry, e.link.toUtf8().constData());
        // The size has to be known before the header is written. Only regular files carry data: a
        // folder, a symlink and a FIFO declare 0, and a non-zero run of zeros takes the place of
        // the content. So file("ok.txt", "fine") declares 4 and zeros("a", 400 << 10) declares
        // 409600.
        const qint64 size = e.type == AE_IFREG ? (e.zeros ? e.zeros : e.content.size()) : 0;
        archive_entry_set_size(entry, size);
        archive_write_header(zip, entry);
        if (e.zeros) {
            // Blocks of 65536 bytes are reused until the declared size is reached, the last one
            // cut short. For 409600 bytes that makes six full blocks and one of 16384.
            const QByteArray block(1 << 16, '\0');
            for (qint64 left = e.zeros; left > 0; left -= block.size())
                archive_write_data(zip, block.constData(), size_t(std::min<qint64>(left, block.size())));
        } else if (size > 0) {
            archive_write_data(zip, e.content.constData(), size_t(size));
        }
        archive_entry_free(entry);
    }
    // Closing writes the central directory, so it has to come before the loop below, which patches
    // modes there. Entries were written in list order, hence the list index is also the directory
    // index.
    archive_write_close(zip);
    archive_write_free(zip);
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].type == AE_IFIFO) setUnixMode(path, i, AE_IFIFO | 0644);
}

// Every path under `root` with its content, folders marked "/".
QMap<QString, QByteArray> snapshot(const QString& root) {
    QMap<QString, QByteArray> tree;
    // Hidden and System bring in dot files, dangling links and special files, so a stray item of
    // such a kind also shows up in the comparison.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        QFile file(path);
        // The trailing slash tells a folder from an empty file of the same name. isFile is tested
        // before open, because opening a FIFO to read it could block the test.
        tree.insert(QDir(root).relativeFilePath(path) + (info.isDir() ? "/" : ""),
                    info.isFile() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return tree;
}

}  // namespace

Q_DECLARE_METATYPE(QList<ZipEntry>)

class TestUpdateArchive : public QObject {
    Q_OBJECT
private slots:
    void unpacksPlainFilesAndFolders() {
        QTemporaryDir sandbox;
        const QString zip = sandbox.filePath("release.zip");
        // "Vorlane/data/" has no entry of its own but is expected in the result, so the unpacker
        // has to create missing parent folders.
        writeZip(zip, {folder("Vorlane/"), file("Vorlane/vorlane.exe", "program"), file("Vorlane/data/readme.txt", "hi")});
        StagingFolder staging(sandbox.filePath("updates"));
        const QString target = staging.filePath("app");
        QVERIFY(QDir().mkdir(target));
        unpackZipSafely(zip, target);
        QCOMPARE(snapshot(target),
                 (QMap<QString, QByteArray>{{"Vorlane/", {}}, {"Vorlane/data/", {}},
                                            {"Vorlane/vorlane.exe", "program"}, {"Vorlane/data/readme.txt", "hi"}}));
    }

    void hostileEntries_data() {
        QTest::addColumn<QList<ZipEntry>>("entries");
        const ZipEntry good = file("ok.txt", "fine");
        QTest::newRow("parent folder") << QList<ZipEntry>{good, file("../x", "escaped")};
        // One step down and two up: the path ends as "../x", outside the target, although it
        // starts with a harmless folder.
        QTest::newRow("nested parent") << QList<ZipEntry>{file("a/../../x", "escaped")};
        // This target lies outside the sandbox, where the snapshots cannot see it, so
        // hostileEntries looks for it by name at its end.
        QTest::newRow("absolute") << QList<ZipEntry>{file("/tmp/vl-absolute-x", "escaped")};
        // On Unix this is one odd file name, on Windows a path that climbs out. The row expects a
        // refusal on either.
        QTest::newRow("backslash parent") << QList<ZipEntry>{file("a\\..\\..\\x", "escaped")};
        QTest::newRow("drive letter") << QList<ZipEntry>{file("C:x", "escaped")};
        QTest::newRow("symlink then write through it") << QList<ZipEntry>{symlinkEntry("link", ".."), file("link/x", "escaped")};
        // The two names differ only in case and would be the same file on a case-insensitive file
        // system.
        QTest::newRow("duplicate name") << QList<ZipEntry>{good, file("OK.txt", "again")};
        // 64 MiB of zeros, 64 times the 1 MiB cap that hostileEntries sets.
        QTest::newRow("zip bomb") << QList<ZipEntry>{zeros("bomb", qint64(64) << 20)};
        QTest::newRow("fifo") << QList<ZipEntry>{good, fifo("pipe")};
    }
    void hostileEntries() {
        QFETCH(QList<ZipEntry>, entries);
        QTemporaryDir sandbox;
        QFile outside(sandbox.filePath("outside.txt"));
        QVERIFY(outside.open(QIODevice::WriteOnly));
        outside.write("untouched");
        outside.close();
        const QString zip = sandbox.filePath("release.zip");
        writeZip(zip, entries);
        const QMap<QString, QByteArray> before = snapshot(sandbox.path());
        const QString cwd = QDir::currentPath();
        // Declared outside the try block because the path is needed after the staging folder
        // object is gone. Unwinding destroys that object before the checks below run.
        QString stagingPath;
        try {
            StagingFolder staging(sandbox.filePath("updates"));
            stagingPath = staging.path();
            unpackZipSafely(zip, staging.path(), UnpackLimits{.maxEntries = 100, .maxTotalBytes = 1 << 20});
            QFAIL("unpacked");
        } catch (const UpdateError& e) {
            QVERIFY2(e.message().startsWith("Update archive"), qPrintable(e.message()));
        }
        QVERIFY(!QFileInfo::exists(stagingPath));
        QCOMPARE(QDir::currentPath(), cwd);
        QMap<QString, QByteArray> after = snapshot(sandbox.path());
        // The updates root itself stays behind and was not there before. Just its own key is
        // removed: a leftover inside it would have a longer key, such as "updates/x", and fail the
        // comparison.
        after.remove("updates/");
        QCOMPARE(after, before);
        QVERIFY(!QFileInfo::exists("/tmp/vl-absolute-x"));
    }

    // libarchive's zip reader reports an entry recorded as a FIFO as a plain file: it is refused all
    // the same, and nothing of the archive reaches the disk.
    void fifoIsRefused() {
        QTemporaryDir sandbox;
        const QString zip = sandbox.filePath("release.zip");
        writeZip(zip, {file("ok.txt", "fine"), fifo("pipe")});
        StagingFolder staging(sandbox.filePath("updates"));
        try {
            unpackZipSafely(zip, staging.path());
            QFAIL("unpacked");
        } catch (const UpdateError& e) {
            QCOMPARE(e.message(), QStringLiteral("Update archive entry refused (not a file or folder): pipe"));
        }
        // The staging folder is still alive here, so this looks at what the unpacker itself left,
        // not at the clean-up. The good ok.txt comes first in the archive and must be missing too.
        QCOMPARE(QDir(staging.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), QStringList{});
    }

    // Every entry is checked before the first byte is written: sizes that together pass the cap,
    // or the free space, write nothing at all.
    void declaredTotalIsCheckedFirst_data() {
        QTest::addColumn<qint64>("maxTotalBytes");
        QTest::addColumn<qint64>("freeBytes");
        QTest::addColumn<QString>("error");
        // Each entry has 409600 bytes. After two the sum is 819200, under the cap of 1048576; the
        // third brings it to 1228800, which is why the message names c.
        QTest::newRow("over the cap") << qint64(1 << 20) << (qint64(1) << 40) << QString("Update archive entry refused (too large): c");
        // The cap of 2 GiB is out of reach, so the reported 1048576 free bytes are what 1228800
        // fails on.
        QTest::newRow("over the free space") << (qint64(2) << 30) << qint64(1 << 20)
                                             << QString("Not enough free disk space to unpack the update.");
    }
    void declaredTotalIsCheckedFirst() {
        QFETCH(qint64, maxTotalBytes);
        QFETCH(qint64, freeBytes);
        QFETCH(QString, error);
        QTemporaryDir sandbox;
        const QString zip = sandbox.filePath("release.zip");
        writeZip(zip, {zeros("a", 400 << 10), zeros("b", 400 << 10), zeros("c", 400 << 10)});
        StagingFolder staging(sandbox.filePath("updates"));
        UnpackLimits limits{.maxEntries = 100, .maxTotalBytes = maxTotalBytes, .freeBytes = [freeBytes](const QString&) { return freeBytes; }};
        try {
            unpackZipSafely(zip, staging.path(), limits);
            QFAIL("unpacked");
        } catch (const UpdateError& e) {
            QCOMPARE(e.message(), error);
        }
        QCOMPARE(QDir(staging.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
    }

    void tooManyEntries() {
        QTemporaryDir sandbox;
        const QString zip = sandbox.filePath("release.zip");
        writeZip(zip, {file("a", "1"), file("b", "2"), file("c", "3")});
        StagingFolder staging(sandbox.filePath("updates"));
        QVERIFY_THROWS_EXCEPTION(UpdateError, unpackZipSafely(zip, staging.path(), UnpackLimits{.maxEntries = 2}));
    }

    void stagingIsPrivateAndFresh() {
        QTemporaryDir sandbox;
        const QString root = sandbox.filePath("updates");
        StagingFolder first(root);
        StagingFolder second(root);
        QVERIFY(first.path() != second.path());
        // Masks out the read and write bits for others and the read bit for the group; none of the
        // three may be set.
        QCOMPARE(QFileInfo(first.path()).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup),
                 QFile::Permissions());
        QString kept;
        {
            StagingFolder handed(root);
            kept = handed.path();
            // After handOver the destructor must leave the folder alone, since whoever took it
            // over still needs it. The sandbox clears it away in the end.
            handed.handOver();
        }
        QVERIFY(QFileInfo::exists(kept));
    }
};

QTEST_GUILESS_MAIN(TestUpdateArchive)
#include "test_update_archive.moc"
