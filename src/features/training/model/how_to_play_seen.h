#pragma once
// Whether the trainee has seen how to play: the stored flag behind the training page's strip and
// the home page's guest guide.

#include <QString>

namespace vl {

class PrefsStore;

inline const QString kHowToPlaySeen = QStringLiteral("vl.how_to_play_seen");

// The stored flag; false when none is stored. A stored value that is no boolean is a failed read,
// which counts as seen: the strip is left out rather than shown again to someone who saw it.
bool howToPlaySeen(const PrefsStore& prefs);

}  // namespace vl
