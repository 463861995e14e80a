/*
 * Decides whether this build can update itself and, if so, assembles the client that does it. The
 * build's index address and public key are checked first, and one that fails its check becomes an
 * empty optional. The updater provider combines them with the platform's answer and an installer,
 * and yields null as soon as one is missing. Callers take that null as the signal to use the
 * server's release check instead.
 */
#include "features/update/state/desktop_updater_provider.h"

#include "core/network/api_providers.h"
#include "core/platform/platform_providers.h"
#include "features/update/data/release_signing.h"
#include "features/update/model/release_platform.h"
#include "features/update/model/running_version.h"

namespace vl {

namespace {

// The public key the build pinned, or none.
std::optional<std::string> pinnedReleaseKey() {
    const std::optional<std::string> key = release_signing::decodeBase64(VL_RELEASE_PUBLIC_KEY);
    // Text that does not decode, or decodes to a length other than 32 bytes, counts as no key.
    if (!key || key->size() != 32) return std::nullopt;
    return key;
}

}  // namespace

std::optional<QUrl> releaseIndexAddress(const QString& configured) {
    const QString text = configured.trimmed();
    const QUrl url(text, QUrl::StrictMode);
    // The scheme test is needed because "host/index.json" parses as a valid relative URL; without
    // it, that would pass as an address.
    if (text.isEmpty() || !url.isValid() || url.scheme().isEmpty()) return std::nullopt;
    return url;
}

const Provider<std::optional<QUrl>> updateArchiveUrlProvider(
    QStringLiteral("updateArchiveUrlProvider"),
    [](Ref&) { return releaseIndexAddress(QStringLiteral(VL_RELEASE_INDEX_URL)); });

const Provider<std::shared_ptr<DesktopUpdater>> desktopUpdaterProvider(
    QStringLiteral("desktopUpdaterProvider"), [](Ref& ref) -> std::shared_ptr<DesktopUpdater> {
        if (!ref.watch(platformFactsProvider)->canSelfUpdate()) return nullptr;
        const std::optional<QUrl> index = ref.watch(updateArchiveUrlProvider);
        const std::optional<std::string> key = pinnedReleaseKey();
        std::unique_ptr<UpdateInstaller> installer = createPlatformInstaller();
        // Has to come before the config, which dereferences both optionals.
        if (!index || !key || !installer) return nullptr;
        DesktopUpdaterConfig config{.indexUrl = *index,
                                    .publicKey = *key,
                                    .installed = {runningVersion(), runningBuild(), ref.watch(releasePlatformKeyProvider)},
                                    .updatesRoot = defaultUpdatesRoot(),
                                    .allowLoopbackHttp = false,
                                    .unpackLimits = {},
                                    .maxManifestBytes = 1 << 20,
                                    .fetchLimits = {},
                                    .openDownload = plainDownloadFile};
        return std::make_shared<DesktopUpdater>(std::move(config), ref.watch(plainFetcherProvider), std::move(installer));
    });

}  // namespace vl
