/*
 * Fetches the lobby's own data, with guests and failures turned into empty values where the lobby
 * can do without. Each provider first watches what should make it read again, the session revision
 * or the sign-in state, and then calls the lobby API or, for the pool facts, the HTTP client
 * directly.
 */
#include "features/lobby/state/lobby_providers.h"

#include "core/auth/auth_controller.h"
#include "core/network/api_client.h"
#include "core/network/api_providers.h"
#include "features/lobby/state/lobby_hooks.h"

namespace vl {
const FutureProvider<QList<SessionRecord>> historyProvider =
    FutureProvider<QList<SessionRecord>>(QStringLiteral("historyProvider"),
                                         [](Ref& ref) -> QCoro::Task<QList<SessionRecord>> {
                                             ref.watch(lobbySessionsRevisionProvider);
                                             // A guest is answered before the API is watched or
                                             // called. A failure of recent is not caught here, so
                                             // it reaches the listeners of this provider.
                                             if (!watchSignedIn(ref)) co_return {};
                                             const auto api = ref.watch(lobbyApiProvider);
                                             co_return co_await api->recent();
                                         })
        .autoDispose();

const FutureProvider<std::optional<TrainSuggestion>> suggestionProvider =
    FutureProvider<std::optional<TrainSuggestion>>(
        QStringLiteral("suggestionProvider"),
        [](Ref& ref) -> QCoro::Task<std::optional<TrainSuggestion>> {
            ref.watch(lobbySessionsRevisionProvider);
            if (!watchSignedIn(ref)) co_return std::nullopt;
            const auto api = ref.watch(lobbyApiProvider);
            // No try is needed here: the hook itself answers none on failure.
            co_return co_await api->suggestion();
        })
        .autoDispose();

const FutureProvider<std::optional<TrainWeek>> weekProvider =
    FutureProvider<std::optional<TrainWeek>>(QStringLiteral("weekProvider"),
                                             [](Ref& ref) -> QCoro::Task<std::optional<TrainWeek>> {
                                                 ref.watch(lobbySessionsRevisionProvider);
                                                 // The answer is dropped because guests get the week
                                                 // as well; the call stays so that a change of
                                                 // sign-in reads it again.
                                                 watchSignedIn(ref);
                                                 const auto api = ref.watch(lobbyApiProvider);
                                                 try {
                                                     co_return co_await api->week();
                                                 } catch (...) {
                                                     co_return std::nullopt;
                                                 }
                                             })
        .autoDispose();

const FutureProvider<ModePools> modePoolsProvider(QStringLiteral("modePoolsProvider"), [](Ref& ref) -> QCoro::Task<ModePools> {
    watchSignedIn(ref);
    const auto client = ref.watch(apiClientProvider);
    // Ties the request to this run of the provider, so it can be cancelled with it.
    const CancelToken cancel = ref.cancelToken();
    try {
        const QString path = QStringLiteral("/api/train/pool-facts");
        QCoro::Task<Json> request = client->get(path, {}, cancel);
        const Json data = co_await std::move(request);
        co_return readModePools(data);
    } catch (...) {
        // Data of the wrong shape is already emptied by readModePools; this covers the request
        // itself.
        co_return ModePools{};
    }
});

}  // namespace vl
