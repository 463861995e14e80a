#include "features/strategy/ui/strategy_detail_page.h"

namespace vl {

StrategyDetailPage::StrategyDetailPage(const QString& strategyId, QWidget* parent)
    : VlPlaceholderPage(QStringLiteral("/strategy/:id"), {{QStringLiteral("id"), vlArgText(strategyId)}}, parent), _strategyId(strategyId) {}

}  // namespace vl
