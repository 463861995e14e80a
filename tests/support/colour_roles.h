#pragma once
// A palette role by its name, so a table row can say which colour it expects in words.

#include "design/theme/vl_palette.h"

#include <QString>

namespace vl::test {

inline QString roleName(VlColorRole role) {
    if (role == &VlPalette::up) return QStringLiteral("rise");
    if (role == &VlPalette::down) return QStringLiteral("fall");
    if (role == &VlPalette::muted) return QStringLiteral("muted");
    if (role == &VlPalette::accent) return QStringLiteral("accent");
    if (role == &VlPalette::text) return QStringLiteral("text");
    if (role == &VlPalette::faint) return QStringLiteral("faint");
    return QStringLiteral("other");
}

}  // namespace vl::test
