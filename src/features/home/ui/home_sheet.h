#pragma once
// The explanatory sheets of the home page (tiers, leaderboard, achievements): a body over one
// right-aligned "知道了" button that closes them.

#include "design/sheets/vl_sheet_id.h"

#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

namespace vl {

class VlSheetRoute;

// Opens as the registered sheet `id`. `body` is built for the open route (so it can close it
// before navigating); `title` stands above it.
QCoro::Task<void> showHomeSheet(VlSheetId id, QWidget* context, QString title, std::function<QWidget*(VlSheetRoute*)> body, QString closeKey);

}  // namespace vl
