#include "features/strategy/ui/strategy_page.h"

namespace vl {

StrategyPage::StrategyPage(QWidget* parent)
    : VlPlaceholderPage(QStringLiteral("/strategy"), {}, parent) {}

}  // namespace vl
