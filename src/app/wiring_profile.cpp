// Fills the profile page's hooks: its data from the training core, the update check of its app bar.

#include "app/feature_wiring.h"

#include "core/async/fire_and_forget.h"
#include "core/auth/auth_controller.h"
#include "core/state/providers.h"
#include "features/profile/state/profile_sources.h"
#include "features/training/data/train_repository.h"
#include "features/update/ui/check_for_updates.h"

namespace vl {
namespace {

bool watchIdentity(Ref& ref) {
    return ref.watch(authControllerProvider.select([](const AuthState& s) { return std::pair(s.status == AuthStatus::authenticated, s.revision); }))
        .first;
}

QCoro::Task<TrainProfile> wholeProfile(Ref& ref) {
    watchIdentity(ref);
    const std::shared_ptr<TrainRepository> repository = ref.watch(trainRepositoryProvider);
    co_return co_await repository->profile();
}

QCoro::Task<TrainProfile> familyProfile(Ref& ref, const QString& family) {
    if (family == u"all") co_return co_await ref.watchFuture(profileSourceProvider);
    const std::shared_ptr<TrainRepository> repository = ref.watch(trainRepositoryProvider);
    co_return co_await repository->profileOf(family);
}

QCoro::Task<QList<TrainNote>> notes(Ref& ref) {
    watchIdentity(ref);
    const std::shared_ptr<TrainRepository> repository = ref.watch(trainRepositoryProvider);
    co_return co_await repository->listNotes();
}

}  // namespace

void wireProfile(ProviderContainer& container) {
    container.overrideWith(profileSourceProvider, wholeProfile);
    container.overrideFamily(profileFamilySourceProvider, familyProfile);
    container.overrideWith(profileNotesSourceProvider, notes);
    container.overrideWith(profileCheckUpdatesProvider, [](Ref&) -> ProfileCheckUpdates {
        return [](QWidget* context) { fireAndForget(checkForUpdatesInteractive(context), QStringLiteral("check for updates")); };
    });
}

}  // namespace vl
