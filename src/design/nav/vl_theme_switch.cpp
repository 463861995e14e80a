/*
 * A press only stores the opposite mode in the provider; icon and texts change when the theme
 * controller signals themeChanged, which runs the same showCurrent the constructor calls once for
 * the first drawing.
 */
#include "design/nav/vl_theme_switch.h"

#include "core/async/fire_and_forget.h"
#include "core/state/providers.h"
#include "design/theme/theme_mode.h"
#include "design/theme/vl_theme.h"

namespace vl {

VlThemeSwitch::VlThemeSwitch(int iconSize, QWidget* parent) : VlIconButton(QString(), iconSize, QString(), parent) {
    setObjectName(QStringLiteral("lobby-theme"));
    showCurrent();
    connect(&VlThemeController::instance(), &VlThemeController::themeChanged, this, &VlThemeSwitch::showCurrent);
    connect(this, &QAbstractButton::clicked, this, [] {
        // Read at press time: with the mode on "system" and a dark theme drawn, drawnDark() is
        // true, so light is stored.
        const ThemeMode next = drawnDark() ? ThemeMode::light : ThemeMode::dark;
        fireAndForget(appContainer().notifier(themeModeProvider).set(next), QStringLiteral("theme switch"));
    });
}

// The theme controller holds the brightness the mode resolved to, "system" included.
bool VlThemeSwitch::drawnDark() { return VlThemeController::instance().brightness() == VlBrightness::dark; }

void VlThemeSwitch::showCurrent() {
    const bool dark = drawnDark();
    const QString tip = dark ? QStringLiteral("切到复盘（亮）") : QStringLiteral("切到终端（暗）");
    setIconName(dark ? QStringLiteral("light_mode") : QStringLiteral("dark_mode"));
    setToolTip(tip);
    setAccessibleName(tip);
}

}  // namespace vl
