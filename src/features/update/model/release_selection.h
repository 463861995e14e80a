#pragma once
// Which release of the index this installation may take, and what the client reports about it.

#include "features/update/model/release_descriptor.h"
#include "features/update/model/release_index.h"
#include "features/update/model/semantic_version.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace vl {

// The client's own version: a descriptor that needs a newer client is withheld.
inline constexpr auto kUpdaterVersion = "2.7.0";

struct InstalledVersion {
    QString version;
    qint64 build = 0;
    QString platform;
};

// A release's place in the one release order: its semantic version, then its build number when
// both sides have one. An item's build number counts when it is 1 or more, else the number after
// "+" in its version stands in. None for a version that is not a semantic version.
struct ReleaseOrderKey {
    SemanticVersion version;
    qint64 build = 0;  // 0: none

    static std::optional<ReleaseOrderKey> of(const ReleaseIndexItem& item);
    static std::optional<ReleaseOrderKey> of(const InstalledVersion& installed);
    int compare(const ReleaseOrderKey& other) const;
};

// The newest item for `installed`'s platform on the "stable" channel that is newer than it and
// rolled out to everyone, or none. An item whose version is not a semantic version, or that is
// rolled out to less than everyone (whatever its salt), is no candidate.
std::optional<ReleaseIndexItem> selectRelease(const ReleaseIndex& index, const InstalledVersion& installed);

enum class UpdateCheckResult { available, upToDate, failed, blockedBySupportPolicy, freshInstallRequired, withheld };

struct ReleaseDecision {
    UpdateCheckResult result = UpdateCheckResult::upToDate;
    bool mandatory = false;      // available: may not be put aside
    bool freshRequired = false;  // freshInstallRequired: no way around it
};

// What the client reports for `item` once its descriptor is read. Throws UpdateError when the
// descriptor does not describe the item.
ReleaseDecision decideRelease(const ReleaseIndexItem& item, const ReleaseDescriptor& descriptor,
                              const std::optional<SupportPolicy>& policy, const InstalledVersion& installed,
                              const QDateTime& nowUtc);

}  // namespace vl
