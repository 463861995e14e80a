#pragma once
// Which release of the index this installation may take, and what the client reports about it.

#include "features/update/model/release_descriptor.h"
#include "features/update/model/release_index.h"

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

// A release's place in the release order. When both sides have a build number the build numbers
// alone decide; otherwise their versions decide as semantic versions, and a side without a version
// compares equal. An item's build number counts when it is 1 or more, else the number after "+" in
// its version stands in.
struct ReleaseOrderKey {
    QString version;
    qint64 build = 0;  // 0: none

    static ReleaseOrderKey of(const ReleaseIndexItem& item);
    static ReleaseOrderKey of(const InstalledVersion& installed);
    // Throws UpdateError when the versions must decide and one is not a semantic version.
    int compare(const ReleaseOrderKey& other) const;
};

// The newest item for `installed`'s platform on the "stable" channel that is newer than it and
// rolled out to everyone, or none. An item rolled out to less than everyone (whatever its salt) is
// no candidate. Throws UpdateError when a version that must be ordered, or a candidate's version,
// is not a semantic version.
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
