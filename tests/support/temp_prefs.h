#pragma once
// A preference store over a temporary INI file that is removed with this object. `reopen()` makes
// a new store over the same file, as the next start of the program would.

#include "core/storage/prefs_store.h"

#include <QTemporaryDir>
#include <memory>

namespace vl::test {

// Writes into the INI file at `iniPath` that the release check ran just now (scheduler time), so a
// program started over it does not check again and opens no update dialog.
void markReleaseCheckedNow(const QString& iniPath);

class TempPrefs {
public:
    TempPrefs();
    QString path() const;
    // A store filled from the file (completes at once: QSettings reads synchronously).
    std::shared_ptr<PrefsStore> open() const;

private:
    QTemporaryDir _dir;
};

}  // namespace vl::test
