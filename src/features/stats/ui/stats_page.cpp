#include "features/stats/ui/stats_page.h"

namespace vl {

StatsPage::StatsPage(QWidget* parent)
    : VlPlaceholderPage(QStringLiteral("/stats"), {}, parent) {}

}  // namespace vl
