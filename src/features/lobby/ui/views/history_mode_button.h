#pragma once
// The history page's mode filter: a button showing the chosen mode, or "品类：全部", that opens
// the menu of modes.

#include "features/lobby/model/history_rows.h"

#include <QWidget>
#include <functional>
#include <optional>

namespace vl {

// `choose` gets the mode picked from the menu, or none for "品类：全部".
QWidget* historyModeButton(const QString& face, const HistoryModes& modes, std::function<void(std::optional<QString>)> choose);

}  // namespace vl
