#pragma once
// One strategy. A placeholder until the page itself is built: it shows its title and arguments.

#include "design/nav/vl_placeholder_page.h"

namespace vl {

class StrategyDetailPage : public VlPlaceholderPage {
    Q_OBJECT
public:
    explicit StrategyDetailPage(const QString& strategyId, QWidget* parent = nullptr);
    const QString& strategyId() const { return _strategyId; }

private:
    QString _strategyId;
};

}  // namespace vl
