#pragma once
// The release manifest the download page shows, fetched through the training repository's release
// call, which the application wires in.

#include "core/state/providers.h"
#include "features/update/model/app_release.h"

#include <functional>
#include <qcoro/qcorotask.h>

namespace vl {

using ReleaseManifestFetch = std::function<QCoro::Task<AppRelease>()>;

inline const auto releaseManifestFetchProvider =
    Provider<ReleaseManifestFetch>::mustOverride(QStringLiteral("releaseManifestFetchProvider"));

// Fetched when the page first shows it, dropped when the page goes.
inline const auto releaseManifestProvider =
    FutureProvider<AppRelease>(QStringLiteral("releaseManifestProvider"),
                               [](Ref& ref) -> QCoro::Task<AppRelease> {
                                   const ReleaseManifestFetch fetch = ref.watch(releaseManifestFetchProvider);
                                   co_return co_await fetch();
                               })
        .autoDispose();

}  // namespace vl
