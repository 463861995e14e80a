#pragma once
// The guest identity: names this machine's guest to the server before and after sign-in.

#include <QString>

namespace vl {

class PrefsStore;

// The identity stored under "vl.guest_id" when it is lowercase hex of 16 to 64 characters;
// otherwise a new one (32 hex characters from RandomSource::current()), stored without waiting
// for the disk and returned at once.
QString ensureGuestId(PrefsStore& prefs);

bool isValidGuestId(const QString& id);

}  // namespace vl
