#pragma once
// The lasting notices the training page shows about its game: a press's outcome whose answer was
// lost, the offer to send a press again, the sign-in that failed. Each stays until it is dismissed
// or until it is no longer true, when the page takes it away: another game on screen, a later press
// that did what the notice said had failed, words that invite play once the game is settled or at
// its last bar, the game gone from the screen.

#include "features/training/state/session_controller.h"

#include <QPointer>
#include <QWidget>
#include <optional>

namespace vl {

class VlSnackbarHost;

class GameNotices {
public:
    enum class Kind {
        outcome,  // what became of a press whose answer was lost
        retry,    // a press that was not carried out, offered again
        signIn,   // the sign-in failed
    };

    // The bar now shown over `page`'s window says `kind` about the game of `state`.
    void shown(QWidget* page, Kind kind, const SessionUiState& state);
    // Takes the notice away when `next` makes it untrue.
    void follow(const std::optional<SessionUiState>& previous, const SessionUiState& next);
    // The game leaves the screen: every notice about it goes.
    void gone(QWidget* page);

private:
    bool untrue(const std::optional<SessionUiState>& previous, const SessionUiState& next) const;
    void takeAway();

    QPointer<VlSnackbarHost> _host;
    QPointer<QWidget> _bar;
    Kind _kind = Kind::outcome;
    std::optional<SessionView> _about;  // the game on screen when it was shown
    std::optional<SessionPress> _undone;
    bool _playsOn = false;  // the words send the trainee on playing: untrue once the game has ended
};

}  // namespace vl
