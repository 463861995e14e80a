#pragma once
// The one training session the training page plays and the review views replay or restart. Every
// server action runs through one frame: one at a time (a call while another runs is dropped, so
// autoplay ticks and keys may fire freely), the chart brought in step before the new state is
// published, and every failure turned into fields of the state.

#include "core/state/providers.h"
#include "features/training/model/session_view.h"
#include "features/training/model/train_filters.h"
#include "features/training/state/lost_answer.h"
#include "features/training/state/indicator_prefs.h"
#include "kline/chart/chart_controller.h"
#include "kline/model/chart_marks.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vl {

class TrainRepository;
struct IdentityStep;

struct SessionUiState {
    std::optional<SessionView> view;
    bool busy = false;
    std::optional<QString> error;
    bool errorNeedsLogin = false;
    bool errorIsNotFound = false;
    // The failed action was not carried out and may be sent again as it was (retry()).
    bool errorCanRetry = false;
    // Set when the error says what became of a press whose answer was lost (it stays until
    // dismissed): the same words for a trainee who is no longer on the game's page.
    std::optional<QString> outcomeAway;
    // With it, the press the error says was not carried out.
    std::optional<SessionPress> outcomeUndone;
    // With it: the words send the trainee on playing the game, untrue once it is settled or at its end.
    bool outcomePlaysOn = false;
    std::optional<QString> ruleHint;  // the message of an action the rules refused
    // An action may have been carried out, but the session could not be read since: the view may
    // be out of date, so no action is taken until a read lands the server's figures.
    bool confirming = false;
    // The sign-in the game was played under expired: the game waits for its account, its presses
    // refused and a confirmation held back, until the same account signs in again.
    bool waitsForAccount = false;

    struct Change {
        std::optional<bool> busy = std::nullopt;
        bool clearError = false;
        bool clearHint = false;
        std::optional<QString> error = std::nullopt;
        std::optional<bool> errorIsNotFound = std::nullopt;
        std::optional<bool> errorNeedsLogin = std::nullopt;
        std::optional<QString> ruleHint = std::nullopt;
    };
    // The view is always kept; clearError and clearHint win over the values given with them.
    SessionUiState copyWith(const Change& change) const;
    // The error says what became of a press whose answer was lost.
    SessionUiState told(const LostAnswerNotice& notice) const;
};

struct SessionStart {
    QString mode = {};
    bool resumeActive = false;
    std::optional<TrainFilters> filters = std::nullopt;
    std::optional<QString> goal = std::nullopt;
    std::optional<QString> lesson = std::nullopt;
    std::optional<QString> pattern = std::nullopt;
    std::optional<QString> strategyId = std::nullopt;
    bool daily = false;
    bool parkActive = false;
    bool redraw = false;
};

// Remembers which lesson opened a session (filled by the application from the learning feature).
using RememberSessionLesson = std::function<QCoro::Task<void>(QString sessionId, std::optional<QString> lesson)>;
extern const Provider<RememberSessionLesson> rememberSessionLessonProvider;

class SessionController : public Notifier<SessionUiState> {
public:
    explicit SessionController(int gameScope) : _scope(gameScope) {}
    SessionUiState build(Ref& ref) override;

    QCoro::Task<void> start(SessionStart request);
    QCoro::Task<void> resume(QString sessionId, std::optional<QString> lesson = std::nullopt);
    QCoro::Task<void> step(int bars = 1);
    // side: "buy", "sell", "short" or "cover"; pct: a share of the buyable or closable amount.
    QCoro::Task<void> order(std::optional<double> pct, QString side, std::optional<int> qty = std::nullopt,
                            std::optional<QString> reason = std::nullopt);
    // A level left out is removed.
    QCoro::Task<void> setBracket(std::optional<double> stopLoss, std::optional<double> takeProfit = std::nullopt);
    QCoro::Task<void> finish();
    QCoro::Task<void> replay(QString sessionId);
    // Settles the played session, then draws a new one with the same filters, pattern, goal and
    // strategy; busy throughout.
    QCoro::Task<void> newGame(QString mode);
    void setNoHint(bool value);
    void clearHint();
    // While confirming: reads the session now instead of after the wait under way.
    void confirm();
    // Sends again the action that failed without being carried out (errorCanRetry).
    void retry();

private:
    using Action = std::function<QCoro::Task<std::optional<SessionView>>()>;

    QCoro::Task<void> run(Action action);
    QCoro::Task<void> perform(Action action);
    void markBusy();

