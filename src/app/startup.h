#pragma once
// Start-up: the window first, then the token store and the preference store (loaded together),
// then the root view inside the program's provider scope.

#include "core/state/providers.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace vl {

class PlatformAdapter;
class PrefsBackend;
class SecureStore;
class VlApp;

// The outside world start-up talks to; tests replace parts of it.
struct VlStartupSeams {
    PlatformAdapter* adapter = nullptr;          // default: platformAdapter()
    std::shared_ptr<SecureStore> secureStore;    // default: the system credential store
    std::shared_ptr<PrefsBackend> prefsBackend;  // default: the user's settings file
    // More overrides for the provider scope (tests: the API address, the transport).
    std::function<void(ProviderContainer&)> overrides;
};

// What start-up leaves running. The container outlives the window's content.
struct VlRunningApp {
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<AppContainerScope> scope;
    std::unique_ptr<QWidget> window;
    VlApp* app = nullptr;

    ~VlRunningApp();
};

QCoro::Task<std::unique_ptr<VlRunningApp>> vlStartApp(VlStartupSeams seams = {});

}  // namespace vl
