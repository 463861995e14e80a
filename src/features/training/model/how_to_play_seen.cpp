/*
 * Reads the stored flag, checking presence first so a missing key and an unreadable value give
 * opposite answers.
 */
#include "features/training/model/how_to_play_seen.h"

#include "core/storage/prefs_store.h"

namespace vl {

bool howToPlaySeen(const PrefsStore& prefs) {
    if (!prefs.contains(kHowToPlaySeen)) return false;
    return prefs.getBool(kHowToPlaySeen).value_or(true);
}

}  // namespace vl
