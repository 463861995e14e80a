#include "features/profile/ui/profile_page.h"

namespace vl {

ProfilePage::ProfilePage(const QString& family, QWidget* parent)
    : VlPlaceholderPage(QStringLiteral("/profile"), {{QStringLiteral("family"), vlArgText(family)}}, parent), _family(family) {}

}  // namespace vl
