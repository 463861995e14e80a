#include "features/home/ui/home_page.h"

namespace vl {

HomePage::HomePage(QWidget* parent) : VlPlaceholderPage(QStringLiteral("/"), {}, parent) {}

}  // namespace vl
