/*
 * Replaces the bar on show with an expiry notice that stays up until it is dismissed or its action
 * opens the sign-in dialog.
 */
#include "features/lobby/ui/views/login_expired.h"

#include "core/async/fire_and_forget.h"
#include "design/feedback/vl_snackbar.h"
#include "design/nav/vl_sign_in.h"

#include <QPointer>

namespace vl {

void showLoginExpired(QWidget* context, const QString& message) {
    if (!context) return;
    VlSnackbarHost* host = VlSnackbarHost::of(context);
    // The action may run long after this call, so it holds the window weakly and does nothing once
    // that is gone.
    const QPointer<QWidget> window(context->window());
    host->clear();
    host->show({.message = message + QStringLiteral("。可以继续当游客练，记录和画像要重新登录才看得到"),
                .durationMs = 0,  // stays until dismissed or used
                .actionLabel = QStringLiteral("去登录"),
                .onAction = [window] {
                    if (window) fireAndForget(vlShowSignIn(window), QStringLiteral("sign-in dialog"));
                },
                .key = kLoginExpiredKey});
}

}  // namespace vl
