/*
 * Defines the providers through which the profile page reads its data and asks for it again. The
 * three source providers are placeholders that fail until they are overridden, while the update
 * check defaults to doing nothing. The page's family provider sits on top of the family source and
 * also depends on the signed-in identity.
 */
#include "features/profile/state/profile_sources.h"

#include "core/auth/auth_controller.h"

#include <utility>

namespace vl {
namespace {

// Being a coroutine, this delivers the exception through the returned task, to whoever awaits it,
// rather than at the call. The co_return is never reached, but it is what makes the function a
// coroutine. The name is taken by value so that the coroutine owns it.
template <class T>
QCoro::Task<T> missing(QString name) {
    throw MissingOverrideError(name);
    co_return T{};
}

QCoro::Task<TrainProfile> familyProfile(Ref& ref, const QString& family) {
    // A new identity starts this profile over; its source reads as whoever is signed in and follows
    // the sign-in itself, as every read of the server does.
    watchSignedIn(ref);
    co_return co_await ref.watchFuture(profileFamilySourceProvider(family));
}

}  // namespace

const FutureProvider<TrainProfile> profileSourceProvider(
    QStringLiteral("profileSourceProvider"),
    [](Ref&) { return missing<TrainProfile>(QStringLiteral("profileSourceProvider")); });

const FutureProviderFamily<TrainProfile, QString> profileFamilySourceProvider =
    FutureProviderFamily<TrainProfile, QString>(
        QStringLiteral("profileFamilySourceProvider"),
        [](Ref&, const QString&) { return missing<TrainProfile>(QStringLiteral("profileFamilySourceProvider")); })
        .autoDispose();

const FutureProvider<QList<TrainNote>> profileNotesSourceProvider(
    QStringLiteral("profileNotesSourceProvider"),
    [](Ref&) { return missing<QList<TrainNote>>(QStringLiteral("profileNotesSourceProvider")); });

// Both actions invalidate the sources, not profileFamilyProvider, which watches its source.
// Neither one touches the notes.
const Provider<ProfileReload> profileReloadProvider(QStringLiteral("profileReloadProvider"), [](Ref&) {
    return ProfileReload{
        .whole = [](ProviderContainer& c) { c.invalidate(profileSourceProvider); },
        .family = [](ProviderContainer& c, const QString& family) { c.invalidate(profileFamilySourceProvider(family)); },
    };
});

// The default is a callable that does nothing, not an empty std::function, which would throw when
// called.
const Provider<ProfileCheckUpdates> profileCheckUpdatesProvider(QStringLiteral("profileCheckUpdatesProvider"),
                                                                 [](Ref&) { return ProfileCheckUpdates([](QWidget*) {}); });

const FutureProviderFamily<TrainProfile, QString> profileFamilyProvider =
    FutureProviderFamily<TrainProfile, QString>(QStringLiteral("profileFamilyProvider"), familyProfile).autoDispose();

}  // namespace vl
