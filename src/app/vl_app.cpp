#include "app/vl_app.h"

#include "app/feature_wiring.h"
#include "app/router_auth.h"
#include "app/shell/vl_shell_view.h"
#include "app/text_scale.h"
#include "design/theme/theme_mode.h"
#include "core/platform/platform_providers.h"
#include "core/router/router_provider.h"
#include "design/feedback/vl_async_view.h"
#include "design/theme/vl_motion.h"
#include "design/theme/vl_theme.h"

#include <QGuiApplication>
#include <QPalette>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace vl {
namespace {

VlBrightness brightnessOf(ThemeMode mode) {
    switch (mode) {
        case ThemeMode::light: return VlBrightness::light;
        case ThemeMode::dark: return VlBrightness::dark;
        case ThemeMode::system: return vlSystemBrightness();
    }
    return vlSystemBrightness();
}

}  // namespace

VlBrightness vlSystemBrightness() {
    static const VlBrightness system = QGuiApplication::palette().color(QPalette::Window).lightness() < 128
                                           ? VlBrightness::dark
                                           : VlBrightness::light;
    return system;
}

VlApp::VlApp(PlatformAdapter& adapter, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("vl-app"));
    vlSystemBrightness();  // read before our palette replaces the system's
    _themeMode = appContainer().listen(
        themeModeProvider,
        [](const ThemeMode& mode) { VlThemeController::instance().setBrightness(brightnessOf(mode)); }, true);
    vlFollowMotionSetting(*appContainer().read(platformFactsProvider));
    VlThemeController::instance().apply();
    _chrome = new VlWindowChrome(adapter, this);
    _chrome->followTheme();

    _router = appContainer().read(routerProvider);
    _routerAuth = std::make_unique<VlRouterAuthBinding>(appContainer(), _router);
    wireSignInPrompts();
    VlAsyncView::setLoginHandler([](QWidget*) { vlRouter().replace(QStringLiteral("/login")); });

    _shell = new VlShellView(_router);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_shell);
}

VlApp::~VlApp() = default;

void VlApp::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    VlThemeController::instance().setTextScale(vlRootTextScale(event->size().width()));
}

}  // namespace vl
