#include "features/backtest/ui/saved_run_detail_page.h"

namespace vl {

SavedRunDetailPage::SavedRunDetailPage(const QString& runId, QWidget* parent)
    : VlPlaceholderPage(QStringLiteral("/backtest/runs/:id"), {{QStringLiteral("id"), vlArgText(runId)}}, parent), _runId(runId) {}

}  // namespace vl
