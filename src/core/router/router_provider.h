#pragma once
// The program's one router, for every page and widget that navigates.

#include "core/router/vl_router.h"
#include "core/state/providers.h"

#include <memory>

namespace vl {

// Built once for the program's life, on "/". Start-up installs the sign-in redirect and the
// refresh on sign-in changes (app/router_auth.h); without them every location is open.
inline const auto routerProvider = Provider<std::shared_ptr<VlRouter>>(
    QStringLiteral("routerProvider"), [](Ref&) { return std::make_shared<VlRouter>(QStringLiteral("/")); });

// The router of appContainer().
inline VlRouter& vlRouter() {
    return *appContainer().read(routerProvider);
}

}  // namespace vl
