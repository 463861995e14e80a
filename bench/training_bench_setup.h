#pragma once
// The session core's surroundings for a bench: a repository over a transport that answers at once,
// a signed-in user, preferences in a temporary file and an empty strategy book.

#include "core/auth/auth_controller.h"
#include "core/state/provider_container.h"
#include "core/storage/storage_providers.h"
#include "features/training/data/train_repository.h"
#include "features/training/state/session_controller.h"
#include "support/fake_transport.h"
#include "support/scripted_client.h"
#include "support/temp_prefs.h"

namespace vl::bench {

inline QCoro::Task<void> noLesson(QString, std::optional<QString>) { co_return; }

inline void setUpTraining(ProviderContainer& container, const std::shared_ptr<test::FakeTransport>& transport,
                          test::TempPrefs& prefsFile) {
    container.overrideWithValue(trainRepositoryProvider, std::make_shared<TrainRepository>(test::testApiClient(transport)));
    container.overrideWith(authControllerProvider, [] { return std::make_shared<test::SignedInAuth>(); });
    container.overrideWithValue(prefsProvider, prefsFile.open());
    container.overrideWithValue(rememberSessionLessonProvider, RememberSessionLesson(noLesson));
    transport->on("GET", "/api/train/strategies", test::FakeAnswer::data(Json{{"items", Json::array()}}));
}

}  // namespace vl::bench
