#pragma once
// The dialog that offers a newer release from the server's release check.

#include "features/update/model/update_state.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

namespace vl {

// Opens the dialog for `available` over the window of `context`; completes when it closes. A
// required update cannot be put aside: no outside tap or Escape closes it, only its button. With
// an update dialog already open it opens none and completes at once.
QCoro::Task<void> showUpdateDialog(QWidget* context, UpdateAvailable available);

// The primary button's label for an actionable platform entry, else "知道了".
QString updatePrimaryLabel(const std::optional<PlatformRelease>& platform);

}  // namespace vl
