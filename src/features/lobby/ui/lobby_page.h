#pragma once
// The practice lobby. A placeholder until the page itself is built: it shows its title and arguments.

#include "design/nav/vl_placeholder_page.h"

namespace vl {

class LobbyPage : public VlPlaceholderPage {
    Q_OBJECT
public:
    explicit LobbyPage(QWidget* parent = nullptr);
};

}  // namespace vl
