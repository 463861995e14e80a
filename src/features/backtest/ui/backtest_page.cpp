#include "features/backtest/ui/backtest_page.h"

namespace vl {

BacktestPage::BacktestPage(const std::optional<QString>& pattern, const std::optional<QString>& job, QWidget* parent)
    : VlPlaceholderPage(QStringLiteral("/backtest"), {{QStringLiteral("pattern"), vlArgText(pattern)}, {QStringLiteral("job"), vlArgText(job)}}, parent), _pattern(pattern), _job(job) {}

}  // namespace vl
