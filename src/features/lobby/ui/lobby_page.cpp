#include "features/lobby/ui/lobby_page.h"

namespace vl {

LobbyPage::LobbyPage(QWidget* parent)
    : VlPlaceholderPage(QStringLiteral("/practice"), {}, parent) {}

}  // namespace vl
