#pragma once
// Tells the trainee, over the window, what became of a press in a game they left while its result
// was still being confirmed.

#include "core/state/provider_container.h"

#include <QWidget>

namespace vl {

// The key of the notice's bar.
inline const QString kLeftGameNoticeKey = QStringLiteral("left-game-notice");

// For as long as the returned subscription lives, each notice of a left game shows over the window
// holding `context`, and stays until dismissed.
[[nodiscard]] Subscription listenLeftGames(QWidget* context);

// A press's outcome as a bar that stays until the trainee dismisses it; at the foot of `over` when
// given (a part of the page that holds no controls).
void showLastingNotice(QWidget* context, const QString& text, const QString& key, QWidget* over = nullptr);

}  // namespace vl
