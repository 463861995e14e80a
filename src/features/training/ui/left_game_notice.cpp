/*
 * Turns notices about left games into bars over the caller's window. A listener on the app
 * container receives each notice and shows one of two bars under the same key: a plain one,
 * through showLastingNotice, or one whose button opens a game.
 */
#include "features/training/ui/left_game_notice.h"

#include "core/router/router_provider.h"
#include "core/router/vl_location.h"
#include "core/state/providers.h"
#include "design/feedback/vl_snackbar.h"
#include "features/training/state/left_games.h"

#include <QPointer>

namespace vl {

Subscription listenLeftGames(QWidget* context) {
    QPointer<QWidget> owner(context);
    return appContainer().listen(leftGamesProvider, [owner](const LeftGameNotice& notice) {
        if (!owner || notice.text.isEmpty()) return;
        if (!notice.toPlay) {
            showLastingNotice(owner, notice.text, kLeftGameNoticeKey);
            return;
        }
        // The game a press opened after its page was left: the way to it goes with the words.
        VlSnackBar bar;
        bar.message = notice.text;
        bar.durationMs = 0;
        bar.actionLabel = QStringLiteral("去打");
        // The id is copied into the action, because the tap can come after this callback has
        // returned and its notice reference has ended.
        bar.onAction = [id = *notice.toPlay] { vlRouter().push(locationOf(QStringLiteral("/training"), {{QStringLiteral("session"), id}})); };
        bar.key = kLeftGameNoticeKey;
        VlSnackbarHost::of(owner)->show(bar);
    });
}

void showLastingNotice(QWidget* context, const QString& text, const QString& key, QWidget* over) {
    VlSnackBar bar;
    bar.message = text;
    bar.durationMs = 0;
    bar.actionLabel = QStringLiteral("知道了");
    bar.onAction = [] {};
    bar.key = key;
    bar.over = over;
    VlSnackbarHost::of(context)->show(bar);
}

}  // namespace vl
