#pragma once
// The home page. A placeholder until the page itself is built: it shows its title and arguments.

#include "features/nav/vl_placeholder_page.h"

namespace vl {

class HomePage : public VlPlaceholderPage {
    Q_OBJECT
public:
    explicit HomePage(QWidget* parent = nullptr);
};

}  // namespace vl
