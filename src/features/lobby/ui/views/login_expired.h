#pragma once
// Tells a trainee whose sign-in expired, once, while a page that asks for it is shown.

#include "core/state/provider_container.h"

#include <QWidget>
#include <functional>

namespace vl {

// The key of the expiry notice's bar.
inline const QString kLoginExpiredKey = QStringLiteral("lobby-login-expired");

// Listens to the sign-in state for as long as the returned subscription lives. When a signed-in
// state gives way to one that carries a message and `allow()` answers true, the snack bar showing
// is hidden and the expiry notice (with "去登录") shown in its place until dismissed. "去登录" opens
// the sign-in dialog over the window, also once the page that raised the notice is gone.
[[nodiscard]] Subscription listenLoginExpired(QWidget* context, std::function<bool()> allow);

}  // namespace vl
