#pragma once
// "检查更新" of the menus: asks the self-update client where there is one, else the server's
// release check, and opens the matching dialog or says what it found.

#include <QWidget>
#include <qcoro/qcorotask.h>

namespace vl {

// Completes when the check, and any dialog it opened, has ended.
QCoro::Task<void> checkForUpdatesInteractive(QWidget* context);

}  // namespace vl
