#pragma once
// The spaced-review page. A placeholder until the page itself is built: it shows its title and arguments.

#include "design/nav/vl_placeholder_page.h"

namespace vl {

class LearnReviewPage : public VlPlaceholderPage {
    Q_OBJECT
public:
    explicit LearnReviewPage(QWidget* parent = nullptr);
};

}  // namespace vl
