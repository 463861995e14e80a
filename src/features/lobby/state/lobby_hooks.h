#pragma once
// What the lobby and the history page need of other features, as hooks the application fills
// (src/app/wiring_lobby.cpp): the server calls of the training repository, the training catalogue,
// the strategy book, the trainee profile and two sheets of other features.

#include "core/state/providers.h"
#include "features/learn/model/learn_links.h"
#include "features/lobby/model/history_feed.h"
#include "features/lobby/model/train_suggestion.h"
#include "features/profile/model/train_profile.h"
#include "features/strategy/model/strategy_records.h"
#include "features/training/model/catalogue.h"
#include "features/training/model/session_record.h"
#include "features/training/model/train_mode.h"
#include "features/training/model/train_pattern.h"

#include <QList>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace vl {

struct LobbyApi {
    // The 12 most recent sessions.
    std::function<QCoro::Task<QList<SessionRecord>>()> recent;
    std::function<QCoro::Task<HistoryFeed>(QString filter, bool includeArchived, std::optional<QString> mode, int offset)>
        historyPage;
    std::function<QCoro::Task<void>(QString sessionId, bool archived)> archive;
    std::function<QCoro::Task<void>(QString sessionId)> remove;
    // None on any failure.
    std::function<QCoro::Task<std::optional<TrainSuggestion>>()> suggestion;
    std::function<QCoro::Task<TrainWeek>()> week;
    // Throws the catalogue providers away (modes, goals, standing goal) so they fetch again.
    std::function<void()> refreshCatalogue;
    // Throws only the list of modes away, so it fetches again.
    std::function<void()> refreshModes;
    // The same for the patterns and for the goals, each on its own.
    std::function<void()> refreshPatterns;
    std::function<void()> refreshGoals;
};

struct LobbySheets {
    std::function<void(QWidget* context)> glossary;  // none: the glossary is not offered
    std::function<QCoro::Task<void>(QWidget* context)> community;
    // The interactive release check of the menus.
    std::function<QCoro::Task<void>(QWidget* context)> checkForUpdates;
    // The small icon that opens a lesson, named by what it explains ("这个形态"); none: no icons.
    std::function<QWidget*(const QString& phrase, const LearnLessonRef& lesson)> lessonIcon;
};

extern const Provider<std::shared_ptr<const LobbyApi>> lobbyApiProvider;
extern const Provider<std::shared_ptr<const LobbySheets>> lobbySheetsProvider;
// Moves on every session start, finish and replay.
extern const Provider<int> lobbySessionsRevisionProvider;

extern const FutureProvider<QList<TrainMode>> lobbyModesProvider;
extern const FutureProvider<QList<TrainPattern>> lobbyPatternsProvider;
extern const FutureProvider<QList<TrainGoal>> lobbyGoalsProvider;
// The id of the goal every session carries, if any.
extern const FutureProvider<std::optional<QString>> lobbyStandingGoalProvider;
extern const FutureProvider<StrategyBook> lobbyStrategyBookProvider;
// The lesson links of patterns and goals.
extern const FutureProvider<LearnLinks> lobbyLearnLinksProvider;
// The trainee profile; none for a guest.
extern const FutureProvider<std::optional<TrainProfile>> lobbyProfileProvider;

}  // namespace vl
