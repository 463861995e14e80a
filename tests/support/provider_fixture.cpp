/*
 * Builds the clock, the container and then the scope over it, and takes them down in reverse.
 * settle() alternates due timers with posted events, since handling either may bring more of the
 * other.
 */
#include "support/provider_fixture.h"

#include <QCoreApplication>

namespace vl::test {

void ProviderFixture::setUpProviders() {
    _clock = std::make_unique<ScopedFakeScheduler>();
    _container = std::make_unique<ProviderContainer>();
    _scope = std::make_unique<AppContainerScope>(*_container);
}

void ProviderFixture::tearDownProviders() {
    _scope.reset();
    _container.reset();
    _clock.reset();
}

void ProviderFixture::settle(int turns) {
    for (int turn = 0; turn < turns; ++turn) {
        _clock->advance(0);
        QCoreApplication::processEvents();
    }
}

}  // namespace vl::test
