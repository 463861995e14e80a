#pragma once
// Tells a trainee whose sign-in expired, over whatever page is shown.

#include <QString>
#include <QWidget>

namespace vl {

// The key of the expiry notice's bar.
inline const QString kLoginExpiredKey = QStringLiteral("lobby-login-expired");

// Hides the bar showing and shows the expiry notice (`message` and "去登录") in its place until
// dismissed. "去登录" opens the sign-in dialog over the window of `context`, whatever page shows then.
void showLoginExpired(QWidget* context, const QString& message);

}  // namespace vl
