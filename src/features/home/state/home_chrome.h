#pragma once
// What the home page shows of the lobby's views: the shared top-bar actions, the notice when a
// sign-in expired, and today's suggestion card. The application fills this hook from the lobby.

#include "core/state/providers.h"
#include "features/lobby/model/train_suggestion.h"

#include <QList>
#include <QMargins>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace vl {

struct HomeChrome {
    // The app bar's actions for `context`, without the backtest button.
    std::function<QList<QWidget*>(QWidget* context)> topBarActions;
    // The suggestion card without margins, resume suggestions hidden.
    std::function<QWidget*(const std::optional<TrainSuggestion>& suggestion)> suggestionCard;
};

// Without the application's override the page shows none of these.
extern const Provider<std::shared_ptr<const HomeChrome>> homeChromeProvider;
// None for a guest or on any failure.
extern const FutureProvider<std::optional<TrainSuggestion>> homeSuggestionProvider;

}  // namespace vl
