#pragma once
// The icon of an achievement, by the icon key the server gives it.

#include <QString>

namespace vl {

// The icon name of one of the 23 known keys; an outlined star for any other key.
QString achievementIcon(const QString& key);

}  // namespace vl
