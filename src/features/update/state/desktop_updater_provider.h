#pragma once
// Whether this program updates itself, and the client that does it.

#include "core/state/providers.h"
#include "features/update/state/desktop_updater.h"

#include <QUrl>
#include <memory>
#include <optional>

namespace vl {

// The configured index address, trimmed; none when it is empty or does not parse.
std::optional<QUrl> releaseIndexAddress(const QString& configured);

// The release index address of this build, or none (no self-update).
extern const Provider<std::optional<QUrl>> updateArchiveUrlProvider;

// The client, or none when the system cannot update itself (the platform's answer, and an
// installer for it), there is no index address, or no signing key was built in. Lives as long as the program.
extern const Provider<std::shared_ptr<DesktopUpdater>> desktopUpdaterProvider;

}  // namespace vl
