#include "features/learn/ui/learn_page.h"

namespace vl {

LearnPage::LearnPage(QWidget* parent)
    : VlPlaceholderPage(QStringLiteral("/learn"), {}, parent) {}

}  // namespace vl
