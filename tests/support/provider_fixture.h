#pragma once
// What a test over providers starts from: the fake clock, a container of its own made the app's
// container, and a way to let the answers and posted events of a step come in. A test class derives
// from it, calls setUpProviders() from init() before its overrides and tearDownProviders() from
// cleanup() once what it built over the container is gone.
//
//   class LobbyPageTest : public QObject, protected vl::test::ProviderFixture { ...
//       void init() { setUpProviders(); _container->overrideWith(...); }
//       void cleanup() { tearDownProviders(); }

#include "core/state/provider_container.h"
#include "support/fake_scheduler.h"

#include <memory>

namespace vl::test {

class ProviderFixture {
protected:
    std::unique_ptr<ScopedFakeScheduler> _clock;
    std::unique_ptr<ProviderContainer> _container;
    std::unique_ptr<AppContainerScope> _scope;
    // The turns settle() takes: as many as the longest chain of answers and layouts a test waits on.
    int _settleTurns = 6;

    void setUpProviders();
    // The scope, the container and then the clock that carried its timers.
    void tearDownProviders();
    // Fires what is due now and delivers the posted events, once a turn.
    void settle() { settle(_settleTurns); }
    void settle(int turns);
};

}  // namespace vl::test
