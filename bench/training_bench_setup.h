#pragma once
// The session core's surroundings for a bench: a repository over a transport that answers at once,
// a signed-in user, preferences in a temporary file and an empty strategy book.

#include "core/auth/auth_controller.h"
#include "core/router/router_provider.h"
#include "core/state/provider_container.h"
#include "core/storage/storage_providers.h"
#include "features/training/data/train_repository.h"
#include "features/training/state/session_controller.h"
#include "features/training/ui/training_page.h"
#include "support/fake_transport.h"
#include "support/scripted_client.h"
#include "support/temp_prefs.h"

#include <QVBoxLayout>
#include <QWidget>

namespace vl::bench {

inline QCoro::Task<void> noLesson(QString, std::optional<QString>) { co_return; }

// Over a transport of the bench's own, which answers the strategy book itself.
inline void setUpTrainingOver(ProviderContainer& container, std::shared_ptr<HttpTransport> transport,
                              test::TempPrefs& prefsFile) {
    container.overrideWithValue(trainRepositoryProvider,
                                std::make_shared<TrainRepository>(test::testApiClient(std::move(transport))));
    container.overrideWith(authControllerProvider, [] { return std::make_shared<test::SignedInAuth>(); });
    container.overrideWithValue(prefsProvider, prefsFile.open());
    container.overrideWithValue(rememberSessionLessonProvider, RememberSessionLesson(noLesson));
}

inline void setUpTraining(ProviderContainer& container, const std::shared_ptr<test::FakeTransport>& transport,
                          test::TempPrefs& prefsFile) {
    setUpTrainingOver(container, transport, prefsFile);
    transport->on("GET", "/api/train/strategies", test::FakeAnswer::data(Json{{"items", Json::array()}}));
}

// Opens the training page at the location filling a window of the usual size, as the shell shows it.
inline TrainingPage* openTrainingPage(QWidget& window, const QString& location) {
    vlRouter().go(location);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto* page = new TrainingPage(TrainingArgs::fromQuery(VlLocation::parse(location).query));
    column->addWidget(page);
    window.resize(1360, 860);
    window.show();
    return page;
}

}  // namespace vl::bench
