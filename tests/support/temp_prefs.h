#pragma once
// A preference store over a temporary INI file that is removed with this object. `reopen()` makes
// a new store over the same file, as the next start of the program would.

#include "core/storage/prefs_store.h"

#include <QTemporaryDir>
#include <memory>

namespace vl::test {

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
