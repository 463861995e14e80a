#pragma once
// The shared API client and what it is built from.
//
//   auto client = ref.watch(apiClientProvider);          // std::shared_ptr<ApiClient>
//   Json data = co_await client->get(QStringLiteral("/api/train/modes"));
//
// Tests replace the network with a fake transport and point the client at it:
//
//   container.overrideWithValue(debugHttpAdapterProvider, std::shared_ptr<HttpTransport>(fake));
//   container.overrideWithValue(prefsProvider, prefs);
//   container.overrideWithValue(tokenStoreProvider, store);

#include "core/network/api_client.h"
#include "core/network/api_config.h"
#include "core/network/http_transport.h"
#include "core/network/plain_fetcher.h"
#include "core/network/token_refresh_client.h"
#include "core/state/providers.h"

#include <memory>

namespace vl {

// The API configuration of this build; tests point it at a stub server.
extern const Provider<ApiConfig> apiConfigProvider;

// A replacement transport; none in the product. When it gives one, both the API client and the
// renewal client send through it instead of the network.
extern const Provider<std::shared_ptr<HttpTransport>> debugHttpAdapterProvider;

extern const Provider<std::shared_ptr<TokenRefreshClient>> tokenRefreshClientProvider;

// The one ApiClient, kept for the program's life and closed when disposed.
extern const Provider<std::shared_ptr<ApiClient>> apiClientProvider;

// Images and downloads, on a network manager of their own so nothing of the API client's (token,
// guest id, cookies) rides along; over the replacement transport when one is given.
extern const Provider<std::shared_ptr<PlainFetcher>> plainFetcherProvider;

}  // namespace vl
