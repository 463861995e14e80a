/*
 * Turns each new sign-in state into an identity change by way of the trail, and the change into
 * what is carried over: the world, the expiry notice and the pages. The answer tells the caller
 * whether the redirect should run again.
 */
#include "app/identity_world_keeper.h"

#include "core/router/auth_guard.h"
#include "design/feedback/vl_snackbar.h"
#include "design/sheets/vl_sheet.h"
#include "features/lobby/ui/views/login_expired.h"

namespace vl {

VlIdentityWorldKeeper::VlIdentityWorldKeeper(ProviderContainer& container, std::shared_ptr<VlRouter> router, QWidget* view)
    : _container(container), _router(std::move(router)), _view(view) {
    // Gives the trail its starting point, so the first real change is measured against the state
    // at construction.
    _trail.follow(container.read(authControllerProvider), container.notifier(authControllerProvider).account());
}

bool VlIdentityWorldKeeper::follow(const AuthState& next) {
    const IdentityChange change = _trail.follow(next, _container.notifier(authControllerProvider).account());
    const IdentityCarry carry = identityCarry(change);
    if (change != IdentityChange::none) _container.notifier(identityStepProvider).told(change);
    // Has to come before the expiry notice is shown, since starting over clears the snackbars of
    // the window.
    if (!carry.world) startOver();
    if (_view && change == IdentityChange::expires && next.message) showLoginExpired(_view, *next.message);
    if (!carry.expiryNotice && _view) VlSnackbarHost::of(_view)->dismiss(kLoginExpiredKey);
    return !carry.held;
}

void VlIdentityWorldKeeper::startOver() {
    _container.notifier(identityWorldProvider).startOver();
    if (_view) {
        for (VlSheetRoute* sheet : _view->window()->findChildren<VlSheetRoute*>()) sheet->dismiss();
        VlSnackbarHost::of(_view)->clear();
    }
    _router->go(vlWithoutIdentityArguments(_router->currentLocation()));
}

}  // namespace vl
