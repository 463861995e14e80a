/*
 * Joins theme, router, sign-in state and shell into the root widget. The constructor's order
 * matters: the system's brightness is read first, then the theme is applied, and the shell comes
 * last, on a router already bound to the sign-in state. While the program runs, a reread system
 * palette leads to followSystem() and a resize to a new text scale, both through the one theme
 * controller.
 */
#include "app/vl_app.h"

#include "app/feature_wiring.h"
#include "app/identity_world_keeper.h"
#include "app/router_auth.h"
#include "app/shell/vl_shell_view.h"
#include "app/system_brightness.h"
#include "app/text_scale.h"
#include "design/theme/theme_mode.h"
#include "core/platform/platform_providers.h"
#include "core/router/router_provider.h"
#include "design/feedback/vl_async_view.h"
#include "design/theme/vl_motion.h"
#include "design/theme/vl_theme.h"

#include <QResizeEvent>
#include <QVBoxLayout>

namespace vl {
namespace {

// Only the system mode looks at the second argument: light mode on a dark system stays light.
VlBrightness brightnessOf(ThemeMode mode, VlBrightness system) {
    switch (mode) {
        case ThemeMode::light: return VlBrightness::light;
        case ThemeMode::dark: return VlBrightness::dark;
        case ThemeMode::system: return system;
    }
    return system;
}

}  // namespace

VlApp::VlApp(PlatformAdapter& adapter, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("vl-app"));
    _system = new VlSystemBrightness(this);  // read before our palette replaces the system's
    connect(_system, &VlSystemBrightness::reread, this, &VlApp::followSystem);
    // The callback reads _system, so that object has to exist before this subscription.
    _themeMode = appContainer().listen(
        themeModeProvider,
        [this](const ThemeMode& mode) { VlThemeController::instance().setBrightness(brightnessOf(mode, _system->current())); },
        true);
    vlFollowMotionSetting(*appContainer().read(platformFactsProvider));
    VlThemeController::instance().apply();
    _chrome = new VlWindowChrome(adapter, this);
    _chrome->followTheme();

    _router = appContainer().read(routerProvider);
    _world = std::make_unique<VlIdentityWorldKeeper>(appContainer(), _router, this);
    // The callback holds a plain pointer to the keeper. _routerAuth is declared after _world and
    // so is destroyed before it, which keeps the pointer valid for as long as the binding lives.
    _routerAuth = std::make_unique<VlRouterAuthBinding>(appContainer(), _router,
                                                        [world = _world.get()](const AuthState& next) { return world->follow(next); });
    wireSignInPrompts();
    VlAsyncView::setLoginHandler([](QWidget*) { vlRouter().replace(QStringLiteral("/login")); });

    _shell = new VlShellView(_router);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_shell);
}

// Defined here, where the classes only forward-declared in the header are complete, as their
// unique_ptr members need for deletion.
VlApp::~VlApp() = default;

// The system's palette was read again and may have taken the place of the program's: the mode
// decides the brightness, and the program's palette goes back in place either way.
void VlApp::followSystem() {
    VlThemeController& theme = VlThemeController::instance();
    const VlBrightness wanted = brightnessOf(appContainer().read(themeModeProvider), _system->current());
    if (wanted == theme.brightness())
        theme.apply();
    else
        theme.setBrightness(wanted);
}

void VlApp::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only the width counts here, as the ambient scale stays at its default of 1.0: the result
    // runs from 1.0 up to 1440 px to 1.22 from 2560 px.
    VlThemeController::instance().setTextScale(vlRootTextScale(event->size().width()));
}

}  // namespace vl
