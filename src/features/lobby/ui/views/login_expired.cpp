#include "features/lobby/ui/views/login_expired.h"

#include "core/async/fire_and_forget.h"
#include "core/auth/auth_controller.h"
#include "design/feedback/vl_snackbar.h"
#include "design/nav/vl_sign_in.h"

#include <QPointer>

namespace vl {

Subscription listenLoginExpired(QWidget* context, std::function<bool()> allow) {
    const QPointer<QWidget> owner(context);
    return appContainer().listen(authControllerProvider, [owner, allow](const std::optional<AuthState>& previous, const AuthState& next) {
        if (!previous || previous->status != AuthStatus::authenticated) return;
        if (next.status == AuthStatus::authenticated || !next.message || !owner || !allow()) return;
        VlSnackbarHost* host = VlSnackbarHost::of(owner);
        const QPointer<QWidget> window(owner->window());
        host->clear();
        host->show({.message = *next.message + QStringLiteral("。可以继续当游客练，记录和画像要重新登录才看得到"),
                    .durationMs = 0,  // stays until dismissed or used
                    .actionLabel = QStringLiteral("去登录"),
                    .onAction = [window] {
                        if (window) fireAndForget(vlShowSignIn(window), QStringLiteral("sign-in dialog"));
                    },
                    .key = kLoginExpiredKey});
    });
}

}  // namespace vl
