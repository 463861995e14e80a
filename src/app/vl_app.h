#pragma once
// The root view: the router's shell in the window, drawn in the light or dark theme as the theme
// mode says (in "跟随系统" the system's, followed while it runs), with text scaled by the window's
// width and the title bar kept in step with the theme.

#include "app/window_chrome.h"
#include "core/router/vl_router.h"
#include "core/state/provider_container.h"

#include <QWidget>
#include <memory>

namespace vl {

class VlIdentityWorldKeeper;
class VlRouterAuthBinding;
class VlShellView;
class VlSystemBrightness;

class VlApp : public QWidget {
    Q_OBJECT
public:
    VlApp(PlatformAdapter& adapter, QWidget* parent = nullptr);
    ~VlApp() override;

    VlShellView* shell() const { return _shell; }
    VlRouter& router() const { return *_router; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void followSystem();

    VlSystemBrightness* _system;
    std::shared_ptr<VlRouter> _router;
    std::unique_ptr<VlIdentityWorldKeeper> _world;
    std::unique_ptr<VlRouterAuthBinding> _routerAuth;
    VlWindowChrome* _chrome;
    Subscription _themeMode;
    VlShellView* _shell;
};

}  // namespace vl
