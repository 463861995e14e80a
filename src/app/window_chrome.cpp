/*
 * Passes theme brightness on to the platform window; the theme signal and the direct first call
 * both go through sync, which drops repeats.
 */
#include "app/window_chrome.h"

#include "core/async/fire_and_forget.h"
#include "design/theme/vl_theme.h"

namespace vl {

VlWindowChrome::VlWindowChrome(PlatformAdapter& adapter, QObject* parent) : QObject(parent), _adapter(adapter) {}

void VlWindowChrome::followTheme() {
    VlThemeController& theme = VlThemeController::instance();
    // With `this` as context, the connection ends when this object is destroyed.
    connect(&theme, &VlThemeController::themeChanged, this, [this, &theme] { sync(theme.brightness()); });
    sync(theme.brightness());
}

void VlWindowChrome::sync(VlBrightness brightness) {
    if (_last == brightness) return;
    // Stored before the outcome is known, so a failed call is not repeated for the same
    // brightness.
    _last = brightness;
    fireAndForget(_adapter.setWindowBrightness(brightness == VlBrightness::dark ? WindowBrightness::dark
                                                                                 : WindowBrightness::light),
                  QStringLiteral("title-bar brightness"));
}

}  // namespace vl
