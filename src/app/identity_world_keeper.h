#pragma once
// Carries out, in the window, what a change of who is signed in carries (core/auth/identity_world.h):
// a world that does not go on starts over, every sheet and lasting notice over it goes, and the
// pages are built again from the current address without the identity before's arguments; a world
// that waits after an expiry stays as it is, under the expiry notice.

#include "core/auth/identity_world.h"
#include "core/router/vl_router.h"

#include <QPointer>
#include <QWidget>
#include <memory>

namespace vl {

class VlIdentityWorldKeeper {
public:
    // `view` is a widget in the window whose sheets and notices go with a world.
    VlIdentityWorldKeeper(ProviderContainer& container, std::shared_ptr<VlRouter> router, QWidget* view);

    // Called with each new sign-in state before the router runs its redirect again, so the redirect
    // sees the address the new world opens. False when the pages stay where they are instead: a
    // world that waits after an expiry keeps its pages, guarded ones too, with their sheets.
    bool follow(const AuthState& next);

private:
    void startOver();

    ProviderContainer& _container;
    std::shared_ptr<VlRouter> _router;
    QPointer<QWidget> _view;
    IdentityTrail _trail;
};

}  // namespace vl
