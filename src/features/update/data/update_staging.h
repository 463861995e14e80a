#pragma once
// Where a downloaded release waits to be installed: a fresh folder of its own (only the user may
// enter it) under the updates root, removed again unless the install takes it over. While a
// folder is in use a lock file inside it names the process that uses it, so the clean-up at the
// next start (or in a second instance of the program) leaves it alone.

#include <QLockFile>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace vl {

class StagingFolder {
public:
    // A new empty folder under `root` (created when missing); throws UpdateError when it cannot be.
    explicit StagingFolder(const QString& root);
    ~StagingFolder();
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    QString path() const { return _dir->path(); }
    QString filePath(const QString& name) const { return _dir->filePath(name); }
    // Leaves the folder in place when this object goes (the installer reads it after we exit).
    void handOver() { _dir->setAutoRemove(false); }

private:
    std::unique_ptr<QTemporaryDir> _dir;
    std::unique_ptr<QLockFile> _lock;
};

// Removes the staging folders under `root` that no running process uses: what a run that was
// killed, or whose install has ended, left behind.
void removeLeftoverStaging(const QString& root);

// The updates root of this user: the program's local data folder plus "updates".
QString defaultUpdatesRoot();

}  // namespace vl
