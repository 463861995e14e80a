#pragma once
// The session core of one training page: its session controller, its chart and autoplay. Each page
// makes its own host, so a page pushed over a game (the daily question) has a game of its own and
// "back" finds the covered game as it was. The application fills the hook from the session core.

#include "core/state/providers.h"
#include "features/training/model/session_view.h"
#include "features/training/model/train_filters.h"
#include "features/training/ui/game/game_commands.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace vl {

class VlChartController;

struct GameUiState {
    std::optional<SessionView> view;
    bool busy = false;
    std::optional<QString> error;
    bool errorNeedsLogin = false;
    bool errorIsNotFound = false;
    std::optional<QString> ruleHint;
};

struct GameStart {
    std::optional<TrainFilters> filters;
    std::optional<QString> goal;
    std::optional<QString> lesson;
    QString mode;
    std::optional<QString> pattern;
    bool resumeActive = false;
    std::optional<QString> strategyId;
    bool parkActive = true;
    bool daily = false;
};

class GameHost : public SessionDesk {
public:
    using Listener = std::function<void(const std::optional<GameUiState>& previous, const GameUiState& next)>;

    virtual const GameUiState& state() const = 0;
    // One listener: the page. Called after every change of the state.
    virtual void setListener(Listener listener) = 0;
    // Called on every change of autoplay (playing or speed).
    virtual void setPlaybackListener(std::function<void()> listener) = 0;
    virtual VlChartController& chart() = 0;

    virtual QCoro::Task<void> start(GameStart request) = 0;
    virtual QCoro::Task<void> resume(QString sessionId, std::optional<QString> lesson) = 0;
    virtual void setNoHint(bool noHint) = 0;
    virtual void clearHint() = 0;
};

using GameHostFactory = std::function<std::unique_ptr<GameHost>()>;
inline const auto gameHostFactoryProvider = Provider<GameHostFactory>::mustOverride(QStringLiteral("gameHostFactoryProvider"));

}  // namespace vl
