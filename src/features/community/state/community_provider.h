#pragma once
// The community record the sheet shows, fetched through the training repository's community call,
// which the application wires in.

#include "core/state/providers.h"
#include "features/community/model/app_community.h"

#include <functional>
#include <qcoro/qcorotask.h>

namespace vl {

using CommunityFetch = std::function<QCoro::Task<AppCommunity>()>;

inline const auto communityFetchProvider = Provider<CommunityFetch>::mustOverride(QStringLiteral("communityFetchProvider"));

// Fetched when the sheet first shows it, dropped when the sheet closes.
inline const auto communityProvider =
    FutureProvider<AppCommunity>(QStringLiteral("communityProvider"),
                                 [](Ref& ref) -> QCoro::Task<AppCommunity> {
                                     const CommunityFetch fetch = ref.watch(communityFetchProvider);
                                     co_return co_await fetch();
                                 })
        .autoDispose();

}  // namespace vl
