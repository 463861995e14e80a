/*
 * Keeps the chosen theme mode as provider state and mirrors it in the preferences. build reads the
 * stored word at start, and set changes the state first and writes afterwards, so neither a failed
 * read nor a failed write stops the program.
 */
#include "design/theme/theme_mode.h"

#include "core/storage/storage_providers.h"

namespace vl {

const NotifierProvider<ThemeModeController> themeModeProvider(QStringLiteral("themeModeProvider"));

namespace {

const QString kThemeModeKey = QStringLiteral("vl.theme_mode");

QString storedName(ThemeMode mode) {
    switch (mode) {
        case ThemeMode::light: return QStringLiteral("light");
        case ThemeMode::dark: return QStringLiteral("dark");
        case ThemeMode::system: break;
    }
    return QStringLiteral("system");
}

}  // namespace

ThemeMode ThemeModeController::build(Ref& ref) {
    _prefs = ref.watch(prefsProvider);
    try {
        const std::optional<QString> stored = _prefs->getString(kThemeModeKey);
        // An absent value equals neither word, so it ends at the system's choice, as an unknown
        // word does.
        if (stored == QLatin1String("dark")) return ThemeMode::dark;
        if (stored == QLatin1String("light")) return ThemeMode::light;
    } catch (...) {
        // An unreadable preference leaves the system's choice.
    }
    return ThemeMode::system;
}

QCoro::Task<void> ThemeModeController::set(ThemeMode mode) {
    if (mode == state()) co_return;
    setState(mode);
    // This copy keeps the store alive while the write is awaited, even if the member is replaced
    // meanwhile.
    std::shared_ptr<PrefsStore> prefs = _prefs;
    try {
        co_await prefs->setString(kThemeModeKey, storedName(mode));
    } catch (...) {
        // Not remembered for the next start; the mode stays for this run.
    }
}

}  // namespace vl
