#pragma once
// The page of "/training": the prep screen before a game is drawn, then the game (chart and order
// panel) of the session its own session core runs, with the not-found, error and loading states.
// It keeps the session's id in the address and turns every change of the session into the page's
// side effects: autoplay stops, short notices, the reveal once per session, the automatic finish,
// the one sign-in retry and the how-to-play strip.

#include "core/async/task_slot.h"
#include "core/state/provider_container.h"
#include "features/strategy/model/strategy_records.h"
#include "features/training/ui/game/game_host.h"
#include "features/training/ui/game_notices.h"
#include "features/training/ui/training_route.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace vl {

class GameBody;
class GameCommands;
class PrepView;
class TrainingHeader;
class TrainingShortcuts;

bool howToPlaySeen();
void markHowToPlaySeen();

class TrainingPage : public QWidget {
    Q_OBJECT
public:
    explicit TrainingPage(const TrainingArgs& args, QWidget* parent = nullptr);
    ~TrainingPage() override;

    const TrainingArgs& trainingArgs() const { return _args; }
    GameHost& host() const { return *_host; }
    GameCommands& commands() const { return *_commands; }
    TrainingShortcuts* shortcuts() const { return _shortcuts; }

protected:
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class View { none, notFound, error, prep, loading, game };

    void startCurrentMode();
    void openNewSession(bool resumeActive);
    void beginFromPrep();
    void resumeFromPrep(const QString& sessionId);
    void runStart(std::function<QCoro::Task<void>()> start);
    std::optional<QString> strategyId() const;
    std::optional<TrainStrategy> entryStrategy() const;
    void forgetStrategyChoice();
    void pickNoHint(bool value);
    void writeNoHintUrl(bool value);
    void applyEntryChartParams();
    void bindChartParams(const SessionView& view);
    void writeSessionUrl(const QString& sessionId);
    void onSession(const std::optional<SessionUiState>& previous, const SessionUiState& next);
    void openReveal(const SessionView& view);
    void toast(const QString& text);
    QWidget* snackRoom() const;
    void maybeShowHowToPlay(int playedBars);
    void dismissHowToPlay();
    QWidget* firstControl() const;
    void openIntraday(int row);
    void closeIntraday();
    static QCoro::Task<void> fetchIntraday(QPointer<TrainingPage> self, int generation, QString sessionId, int bar);

    void render();
    void setContent(View view, QWidget* widget);
    QWidget* stateView(View view);
    PrepView* prepView();
    GameBody* gameBody();

    TrainingArgs _args;
    std::unique_ptr<GameHost> _host;
    std::unique_ptr<GameCommands> _commands;
    TrainingHeader* _header;
    QVBoxLayout* _body;
    QWidget* _content = nullptr;
    View _view = View::none;
    GameBody* _game = nullptr;
    TrainingShortcuts* _shortcuts = nullptr;
    QPointer<QWidget> _intradayPanel;
    QPointer<QWidget> _watchedWindow;

    bool _prep = false;
    bool _noHint = false;
    std::optional<QString> _revealedId, _finishedId, _urlSessionId;
    bool _loginRetried = false;
    bool _entryParamsPending = false;
    std::optional<std::pair<int, QString>> _entryParamsKey, _pushedKey;
    bool _howToPlayAsked = false, _howToPlayShown = false;
    bool _revealOnShow = false;  // a session was revealed while a page covered this one
    bool _shownOnce = false;
    std::optional<TrainStrategy> _pickedStrategy;
    bool _strategyChosen = false;
    std::function<QCoro::Task<void>()> _pendingStart;
    int _intradayGen = 0;
    GameNotices _notices;
    Subscription _bookWatch, _worldWatch;
    TaskSlot _afterFrame, _urlSlot, _retrySlot;
};

}  // namespace vl
