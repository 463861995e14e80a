#pragma once
// Where the profile page gets its data. The profile, a family's profile and the notes belong to the
// training core; the application fills these hooks from it (app/wiring_profile), so the profile
// feature does not reach into training, and tests can answer them themselves.

#include "core/state/providers.h"
#include "features/profile/model/profile_records.h"
#include "features/profile/model/train_profile.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

namespace vl {

// The whole profile; lives as long as the program and refetches when the sign-in changes.
extern const FutureProvider<TrainProfile> profileSourceProvider;
// One family's profile, "all" giving the whole one; disposed with its last listener.
extern const FutureProviderFamily<TrainProfile, QString> profileFamilySourceProvider;
// The trainee's notes; lives as long as the program.
extern const FutureProvider<QList<TrainNote>> profileNotesSourceProvider;

// Reading the sources again from the server (the hooks above only follow what they are given).
struct ProfileReload {
    std::function<void(ProviderContainer&)> whole;
    std::function<void(ProviderContainer&, const QString& family)> family;
};
extern const Provider<ProfileReload> profileReloadProvider;

// "检查更新" of the page's app bar; does nothing until the application supplies it.
using ProfileCheckUpdates = std::function<void(QWidget* context)>;
extern const Provider<ProfileCheckUpdates> profileCheckUpdatesProvider;

// The page's family profile: the source, read again whenever the signed-in identity changes.
extern const FutureProviderFamily<TrainProfile, QString> profileFamilyProvider;

}  // namespace vl
