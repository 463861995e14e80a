#include "features/training/ui/game_notices.h"

#include "design/feedback/vl_snackbar.h"

namespace vl {

namespace {

const QString kTrainingSnack = QStringLiteral("training-snack");

// The window's host when it has one: a page going away with its window makes none.
VlSnackbarHost* existingHost(QWidget* page) {
    return page->window()->findChild<VlSnackbarHost*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace

void GameNotices::shown(QWidget* page, Kind kind, const SessionUiState& state) {
    _host = existingHost(page);
    _bar = _host ? _host->currentBar() : nullptr;
    _kind = kind;
    _about = state.view;
    _undone = kind == Kind::outcome ? state.outcomeUndone : std::nullopt;
    _playsOn = kind == Kind::outcome && state.outcomePlaysOn;
}

void GameNotices::follow(const std::optional<SessionUiState>& previous, const SessionUiState& next) {
    if (_bar && untrue(previous, next)) takeAway();
}

bool GameNotices::untrue(const std::optional<SessionUiState>& previous, const SessionUiState& next) const {
    const std::optional<SessionView>& view = next.view;
    if (!view || !_about || view->sessionId != _about->sessionId) return true;
    const bool ended = previous && previous->busy && !next.busy;
    const bool wentThrough = ended && !next.error && !next.ruleHint;
    switch (_kind) {
    case Kind::outcome: {
        if (_playsOn && (view->isFinished() || view->atEnd())) return true;
        return _undone && !next.busy && pressCarriedOut(*_undone, *_about, *view);
    }
    case Kind::retry: return ended;  // another press came in between: the one offered is not sent again
    // Also once the account is back and the game no longer waits for it, though nothing was pressed.
    case Kind::signIn: return wentThrough || (!next.busy && !next.errorNeedsLogin && !next.waitsForAccount);
    }
    return false;
}

void GameNotices::gone(QWidget* page) {
    if (VlSnackbarHost* host = existingHost(page)) host->dismiss(kTrainingSnack);
    _bar = nullptr;
}

void GameNotices::takeAway() {
    if (_host && _host->currentBar() == _bar) _host->hideCurrent();
    _bar = nullptr;
}

}  // namespace vl
