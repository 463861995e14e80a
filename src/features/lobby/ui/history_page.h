#pragma once
// The history of past sessions. A placeholder until the page itself is built: it shows its title and arguments.

#include "design/nav/vl_placeholder_page.h"

namespace vl {

class HistoryPage : public VlPlaceholderPage {
    Q_OBJECT
public:
    explicit HistoryPage(QWidget* parent = nullptr);
};

}  // namespace vl
