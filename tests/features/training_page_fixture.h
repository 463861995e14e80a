#pragma once
// The training page over a fake game host, a fake transport and temporary preferences, each test in
// a window of its own: what the page's widget tests share. A test class derives from it and calls
// setUp() (or setUpOverTheSessionCore()) and tearDown() from its init() and cleanup().

#include "core/auth/auth_controller.h"
#include "core/network/api_client.h"
#include "core/router/router_provider.h"
#include "core/storage/storage_providers.h"
#include "features/training/data/train_repository.h"
#include "features/training/ui/training_page.h"
#include "support/fake_transport.h"
#include "support/provider_fixture.h"
#include "support/scripted_client.h"
#include "support/temp_prefs.h"
#include "fake_game_host.h"

#include <QCoreApplication>
#include <QWidget>
#include <memory>

namespace vl::test {

class TrainingPageFixture : protected ProviderFixture {
protected:
    std::unique_ptr<TempPrefs> _prefs;
    std::shared_ptr<FakeTransport> _transport;
    FakeGameHost* _host = nullptr;  // the host the page made last
    std::unique_ptr<QWidget> _window;

    // The page over the session core itself, its controller, chart and autoplay, which talk to the
    // fake transport: for what the core and the page show together.
    void setUpOverTheSessionCore() {
        _overTheSessionCore = true;
        setUp();
    }

    void setUp() {
        setUpProviders();
        _prefs = std::make_unique<TempPrefs>();
        _transport = std::make_shared<FakeTransport>();
        _container->overrideWithValue(prefsProvider, _prefs->open());
        _container->overrideWith(authControllerProvider, [] { return std::make_shared<SignedInAuth>(); });
        _container->overrideWithValue(trainRepositoryProvider, std::make_shared<TrainRepository>(testApiClient(_transport)));
        if (_overTheSessionCore) {
            _container->overrideWithValue(
                rememberSessionLessonProvider,
                RememberSessionLesson([](QString, std::optional<QString>) { return nothing(); }));
            return;
        }
        _container->overrideWithValue(gameHostFactoryProvider, GameHostFactory([this] {
            auto host = std::make_unique<FakeGameHost>();
            _host = host.get();
            return std::unique_ptr<GameHost>(std::move(host));
        }));
    }

    void tearDown() {
        settle();  // requests still on their way finish before the clock that carries them goes
        _window.reset();
        settle();
        // Answers a test held back (a read taking minutes) land now, into owners that are gone, so
        // that no read waits for ever on a clock that is about to go.
        _clock->advance(15 * 60 * 1000);
        settle();
        _host = nullptr;
        tearDownProviders();
        _transport.reset();
        _prefs.reset();
        _overTheSessionCore = false;
    }

    // The page's tests settle with one turn of posted events between two of the clock.
    void settle() {
        _clock->advance(0);
        QCoreApplication::processEvents();
        _clock->advance(0);
    }

    // The page of `location` in a shown window of `size`.
    TrainingPage* open(const QString& location, QSize size = {1360, 860}) {
        vlRouter().go(location);
        _window = std::make_unique<QWidget>();
        _window->resize(size);
        auto* page = new TrainingPage(TrainingArgs::fromQuery(VlLocation::parse(location).query), _window.get());
        page->resize(size);
        _window->show();
        settle();
        return page;
    }

    // The one on screen of the widgets with `key` (a part built anew leaves its old copy behind).
    static QWidget* shownWidget(QWidget* root, const QString& key) {
        QWidget* shown = nullptr;
        for (QWidget* w : root->findChildren<QWidget*>(key))
            if (w->isVisible()) shown = w;
        return shown;
    }

    // Settles, lets the parts built anew take the place of the old ones, and settles again.
    void settleAfterRebuilds() {
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle();
    }

    // The game on the chart and on the page.
    void publishGame(const SessionView& view, bool busy = false) {
        _host->chartController.reset(view.bars);
        _host->publishView(view, busy);
        settleAfterRebuilds();
    }

    // The page at `size` showing the game of `json`, to a trainee who has seen how to play.
    TrainingPage* openGame(QSize size, const char* json, int bars) {
        markHowToPlaySeen();
        settle();
        TrainingPage* page = open(QStringLiteral("/training?session=s1"), size);
        publishGame(sessionOf(json, bars));
        return page;
    }

private:
    static QCoro::Task<void> nothing() { co_return; }

    bool _overTheSessionCore = false;
};

}  // namespace vl::test
