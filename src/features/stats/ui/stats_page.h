#pragma once
// The statistics report. A placeholder until the page itself is built: it shows its title and arguments.

#include "design/nav/vl_placeholder_page.h"

namespace vl {

class StatsPage : public VlPlaceholderPage {
    Q_OBJECT
public:
    explicit StatsPage(QWidget* parent = nullptr);
};

}  // namespace vl
