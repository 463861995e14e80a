#include "features/backtest/ui/saved_runs_page.h"

namespace vl {

SavedRunsPage::SavedRunsPage(QWidget* parent)
    : VlPlaceholderPage(QStringLiteral("/backtest/runs"), {}, parent) {}

}  // namespace vl
