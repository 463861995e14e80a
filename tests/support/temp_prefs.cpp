/*
 * Keeps a test's preferences in one INI file inside a temporary folder; path() stays the same, so
 * each open() loads what the file holds by then.
 */
#include "support/temp_prefs.h"

#include "core/storage/settings_prefs_backend.h"

#include "core/async/scheduler.h"

#include <QSettings>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace vl::test {

void markReleaseCheckedNow(const QString& iniPath) {
    QSettings settings(iniPath, QSettings::IniFormat);
    settings.setValue(QStringLiteral("vl.update_last_check"), Scheduler::current().nowMs());
    settings.sync();
}

TempPrefs::TempPrefs() {
    if (!_dir.isValid()) throw std::runtime_error("no temporary folder for preferences");
}

QString TempPrefs::path() const { return _dir.filePath(QStringLiteral("prefs.ini")); }

std::shared_ptr<PrefsStore> TempPrefs::open() const {
    std::shared_ptr<PrefsStore> store;
    auto task = PrefsStore::create(std::make_shared<SettingsPrefsBackend>(path()));
    // The load must finish without a turn of the event loop; one that suspends is reported instead
    // of waited for.
    if (!task.isReady()) throw std::logic_error("preference store did not load at once");
    return QCoro::waitFor(task);
}

}  // namespace vl::test
