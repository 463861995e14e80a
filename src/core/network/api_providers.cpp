/*
 * Builds the network objects from the provider container. The API client and the renewal client
 * take the same configuration and replacement transport, and the API client's hooks ask the stores
 * for guest id, token and revision whenever they are called, not once at construction. A shared
 * flag ties the unauthorised hook to the provider's life.
 */
#include "core/network/api_providers.h"

#include "core/auth/auth_controller.h"
#include "core/network/qt_http_transport.h"
#include "core/storage/guest_id.h"
#include "core/storage/storage_providers.h"

namespace vl {

const Provider<ApiConfig> apiConfigProvider(QStringLiteral("apiConfigProvider"),
                                            [](Ref&) { return ApiConfig::resolve(); });

const Provider<std::shared_ptr<HttpTransport>> debugHttpAdapterProvider(
    QStringLiteral("debugHttpAdapterProvider"), [](Ref&) { return std::shared_ptr<HttpTransport>(); });

const Provider<std::shared_ptr<TokenRefreshClient>> tokenRefreshClientProvider(
    QStringLiteral("tokenRefreshClientProvider"), [](Ref& ref) {
        return std::make_shared<TokenRefreshClient>(ref.watch(apiConfigProvider), ref.watch(debugHttpAdapterProvider));
    });

namespace {

// The hook must return a task in either case; this one finishes without doing anything.
QCoro::Task<void> nothing() { co_return; }

}  // namespace

const Provider<std::shared_ptr<ApiClient>> apiClientProvider(QStringLiteral("apiClientProvider"), [](Ref& ref) {
    std::shared_ptr<TokenStore> store = ref.watch(tokenStoreProvider);
    std::shared_ptr<HttpTransport> transport = ref.watch(debugHttpAdapterProvider);
    std::shared_ptr<PrefsStore> prefs = ref.read(prefsProvider);
    std::shared_ptr<TokenRefreshClient> renewal = ref.read(tokenRefreshClientProvider);
    ProviderContainer* container = &ref.container();
    // The hook reaches the sign-in controller through the container, which outlives this provider;
    // after disposal it does nothing.
    auto open = std::make_shared<bool>(true);

    auto client = std::make_shared<ApiClient>(ApiClient::Setup{
        ref.read(apiConfigProvider),
        [prefs] { return ensureGuestId(*prefs); },
        [store] { return store->accessToken(); },
        [store] { return store->revision(); },
        [store, renewal] { return renewOrRefresh(store, renewal); },
        [container, open] {
            // The controller is looked up when the hook runs, not while the client is being built.
            return *open ? container->notifier(authControllerProvider).markUnauthorized() : nothing();
        },
        transport,
    });
    ref.onDispose([client, open] {
        *open = false;
        // The flag goes down first, so nothing that closing sets off can reach the sign-in
        // controller.
        client->close();
    });
    return client;
});

const Provider<std::shared_ptr<PlainFetcher>> plainFetcherProvider(QStringLiteral("plainFetcherProvider"), [](Ref& ref) {
    std::shared_ptr<HttpTransport> transport = ref.watch(debugHttpAdapterProvider);
    // The fetcher is handed a transport in every case: without a replacement it gets a
    // QtHttpTransport created for it alone.
    if (!transport) transport = std::make_shared<QtHttpTransport>();
    return std::make_shared<PlainFetcher>(std::move(transport));
});

}  // namespace vl
