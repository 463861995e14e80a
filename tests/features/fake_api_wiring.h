#pragma once
// The app's features wired over a fake network: they keep their preferences and sign-in in the
// given stores and reach the API, at a test address, through the given transport.

#include "app/feature_wiring.h"
#include "core/network/api_providers.h"
#include "core/storage/storage_providers.h"
#include "support/fake_transport.h"

namespace vl::test {

inline void wireFeaturesOverFakeApi(ProviderContainer& container, const std::shared_ptr<PrefsStore>& prefs,
                                    const std::shared_ptr<TokenStore>& tokens, const std::shared_ptr<FakeTransport>& transport) {
    container.overrideWithValue(prefsProvider, prefs);
    container.overrideWithValue(tokenStoreProvider, tokens);
    container.overrideWithValue(debugHttpAdapterProvider, std::shared_ptr<HttpTransport>(transport));
    container.overrideWithValue(apiConfigProvider, ApiConfig{QStringLiteral("http://api.test/vl")});
    wireFeatures(container);
}

}  // namespace vl::test
