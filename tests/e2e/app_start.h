#pragma once
// Starts the whole program for an end-to-end test the way most of them want it: fake secure
// storage, preferences in `prefsFile`, a release check that ran just now (so the gate around the
// home page opens no update dialog over the pages under test), and the stub server as the API.
// A test that reads what was stored passes its own `secureStore`; `moreOverrides` adds its own
// provider overrides after the API address.

#include "app/startup.h"
#include "core/network/api_providers.h"
#include "core/storage/settings_prefs_backend.h"
#include "support/fake_secure_store.h"
#include "support/stub_server.h"
#include "support/temp_prefs.h"

#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace vl::test {

inline std::unique_ptr<VlRunningApp> startAppAgainstStub(const StubServer& stub, PlatformAdapter* adapter, const QString& prefsFile,
                                                         std::shared_ptr<SecureStore> secureStore = std::make_shared<FakeSecureStore>(),
                                                         std::function<void(ProviderContainer&)> moreOverrides = {}) {
    VlStartupSeams seams;
    seams.adapter = adapter;
    seams.secureStore = std::move(secureStore);
    markReleaseCheckedNow(prefsFile);
    seams.prefsBackend = std::make_shared<SettingsPrefsBackend>(prefsFile);
    const QString base = stub.baseUrl();
    seams.overrides = [base, more = std::move(moreOverrides)](ProviderContainer& container) {
        container.overrideWithValue(apiConfigProvider, ApiConfig{base});
        if (more) more(container);
    };
    return QCoro::waitFor(vlStartApp(std::move(seams)));
}

}  // namespace vl::test
