#include "features/update/data/update_staging.h"

#include "features/update/model/update_error.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>

namespace vl {

namespace {

const QString kLockName = QStringLiteral(".in-use.lock");

// A lock that only its holder's end frees: its age alone never makes it stale.
std::unique_ptr<QLockFile> lockIn(const QString& folder) {
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(kLockName));
    lock->setStaleLockTime(0);
    return lock;
}

}  // namespace

StagingFolder::StagingFolder(const QString& root) {
    if (!QDir().mkpath(root)) throw UpdateError(QStringLiteral("Cannot create the update folder."));
    QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // QTemporaryDir makes the folder with owner-only permissions and a name nobody can guess.
    _dir = std::make_unique<QTemporaryDir>(QDir(root).filePath(QStringLiteral("staged-XXXXXX")));
    if (!_dir->isValid()) throw UpdateError(QStringLiteral("Cannot create the update folder."));
    _lock = lockIn(_dir->path());
    if (!_lock->tryLock(0)) throw UpdateError(QStringLiteral("Cannot create the update folder."));
}

StagingFolder::~StagingFolder() = default;

void removeLeftoverStaging(const QString& root) {
    QDirIterator it(root, {QStringLiteral("staged-*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    while (it.hasNext()) {
        const QString folder = it.next();
        const std::unique_ptr<QLockFile> lock = lockIn(folder);
        // Held by a live process (this one or another instance): in use. A dead holder's lock is
        // taken over, so the folder is ours to remove.
        if (!lock->tryLock(0)) continue;
        lock->unlock();
        QDir(folder).removeRecursively();
    }
}

QString defaultUpdatesRoot() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)).filePath(QStringLiteral("updates"));
}

}  // namespace vl
