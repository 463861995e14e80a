#pragma once
// PrefsBackend over an INI file through QSettings: the user's configuration folder in the product,
// a temporary file in tests.

#include "core/storage/prefs_backend.h"

#include <QSettings>
#include <memory>

namespace vl {

class SettingsPrefsBackend : public PrefsBackend {
public:
    // The INI file of the application's organisation and name in the user's configuration folder.
    SettingsPrefsBackend();
    explicit SettingsPrefsBackend(const QString& iniPath);

    QCoro::Task<QHash<QString, QVariant>> load(QStringList keys) override;
    QCoro::Task<void> write(QString key, QVariant value) override;

private:
    std::unique_ptr<QSettings> _settings;
};

}  // namespace vl
