#pragma once
// Ties the router to the sign-in state: the redirect reads the state every time it runs, and a
// change of the state makes the router run it again for the current location, unless the pages
// stay where they are after it.

#include "core/router/auth_guard.h"
#include "core/router/vl_router.h"
#include "core/state/providers.h"
#include "core/auth/auth_controller.h"

#include <functional>
#include <memory>

namespace vl {

VlGateStatus vlGateStatusOf(const AuthState& state);

// The redirect of the program's router for the given sign-in state.
std::optional<QString> vlAuthRedirect(const AuthState& state, const QString& location);

class VlRouterAuthBinding {
public:
    // `beforeRefresh` hears each new state before the redirect runs again, and answers whether it
    // does: a page may stay where it is after the change.
    VlRouterAuthBinding(ProviderContainer& container, std::shared_ptr<VlRouter> router,
                        std::function<bool(const AuthState&)> beforeRefresh = {});

    // Changes of the sign-in state seen so far (the refresh counter).
    int refreshCount() const { return _refreshes; }

private:
    std::shared_ptr<VlRouter> _router;
    Subscription _auth;
    int _refreshes = 0;
};

}  // namespace vl
