/*
 * Translates the sign-in state into the router's gate status and keeps the redirect in step with
 * it. The redirect reads the state through the container, which therefore has to outlive its use
 * by the router.
 */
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

VlRouterAuthBinding::VlRouterAuthBinding(ProviderContainer& container, std::shared_ptr<VlRouter> router,
                                         std::function<bool(const AuthState&)> beforeRefresh)
    : _router(std::move(router)) {
    ProviderContainer* scope = &container;
    _router->setRedirect([scope](const QString& location) {
        return vlAuthRedirect(scope->read(authControllerProvider), location);
    });
    // The listener captures this, so the binding must stay at its address while the subscription
    // lives.
    _auth = container.listen(authControllerProvider, [this, beforeRefresh = std::move(beforeRefresh)](const AuthState& next) {
        const bool recheck = !beforeRefresh || beforeRefresh(next);
        // Counts the change even when beforeRefresh keeps the pages and no refresh follows.
        ++_refreshes;
        if (recheck) _router->refresh();
    });
}

}  // namespace vl
