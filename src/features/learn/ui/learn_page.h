#pragma once
// The course page. A placeholder until the page itself is built: it shows its title and arguments.

#include "design/nav/vl_placeholder_page.h"

namespace vl {

class LearnPage : public VlPlaceholderPage {
    Q_OBJECT
public:
    explicit LearnPage(QWidget* parent = nullptr);
};

}  // namespace vl
