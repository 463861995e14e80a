#include "features/lobby/ui/history_page.h"

namespace vl {

HistoryPage::HistoryPage(QWidget* parent)
    : VlPlaceholderPage(QStringLiteral("/history"), {}, parent) {}

}  // namespace vl