    QCoro::Task<std::optional<SessionView>> doStart(SessionStart request, OpenPress press);
    // The creation call a start makes, once a sign-in under way has settled.
    QCoro::Task<SessionView> createFor(SessionStart request);
    // Opens a session (a start when `request` is given, else a replay of press.replayOf). When the
    // call fails without a refusal from the server, what the server now holds is read and shown.
    QCoro::Task<std::optional<SessionView>> openOrReread(OpenPress press, std::optional<SessionStart> request);
    // Takes an opened session as the controller's own: a start's pattern, goal, lesson and strategy,
    // the revision, the chart.
    QCoro::Task<void> adoptOpened(SessionView view, std::optional<SessionStart> request);
    // Shows what the server holds after an open press whose answer was lost.
    QCoro::Task<void> showOpenHeld(OpenHeld held, std::optional<SessionStart> request);
    void showLeftIfSettled(const OpenPress& press);
    OpenPress openPress(OpenPress::Kind kind, const SessionStart& request) const;
    QCoro::Task<std::optional<SessionView>> doResume(QString sessionId, std::optional<QString> lesson);
    // What an answer changes on the chart: new bars, the marks only, or a session (re)opened.
    enum class ChartSync { bars, marks, reopened };
    // `answer` is told the session the call brought, also when the controller has gone meanwhile.
    QCoro::Task<std::optional<SessionView>> land(QCoro::Task<SessionView> call, ChartSync sync,
                                                 std::shared_ptr<PressAnswer> answer = {});
    // As land(); when the call fails without a refusal from the server, the session is read again
    // and shown.
    QCoro::Task<std::optional<SessionView>> landOrReread(SessionPress press, QCoro::Task<SessionView> call,
                                                         ChartSync sync);
    // Shows the session as read; `note` says what became of the press whose answer was lost.
    void showHeld(const SessionView& held, std::optional<LostAnswerNotice> note = std::nullopt);
    // Reads the session after `waitMs`, and again after longer and longer waits, until it lands.
    QCoro::Task<void> confirmHeld(QString sessionId, int waitMs);
    // One read of the confirmation; true once it has landed or is no longer wanted.
    QCoro::Task<bool> confirmPress(QString sessionId, CancelToken task);
    QCoro::Task<bool> confirmOpen(CancelToken task);
    // Stops a confirmation once the one who pressed is no longer signed in.
    void followIdentity(const IdentityStep& step);
    void dropConfirmation();
    bool refusedWhileHeld();
    bool confirming() const { return state().confirming; }
    // The settled session when the played one was settled.
    QCoro::Task<std::optional<SessionView>> settleIfPlayed();

    void stopPlayback();
    void bumpRevision();
    void resetChart(const SessionView& view);
    void syncChart(const SessionView& view);
    void syncMarks(const SessionView& view);
    void syncStrategyLevels(const SessionView& view);
    void recomputeStrategyLevels();
    bool strategyMarksOn() const;
    void applyStrategyMarks();
    void refreshPointerIfStale(const SessionView& view);

    const int _scope;
    std::shared_ptr<TrainRepository> _repo;
    std::shared_ptr<VlChartController> _chart;
    std::optional<TrainFilters> _filters;
    std::optional<QString> _pattern;
    std::optional<QString> _goal;
    std::optional<QString> _strategyId;
    std::optional<QString> _lesson;
    QList<VlStrategyMark> _levelMarks;
    std::optional<SessionView> _levelSource;
    bool _noHint = false;
    std::optional<Subscription> _pointerSub;
    TaskSlot _confirmation;
    // The press whose outcome is being confirmed, with the view before it.
    struct Unconfirmed {
        SessionPress press;
        SessionView before;
        QString cause;
        std::shared_ptr<PressAnswer> answer = {};  // while the press is out
    };
    std::optional<Unconfirmed> _unconfirmed;
    // The press whose answer is awaited, followed on when the game is left before it comes.
    std::optional<Unconfirmed> _inFlight;
    // The open press whose outcome is being confirmed.
    struct UnconfirmedOpen {
        OpenPress press;
        std::optional<SessionStart> request;
        QString cause;
    };
    std::optional<UnconfirmedOpen> _unconfirmedOpen;
    std::optional<OpenPress> _inFlightOpen;  // an open press whose answer is awaited
    std::shared_ptr<PressAnswer> _inFlightOpenAnswer;  // and that answer
    std::optional<OpenPress> _lostOpen;  // the last open press whose answer was lost and read as not opened
    int _confirmWaitMs = kFirstConfirmWaitMs;  // the confirmation's wait under way
    Action _retry;
};

// A game scope keeps one game apart from another: each training page takes a scope of its own, so
// a page pushed over a game (the daily question) plays its own session on its own chart and "back"
// finds the covered game as it was. The session, its chart and its autoplay are keyed by the scope
// and disposed with the last listener (the page).
int newGameScope();

// The session's chart controller, set up with the stored chart preferences when made.
extern const ProviderFamilyOf<std::shared_ptr<VlChartController>, int> chartControllerProvider;
extern const NotifierProviderFamily<SessionController, int> sessionControllerProvider;

// The chart settings of the preferences, as the chart controller takes them.
VlChartPrefs chartPrefsOf(const IndicatorPrefs& prefs);

// The position, bracket and fill marks of a session view.
VlPositionMarks sessionPositionMarks(const SessionView& view);

}  // namespace vl
