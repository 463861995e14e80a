#include "app/identity_world_keeper.h"

#include "core/router/auth_guard.h"
#include "design/feedback/vl_snackbar.h"
#include "design/sheets/vl_sheet.h"
#include "features/lobby/ui/views/login_expired.h"

namespace vl {

VlIdentityWorldKeeper::VlIdentityWorldKeeper(ProviderContainer& container, std::shared_ptr<VlRouter> router, QWidget* view)
    : _container(container), _router(std::move(router)), _view(view) {
    _trail.follow(container.read(authControllerProvider), container.notifier(authControllerProvider).account());
}

void VlIdentityWorldKeeper::follow(const AuthState& next) {
    const IdentityCarry carry = identityCarry(_trail.follow(next, _container.notifier(authControllerProvider).account()));
    if (!carry.world) startOver();
    if (!carry.expiryNotice && _view) VlSnackbarHost::of(_view)->dismiss(kLoginExpiredKey);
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
