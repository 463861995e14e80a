#include "app/startup.h"

#include "app/feature_wiring.h"

#include "app/vl_app.h"
#include "core/network/failure_policy.h"
#include "app/platform/platform_adapter.h"
#include "core/platform/platform_providers.h"
#include "core/storage/keychain_secure_store.h"
#include "core/storage/storage_providers.h"
#include "core/storage/prefs_store.h"
#include "core/storage/settings_prefs_backend.h"
#include "core/storage/token_store.h"
#include "design/controls/vl_wheel_guard.h"
#include "design/layout/vl_focus_follow.h"
#include "features/update/state/desktop_updater_provider.h"

#include <QVBoxLayout>

namespace vl {

VlRunningApp::~VlRunningApp() {
    // Hidden while it is whole: a page that hides stops what it runs (autoplay) and rebuilds its
    // controls, which it cannot do once the window is being taken apart.
    if (window) window->hide();
    // Pages hold subscriptions into the container: the window goes first.
    window.reset();
    scope.reset();
    container.reset();
}

QCoro::Task<std::unique_ptr<VlRunningApp>> vlStartApp(VlStartupSeams seams) {
    auto running = std::make_unique<VlRunningApp>();
    PlatformAdapter& adapter = seams.adapter ? *seams.adapter : platformAdapter();

    VlWheelGuard::install();
    vlFollowFocus();
    running->window = std::make_unique<QWidget>();
    co_await adapter.initWindow(running->window.get());

    auto tokens = std::make_shared<TokenStore>(seams.secureStore ? seams.secureStore
                                                                 : std::make_shared<KeychainSecureStore>());
    auto backend = seams.prefsBackend ? seams.prefsBackend : std::make_shared<SettingsPrefsBackend>();
    // Both stores load at the same time; the first page waits for both.
    QCoro::Task<std::shared_ptr<PrefsStore>> prefsLoading = PrefsStore::create(backend);
    QCoro::Task<void> tokensLoading = tokens->load();
    std::shared_ptr<PrefsStore> prefs = co_await std::move(prefsLoading);
    co_await std::move(tokensLoading);

    running->container = std::make_unique<ProviderContainer>();
    ProviderContainer& container = *running->container;
    container.overrideWithValue(prefsProvider, prefs);
    container.overrideWithValue(tokenStoreProvider, tokens);
    // Not owned: the adapter outlives the container.
    container.overrideWithValue(platformFactsProvider, std::shared_ptr<const PlatformFacts>(std::shared_ptr<void>(), &adapter));
    container.setRetryPolicy(vlRetryPolicy);
    wireFeatures(container);
    wireGuestMergeNotice(container, running->window.get());
    if (seams.overrides) seams.overrides(container);
    running->scope = std::make_unique<AppContainerScope>(container);
    // The self-update client lives from the start: it clears what earlier runs left staged.
    container.read(desktopUpdaterProvider);

    running->app = new VlApp(adapter);
    auto* layout = new QVBoxLayout(running->window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(running->app);
    co_return running;
}

}  // namespace vl
