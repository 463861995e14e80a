#pragma once
// What the server release check has found: nothing (perhaps because it failed), a check under way,
// or a newer release to offer.

#include "features/update/model/app_release.h"

#include <optional>
#include <variant>

namespace vl {

struct UpdateIdle {
    bool failed = false;  // the last check could not fetch or read the manifest
    bool operator==(const UpdateIdle&) const = default;
};

struct UpdateChecking {
    bool operator==(const UpdateChecking&) const = default;
};

struct UpdateAvailable {
    AppRelease release;
    std::optional<PlatformRelease> platform;  // the manifest's entry for this system
    bool required = false;                   // the running version is below min_supported
    bool operator==(const UpdateAvailable&) const = default;
};

using UpdateState = std::variant<UpdateIdle, UpdateChecking, UpdateAvailable>;

// "0.3.25+31": what "跳过此版本" stores.
inline QString skipTagOf(const AppRelease& release) { return release.version + u'+' + QString::number(release.build); }

}  // namespace vl
