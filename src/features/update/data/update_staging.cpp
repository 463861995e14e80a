#include "features/update/data/update_staging.h"

#include "features/update/model/update_error.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace vl {

StagingFolder::StagingFolder(const QString& root) {
    if (!QDir().mkpath(root)) throw UpdateError(QStringLiteral("Cannot create the update folder."));
    QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // QTemporaryDir makes the folder with owner-only permissions and a name nobody can guess.
    _dir = std::make_unique<QTemporaryDir>(QDir(root).filePath(QStringLiteral("staged-XXXXXX")));
    if (!_dir->isValid()) throw UpdateError(QStringLiteral("Cannot create the update folder."));
}

StagingFolder::~StagingFolder() = default;

QString defaultUpdatesRoot() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)).filePath(QStringLiteral("updates"));
}

}  // namespace vl
