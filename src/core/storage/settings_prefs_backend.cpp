/*
 * Reads and writes preferences through one QSettings object; neither coroutine awaits anything, so
 * the file work is done in the caller's thread.
 */
#include "core/storage/settings_prefs_backend.h"

namespace vl {

SettingsPrefsBackend::SettingsPrefsBackend()
    : _settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Vorlane"),
                                            QStringLiteral("Vorlane"))) {}

SettingsPrefsBackend::SettingsPrefsBackend(const QString& iniPath)
    : _settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

QCoro::Task<QHash<QString, QVariant>> SettingsPrefsBackend::load(QStringList keys) {
    QHash<QString, QVariant> values;
    for (const QString& key : keys) {
        const QVariant value = _settings->value(key);
        // A key the file lacks reads as an invalid QVariant and is left out of the result.
        if (value.isValid()) values.insert(key, value);
    }
    co_return values;
}

QCoro::Task<void> SettingsPrefsBackend::write(QString key, QVariant value) {
    if (value.isValid())
        _settings->setValue(key, value);
    else
        _settings->remove(key);
    // setValue and remove may only change memory; sync writes now, so status can report a failure
    // to this caller.
    _settings->sync();
    if (_settings->status() != QSettings::NoError) throw PrefsWriteError("preferences could not be written");
    co_return;
}

}  // namespace vl
