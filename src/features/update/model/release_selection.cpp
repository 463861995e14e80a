/*
 * Decides which indexed release an installation may take and what the client reports about it.
 * selectRelease narrows the index to one item through ReleaseOrderKey, which orders by build
 * number where both sides have one and by semantic version otherwise. Once that item's descriptor
 * has been read, decideRelease checks that the two agree and then weighs the client's version, the
 * support policy and the fresh-install data. Nothing here keeps state; a broken rule surfaces as
 * UpdateError.
 */
#include "features/update/model/release_selection.h"

#include "features/update/model/app_release.h"
#include "features/update/model/semantic_version.h"
#include "features/update/model/update_error.h"

namespace vl {

namespace {

qint64 counted(qint64 build) { return std::max<qint64>(build, 0); }

SemanticVersion semantic(const QString& version) {
    const std::optional<SemanticVersion> parsed = SemanticVersion::parse(version);
    if (!parsed) throw UpdateError(QStringLiteral("app-archive.json version is not a semantic version: ") + version);
    return *parsed;
}

}  // namespace

ReleaseOrderKey ReleaseOrderKey::of(const ReleaseIndexItem& item) {
    if (item.buildNumber && *item.buildNumber >= 1) return {item.version, *item.buildNumber};
    const qsizetype plus = item.version.indexOf(u'+');
    // Without a usable build number, "1.4.0+12" yields 12, while "1.4.0" and "1.4.0+beta" yield 0,
    // because toLongLong gives 0 for text it cannot read.
    return {item.version, plus < 0 ? 0 : counted(item.version.mid(plus + 1).toLongLong())};
}

ReleaseOrderKey ReleaseOrderKey::of(const InstalledVersion& installed) {
    return {installed.version, counted(installed.build)};
}

int ReleaseOrderKey::compare(const ReleaseOrderKey& other) const {
    if (build >= 1 && other.build >= 1) return build < other.build ? -1 : (build > other.build ? 1 : 0);
    if (version.isEmpty() || other.version.isEmpty()) return 0;
    return compareSemantic(semantic(version), semantic(other.version));
}

std::optional<ReleaseIndexItem> selectRelease(const ReleaseIndex& index, const InstalledVersion& installed) {
    const ReleaseOrderKey running = ReleaseOrderKey::of(installed);
    std::optional<ReleaseIndexItem> selected;
    std::optional<ReleaseOrderKey> chosen;
    for (const ReleaseIndexItem& item : index.items) {
        if (item.platform != installed.platform || item.channel != u"stable") continue;
        if (item.rollout && item.rollout->percentage < 100) continue;
        const ReleaseOrderKey key = ReleaseOrderKey::of(item);
        // Equality also drops the item, so an installation with neither a version nor a build
        // number, which compares equal to everything, is offered nothing.
        if (key.compare(running) <= 0) continue;
        semantic(item.version);  // a candidate must be a semantic version, even when builds ordered it
        // Strictly greater, so of two equal items the one listed first stays.
        if (!chosen || key.compare(*chosen) > 0) {
            chosen = key;
            selected = item;
        }
    }
    return selected;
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
    // Returns the default decision, upToDate, ahead of the field checks, so a descriptor for
    // another platform or channel is not an error.
    if (descriptor.platform != installed.platform || descriptor.channel != u"stable") return {};
    expectSame("version", item.version, descriptor.version);
    expectSame("buildNumber", orNone(item.buildNumber), orNone(descriptor.buildNumber));
    expectSame("platform", item.platform, descriptor.platform);
    expectSame("channel", item.channel, descriptor.channel);
    // Comes before the policy, so a client too old for the descriptor reports withheld even when
    // the policy is enforced.
    if (!descriptor.minimumUpdaterVersion.isEmpty() &&
        compareVersion(descriptor.minimumUpdaterVersion, QString::fromLatin1(kUpdaterVersion)) > 0)
        return {UpdateCheckResult::withheld};
    const bool enforced = policy && compareVersion(installed.version, policy->minimumSupportedVersion) < 0 &&
                          nowUtc >= policy->enforcedAfter;
    // An enforced policy does not block here; it makes the fresh install unavoidable instead.
    if (item.freshInstall) return {UpdateCheckResult::freshInstallRequired, false, item.mandatory || enforced};
    if (enforced) return {UpdateCheckResult::blockedBySupportPolicy};
    return {UpdateCheckResult::available, item.mandatory};
}

}  // namespace vl
