#pragma once
// The saved backtest runs. A placeholder until the page itself is built: it shows its title and arguments.

#include "design/nav/vl_placeholder_page.h"

namespace vl {

class SavedRunsPage : public VlPlaceholderPage {
    Q_OBJECT
public:
    explicit SavedRunsPage(QWidget* parent = nullptr);
};

}  // namespace vl
