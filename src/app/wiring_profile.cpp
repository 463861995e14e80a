// Fills the profile page's hooks: its data from the training core's long-lived providers, and the
// update check of its app bar.

#include "app/feature_wiring.h"

#include "core/async/fire_and_forget.h"
#include "core/state/providers.h"
#include "features/profile/state/profile_sources.h"
#include "features/training/state/train_providers.h"
#include "features/update/ui/check_for_updates.h"

namespace vl {
namespace {

QCoro::Task<TrainProfile> wholeProfile(Ref& ref) { co_return co_await ref.watchFuture(trainProfileProvider); }

// `family` is a reference too: it is read to pick the provider before the first suspension, so a
// caller's temporary need not outlive that point.
QCoro::Task<TrainProfile> familyProfile(Ref& ref, const QString& family) {
    co_return co_await ref.watchFuture(trainProfileOfProvider(family));
}

QCoro::Task<QList<TrainNote>> notes(Ref& ref) { co_return co_await ref.watchFuture(trainNotesProvider); }

}  // namespace

void wireProfile(ProviderContainer& container) {
    container.overrideWith(profileSourceProvider, wholeProfile);
    // The key is passed straight through: asking the hook for family X awaits
    // trainProfileOfProvider(X).
    container.overrideFamily(profileFamilySourceProvider, familyProfile);
    container.overrideWith(profileNotesSourceProvider, notes);
    container.overrideWith(profileReloadProvider, [](Ref&) {
        // Both reloads take the container as an argument, so nothing is captured. They invalidate
        // the training providers that the hooks above forward; a family reload names just that
        // family's entry.
        return ProfileReload{
            .whole = [](ProviderContainer& c) { c.invalidate(trainProfileProvider); },
            .family = [](ProviderContainer& c, const QString& family) { c.invalidate(trainProfileOfProvider(family)); },
        };
    });
    container.overrideWith(profileCheckUpdatesProvider, [](Ref&) -> ProfileCheckUpdates {
        // The dropped task lets the hook return void; a failure ends up in the debug log.
        return [](QWidget* context) { fireAndForget(checkForUpdatesInteractive(context), QStringLiteral("check for updates")); };
    });
}

}  // namespace vl
