#include "app/router_auth.h"

namespace vl {

VlGateStatus vlGateStatusOf(const AuthState& state) {
    switch (state.status) {
        case AuthStatus::unknown: return VlGateStatus::unknown;
        case AuthStatus::authenticated: return VlGateStatus::signedIn;
        case AuthStatus::unauthenticated: return VlGateStatus::signedOut;
    }
    return VlGateStatus::unknown;
}

std::optional<QString> vlAuthRedirect(const AuthState& state, const QString& location) {
    return vlAuthRedirect(vlGateStatusOf(state), location);
}

VlRouterAuthBinding::VlRouterAuthBinding(ProviderContainer& container, std::shared_ptr<VlRouter> router)
    : _router(std::move(router)) {
    ProviderContainer* scope = &container;
    _router->setRedirect([scope](const QString& location) {
        return vlAuthRedirect(scope->read(authControllerProvider), location);
    });
    _auth = container.listen(authControllerProvider, [this](const AuthState&) {
        ++_refreshes;
        _router->refresh();
    });
}

}  // namespace vl
