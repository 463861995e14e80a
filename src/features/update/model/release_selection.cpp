#include "features/update/model/release_selection.h"

#include "features/update/model/app_release.h"
#include "features/update/model/update_error.h"

namespace vl {

ReleaseOrderKey ReleaseOrderKey::of(const ReleaseIndexItem& item) {
    const qsizetype plus = item.version.indexOf(u'+');
    ReleaseOrderKey key{plus < 0 ? item.version : item.version.left(plus), 0};
    if (item.buildNumber && *item.buildNumber >= 1)
        key.build = *item.buildNumber;
    else if (plus >= 0)
        key.build = item.version.mid(plus + 1).toLongLong();
    return key;
}

int ReleaseOrderKey::compare(const ReleaseOrderKey& other) const {
    return compareVersion(version, other.version, build, other.build);
}

IndexSelection selectRelease(const ReleaseIndex& index, const InstalledVersion& installed) {
    const ReleaseOrderKey running{installed.version, installed.build};
    IndexSelection selection;
    for (const ReleaseIndexItem& item : index.items) {
        if (item.platform != installed.platform || item.channel != u"stable") continue;
        const ReleaseOrderKey key = ReleaseOrderKey::of(item);
        if (key.compare(running) <= 0) continue;
        if (item.rollout && item.rollout->percentage < 100) {
            selection.withheld = true;
            continue;
        }
        if (!selection.item || key.compare(ReleaseOrderKey::of(*selection.item)) > 0) selection.item = item;
    }
    return selection;
}

namespace {

QString orNone(const std::optional<qint64>& number) { return number ? QString::number(*number) : QStringLiteral("none"); }

void expectSame(const char* field, const QString& expected, const QString& got) {
    if (expected == got) return;
    throw UpdateError(QStringLiteral("release.json %1 does not match app-archive.json: expected %2, got %3.")
                          .arg(QString::fromLatin1(field), expected, got));
}

}  // namespace

ReleaseDecision decideRelease(const ReleaseIndexItem& item, const ReleaseDescriptor& descriptor,
                              const std::optional<SupportPolicy>& policy, const InstalledVersion& installed,
                              const QDateTime& nowUtc) {
    if (descriptor.platform != installed.platform || descriptor.channel != u"stable") return {};
    expectSame("version", item.version, descriptor.version);
    expectSame("buildNumber", orNone(item.buildNumber), orNone(descriptor.buildNumber));
    expectSame("platform", item.platform, descriptor.platform);
    expectSame("channel", item.channel, descriptor.channel);
    if (!descriptor.minimumUpdaterVersion.isEmpty() &&
        compareVersion(descriptor.minimumUpdaterVersion, QString::fromLatin1(kUpdaterVersion)) > 0)
        return {UpdateCheckResult::withheld};
    const bool enforced = policy && compareVersion(installed.version, policy->minimumSupportedVersion) < 0 &&
                          nowUtc >= policy->enforcedAfter;
    if (item.freshInstall) return {UpdateCheckResult::freshInstallRequired, false, item.mandatory || enforced};
    if (enforced) return {UpdateCheckResult::blockedBySupportPolicy};
    return {UpdateCheckResult::available, item.mandatory};
}

}  // namespace vl
