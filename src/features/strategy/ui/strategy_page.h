#pragma once
// The strategy book. A placeholder until the page itself is built: it shows its title and arguments.

#include "design/nav/vl_placeholder_page.h"

namespace vl {

class StrategyPage : public VlPlaceholderPage {
    Q_OBJECT
public:
    explicit StrategyPage(QWidget* parent = nullptr);
};

}  // namespace vl
