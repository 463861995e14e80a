#pragma once
// The wallet page. A placeholder until the page itself is built: it shows its title and arguments.

#include "design/nav/vl_placeholder_page.h"

namespace vl {

class WalletPage : public VlPlaceholderPage {
    Q_OBJECT
public:
    explicit WalletPage(QWidget* parent = nullptr);
};

}  // namespace vl
