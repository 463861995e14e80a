#pragma once
// The key under which the release manifest and the release index list the system the program runs
// on ("windows" on Windows). The platform adapter knows it; the application fills this in.

#include "core/state/providers.h"

#include <QString>

namespace vl {

inline const auto releasePlatformKeyProvider = Provider<QString>::mustOverride(QStringLiteral("releasePlatformKeyProvider"));

}  // namespace vl
