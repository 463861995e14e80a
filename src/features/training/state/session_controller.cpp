#include "features/training/state/session_controller.h"

#include "core/async/fire_and_forget.h"
#include "core/auth/auth_controller.h"
#include "core/auth/identity_world.h"
#include "core/network/api_exception.h"
#include "features/training/data/train_repository.h"
#include "features/training/model/strategy_execution.h"
#include "features/training/state/left_games.h"
#include "features/training/state/playback.h"
#include "features/training/state/train_providers.h"

#include <QScopeGuard>
#include <algorithm>
#include <utility>

namespace vl {

namespace {

const QString kGenericFailure = QStringLiteral("出错了，请稍后重试");
const QString kNoSeededStart = QStringLiteral("服务端暂不支持带仓开局，请稍后重试");
const QString kNoPatternStart = QStringLiteral("服务端暂不支持形态训练，请稍后重试");
const QString kSignInNotRenewed = QStringLiteral("登录没能续期 —— 这一步没有执行，盘面没变");
const QString kSignedOutPress = QStringLiteral("登录已失效 —— 这一步没有执行，重新登录后这一局接着走");

QSet<VlOverlay> overlaySet(const QList<VlOverlay>& list) { return QSet<VlOverlay>(list.cbegin(), list.cend()); }
QSet<VlSubIndicator> subSet(const QList<VlSubIndicator>& list) { return QSet<VlSubIndicator>(list.cbegin(), list.cend()); }

}  // namespace

SessionUiState SessionUiState::told(const LostAnswerNotice& notice) const {
    SessionUiState next = copyWith({.error = notice.text});
    next.outcomeAway = notice.away;
    next.outcomeUndone = notice.undone;
    next.outcomePlaysOn = notice.playsOn;
    return next;
}

SessionUiState SessionUiState::copyWith(const Change& change) const {
    SessionUiState next = *this;
    next.busy = change.busy.value_or(busy);
    if (change.clearError) {
        next.error.reset();
        next.errorNeedsLogin = false;
        next.errorIsNotFound = false;
        next.errorCanRetry = false;
        next.outcomeAway.reset();
        next.outcomeUndone.reset();
        next.outcomePlaysOn = false;
    } else {
        if (change.error) next.error = change.error;
        next.errorNeedsLogin = change.errorNeedsLogin.value_or(errorNeedsLogin);
        next.errorIsNotFound = change.errorIsNotFound.value_or(errorIsNotFound);
    }
    if (change.clearHint) {
        next.ruleHint.reset();
    } else if (change.ruleHint) {
        next.ruleHint = change.ruleHint;
    }
    return next;
}

VlChartPrefs chartPrefsOf(const IndicatorPrefs& prefs) {
    VlChartPrefs chart;
    chart.candleStyle = prefs.candleStyle;
    chart.mode = prefs.mode;
    chart.overlays = overlaySet(prefs.overlays);
    chart.params = prefs.params;
    chart.period = prefs.period;
    chart.priceAxis = prefs.priceAxis;
    chart.subs = subSet(prefs.subs);
    return chart;
}

VlPositionMarks sessionPositionMarks(const SessionView& view) {
    VlPositionMarks marks;
    if (view.qty != 0 && view.avgCost > 0) marks.cost = view.avgCost;
    marks.takeProfit = view.takeProfit;
    marks.stopLoss = view.stopLoss;
    marks.fills.reserve(view.fills.size());
    for (const TrainFill& fill : view.fills) {
        marks.fills.append(VlFillMark{fill.barIndex, fill.price, fill.isBuySide(), fill.forced, fill.markLabel()});
    }
    return marks;
}

const Provider<RememberSessionLesson> rememberSessionLessonProvider =
    Provider<RememberSessionLesson>::mustOverride(QStringLiteral("rememberSessionLessonProvider"));

int newGameScope() {
    static int last = 0;
    return ++last;
}

const ProviderFamilyOf<std::shared_ptr<VlChartController>, int> chartControllerProvider =
    ProviderFamilyOf<std::shared_ptr<VlChartController>, int>(QStringLiteral("chartControllerProvider"),
                                                              [](Ref& ref, const int&) {
                                                                  auto chart = std::make_shared<VlChartController>();
                                                                  chart->applyPrefs(chartPrefsOf(ref.read(indicatorPrefsProvider)));
                                                                  ref.onDispose([chart] { chart->dispose(); });
                                                                  return chart;
                                                              })
        .autoDispose();

const NotifierProviderFamily<SessionController, int> sessionControllerProvider =
    NotifierProviderFamily<SessionController, int>(QStringLiteral("sessionControllerProvider")).autoDispose();

// --- build and the action frame ----------------------------------------------------------------

SessionUiState SessionController::build(Ref& ref) {
    _repo = ref.watch(trainRepositoryProvider);
    _chart = ref.watch(chartControllerProvider(_scope));
    ref.listen(indicatorPrefsProvider, [this](const IndicatorPrefs&) {
        if (state().view) applyStrategyMarks();
    });
    // A game left while a press is being confirmed is followed on by the app, which says what became
    // of the press once it is known.
    LeftGames* leftGames = &ref.notifier(leftGamesProvider);
    const CancelToken leftGamesLife = leftGames->disposeToken();
    ref.onDispose([this, leftGames, leftGamesLife] {
        _pointerSub.reset();
        if (leftGamesLife->isCancelled()) return;
        if (_unconfirmed && confirming())
            leftGames->follow(_unconfirmed->before.sessionId, _unconfirmed->press, _unconfirmed->before, _confirmWaitMs);
        else if (_unconfirmedOpen && confirming())
            leftGames->followOpen(_unconfirmedOpen->press, _confirmWaitMs);
        else if (_inFlight)
            leftGames->follow(_inFlight->before.sessionId, _inFlight->press, _inFlight->before, kFirstConfirmWaitMs,
                              _inFlight->answer);
        else if (_inFlightOpen)
            leftGames->followOpen(*_inFlightOpen, kFirstConfirmWaitMs, _inFlightOpenAnswer);
    });
    ref.listen(strategyBookProvider, [this](const AsyncValue<StrategyBook>&) {
        if (!state().view) return;
        recomputeStrategyLevels();
        applyStrategyMarks();
    });
    ref.listen(identityStepProvider, [this](const IdentityStep& step) { followIdentity(step); });
    return SessionUiState{};
}

// What the game does on a change of who is signed in is what the identity table carries: after an
// expiry it waits, its press still being confirmed; the same account back finds it going on, the
// press confirmed now; anyone else does not get it.
void SessionController::followIdentity(const IdentityStep& step) {
    if (!step.carry().world) {
        dropConfirmation();
        return;
    }
    if (step.held()) {
        // The game on screen is the account's; one opened after this is the guest's own.
        if (!state().view || state().waitsForAccount) return;
        SessionUiState next = state();
        next.waitsForAccount = true;
        setState(std::move(next));
        return;
    }
    if (!state().waitsForAccount && !state().errorNeedsLogin) return;
    SessionUiState next = state().copyWith({.clearError = true});
    next.waitsForAccount = false;
    setState(std::move(next));
    confirm();
}

// A confirmation reads the server as whoever is signed in. Once that is another identity, or none,
// the press is not theirs to be told of: its confirmation stops, and with it the reads that would
// go on every half minute under the new sign-in.
void SessionController::dropConfirmation() {
    if (!confirming()) return;
    _confirmation.cancel();
    _unconfirmed.reset();
    _unconfirmedOpen.reset();
    SessionUiState next = state().copyWith({.error = QStringLiteral("登录变了，刚才那一步的结果不再确认")});
    next.confirming = false;
    setState(std::move(next));
}

// While the account's sign-in is gone its game waits: a press would go out as a guest, whom the
// server does not know this game for.
bool SessionController::refusedWhileHeld() {
    if (!state().waitsForAccount) return false;
    setState(state().copyWith({.error = kSignedOutPress, .errorNeedsLogin = true}));
    return true;
}

void SessionController::markBusy() {
    _retry = {};
    setState(state().copyWith({.busy = true, .clearError = true, .clearHint = true}));
}

QCoro::Task<void> SessionController::run(Action action) {
    if (state().busy) co_return;
    if (refusedWhileHeld()) co_return;
    markBusy();
    auto performed = perform(std::move(action));
    co_await std::move(performed);
}

// The controller may be disposed during any wait: the token says so, and then nothing is touched.
QCoro::Task<void> SessionController::perform(Action action) {
    const CancelToken life = disposeToken();
    std::optional<SessionView> view;
    try {
        auto task = action();
        view = co_await std::move(task);
    } catch (const SignInNotRenewedException&) {
        // The server turned the sign-in down: nothing was carried out, so the action may go again.
        if (life->isCancelled()) co_return;
        _retry = std::move(action);
        SessionUiState next = state().copyWith({.busy = false, .error = kSignInNotRenewed});
        next.errorCanRetry = true;
        setState(std::move(next));
        co_return;
    } catch (const LostAnswerNotice& notice) {
        if (life->isCancelled()) co_return;
        SessionUiState next = state().told(notice);
        next.busy = false;
        setState(std::move(next));
        co_return;
    } catch (const ApiException& failure) {
        if (life->isCancelled()) co_return;
        const std::optional<int> status = failure.statusCode();
        if (status == 422) {
            setState(state().copyWith({.busy = false, .ruleHint = failure.message()}));
        } else {
            setState(state().copyWith({.busy = false,
                                       .error = failure.message(),
                                       .errorIsNotFound = status == 404,
                                       .errorNeedsLogin = status == 401}));
        }
        co_return;
    } catch (...) {
        if (life->isCancelled()) co_return;
        setState(state().copyWith({.busy = false, .error = kGenericFailure}));
        co_return;
    }
    if (life->isCancelled() || !view) co_return;
    _confirmation.cancel();  // a session read or opened: what the server holds is known
    _unconfirmed.reset();
    _unconfirmedOpen.reset();
    SessionUiState next;
    next.view = *view;
    // A press sent before the expiry may land after it: its game still waits for its account.
    next.waitsForAccount = state().waitsForAccount && state().view && state().view->sessionId == view->sessionId;
    setState(std::move(next));
    refreshPointerIfStale(*view);
}

// --- actions -----------------------------------------------------------------------------------

QCoro::Task<void> SessionController::start(SessionStart request) {
    // Kept even when the start is dropped: a later "换一局" draws with the filters asked for last.
    _filters = request.filters;
    if (state().busy || confirming()) co_return;  // an earlier start may have opened the game already
    const OpenPress press = openPress(OpenPress::Kind::start, request);
    Action action = [this, request, press] { return doStart(request, press); };
    auto done = run(std::move(action));
    co_await std::move(done);
}

QCoro::Task<void> SessionController::resume(QString sessionId, std::optional<QString> lesson) {
    if (confirming()) co_return;
    Action action = [this, sessionId, lesson] { return doResume(sessionId, lesson); };
    auto done = run(std::move(action));
    co_await std::move(done);
}

QCoro::Task<void> SessionController::step(int bars) {
    if (!state().view || confirming()) co_return;
    const QString id = state().view->sessionId;
    Action action = [this, id, bars] {
        return landOrReread({.kind = SessionPress::Kind::step}, _repo->step(id, bars), ChartSync::bars);
    };
    auto done = run(std::move(action));
    co_await std::move(done);
}

QCoro::Task<void> SessionController::order(std::optional<double> pct, QString side, std::optional<int> qty,
                                           std::optional<QString> reason) {
    if (!state().view || confirming()) co_return;
    const QString id = state().view->sessionId;
    const FillSide fillSide = jr::enumFromWord(side, kFillSideWords, FillSide::other);
    Action action = [this, id, fillSide, qty, pct, reason] {
        return landOrReread({.kind = SessionPress::Kind::order, .side = fillSide},
                            _repo->order(id, fillSide, qty, pct, reason), ChartSync::bars);
    };
    auto done = run(std::move(action));
    co_await std::move(done);
}

QCoro::Task<void> SessionController::setBracket(std::optional<double> stopLoss, std::optional<double> takeProfit) {
    if (!state().view || confirming()) co_return;
    const QString id = state().view->sessionId;
    Action action = [this, id, stopLoss, takeProfit] {
        return landOrReread({.kind = SessionPress::Kind::bracket, .stopLoss = stopLoss, .takeProfit = takeProfit},
                            _repo->setBracket(id, stopLoss, takeProfit), ChartSync::marks);
    };
    auto done = run(std::move(action));
    co_await std::move(done);
}

QCoro::Task<void> SessionController::finish() {
    if (!state().view || confirming()) co_return;
    const QString id = state().view->sessionId;
    Action action = [this, id] {
        return landOrReread({.kind = SessionPress::Kind::finish}, _repo->finish(id), ChartSync::reopened);
    };
    auto done = run(std::move(action));
    co_await std::move(done);
}

QCoro::Task<void> SessionController::replay(QString sessionId) {
    if (confirming()) co_return;
    const OpenPress press{.kind = OpenPress::Kind::replay, .replayOf = sessionId, .left = state().view};
    Action action = [this, press] { return openOrReread(press, std::nullopt); };
    auto done = run(std::move(action));
    co_await std::move(done);
}

QCoro::Task<void> SessionController::newGame(QString mode) {
    if (state().busy || confirming()) co_return;
    const CancelToken life = disposeToken();
    markBusy();
    stopPlayback();
    auto settle = settleIfPlayed();
    const std::optional<SessionView> settled = co_await std::move(settle);
    if (life->isCancelled()) co_return;
    SessionStart request{.mode = mode,
                         .resumeActive = false,
                         .filters = _filters,
                         .goal = _goal,
                         .lesson = _lesson,
                         .pattern = _pattern,
                         .strategyId = _strategyId,
                         .redraw = true};
    OpenPress press = openPress(OpenPress::Kind::newGame, request);
    press.settled = settled;
    Action action = [this, request, press] { return doStart(request, press); };
    auto performed = perform(std::move(action));
    co_await std::move(performed);
}

void SessionController::setNoHint(bool value) {
    if (value == _noHint) return;
    _noHint = value;
    if (state().view) applyStrategyMarks();
}

void SessionController::clearHint() { setState(state().copyWith({.clearHint = true})); }

void SessionController::retry() {
    if (!_retry || state().busy || confirming()) return;
    fireAndForget(run(std::exchange(_retry, {})), QStringLiteral("重试"));
}

void SessionController::confirm() {
    if (!confirming() || !(state().view || _unconfirmedOpen)) return;
    fireAndForget(confirmHeld(state().view ? state().view->sessionId : QString(), 0), QStringLiteral("确认盘面"));
}

// --- server calls ------------------------------------------------------------------------------

QCoro::Task<std::optional<SessionView>> SessionController::doStart(SessionStart request, OpenPress press) {
    return openOrReread(std::move(press), std::move(request));
}

OpenPress SessionController::openPress(OpenPress::Kind kind, const SessionStart& request) const {
    return {.kind = kind,
            .mode = request.mode,
            .daily = request.daily,
            .resumeActive = request.resumeActive,
            .pattern = request.daily ? std::nullopt : request.pattern,
            .strategyId = request.daily ? std::nullopt : request.strategyId,
            .left = state().view};
}

QCoro::Task<SessionView> SessionController::createFor(SessionStart request) {
    const CancelToken life = disposeToken();
    // A start made while a sign-in or sign-out is under way would open the session for the identity
    // that is going away: it waits for that first.
    QCoro::Task<void> signedIn = ref().notifier(authControllerProvider).settled();
    co_await std::move(signedIn);
    if (life->isCancelled()) throw ApiException(kGenericFailure);  // nobody waits for it any more
    std::shared_ptr<TrainRepository> repo = _repo;
    auto call = [&]() -> QCoro::Task<SessionView> {
        if (request.daily) return repo->createDailySession(request.mode);
        if (request.redraw) {
            if (request.strategyId) {
                return repo->createStrategyRedrawSession(request.filters, request.goal, request.mode, request.pattern,
                                                         *request.strategyId);
            }
            return repo->createRedrawSession(request.filters, request.goal, request.mode, request.pattern);
        }
        if (request.strategyId) {
            return repo->createStrategySession(request.mode, request.resumeActive, *request.strategyId,
                                               request.parkActive, request.filters, request.pattern, request.goal);
        }
        return repo->createSession(request.mode, request.resumeActive, request.parkActive, request.filters,
                                   request.pattern, request.goal);
    };
    auto task = call();
    co_return co_await std::move(task);
}

// A press that opens a session may have been carried out although it failed: a second press would
// open a second game. Unless the server itself refused, what it now holds is read (its newest
// unfinished game, and the game left) and shown, saying whether the game was opened; when that read
// fails too, it is confirmed like a lost in-game answer.
QCoro::Task<std::optional<SessionView>> SessionController::openOrReread(OpenPress press, std::optional<SessionStart> request) {
    const CancelToken life = disposeToken();
    // Pressed again after a press whose answer was lost and that was read as not opened: that press
    // may have opened its game since, so what the server holds is read before anything is sent.
    if (const std::optional<OpenPress> earlier = std::exchange(_lostOpen, std::nullopt)) {
        auto rereadEarlier = readOpenHeld(_repo, *earlier);
        const std::optional<OpenHeld> held = co_await std::move(rereadEarlier);
        if (life->isCancelled()) co_return std::nullopt;
        if (held && held->opened && openedBy(*earlier, *held->opened) && ofPressedKind(press, *held->opened)) {
            auto shown = showOpenHeld(*held, request);
            co_await std::move(shown);
            if (life->isCancelled()) co_return std::nullopt;
            throw lostOpenNotice(QStringLiteral("没有再开一局"), *earlier, *held);
        }
    }
    // What the server held before: a game found there after a lost answer was not opened by it.
    auto readBefore = readHeldPointer(_repo);
    press.heldBefore = co_await std::move(readBefore);
    if (life->isCancelled()) co_return std::nullopt;
    std::optional<SessionView> answer;
    std::exception_ptr failure;
    const auto answered = std::make_shared<PressAnswer>();
    const auto unanswered = qScopeGuard([answered] { answered->fulfil(std::nullopt); });
    _inFlightOpen = press;
    _inFlightOpenAnswer = answered;
    try {
        auto call = request ? createFor(*request) : _repo->replay(*press.replayOf);
        answer = co_await std::move(call);
        answered->fulfil(answer);
    } catch (const StaleSessionException&) {
        if (!life->isCancelled()) _inFlightOpen.reset();
        throw;  // the game belongs to an identity that has gone
    } catch (...) {
        if (life->isCancelled()) throw;
        if (!answerMayBeLost(std::current_exception())) {
            _inFlightOpen.reset();
            showLeftIfSettled(press);
            throw;
        }
        failure = std::current_exception();  // followed on, if left, while what the server holds is read
    }
    answered->fulfil(std::nullopt);  // the press failed: what the server holds says the rest
    if (life->isCancelled()) co_return std::nullopt;
    if (answer) _inFlightOpen.reset();
    if (answer) {
        if (request && request->filters && request->filters->hold && !answer->seededEntry) throw ApiException(kNoSeededStart);
        if (request && request->pattern && answer->pattern != request->pattern) throw ApiException(kNoPatternStart);
        auto adopted = adoptOpened(*answer, request);
        co_await std::move(adopted);
        if (life->isCancelled()) co_return std::nullopt;
        co_return answer;
    }
    std::shared_ptr<TrainRepository> repo = _repo;
    auto reread = readOpenHeld(repo, press);
    const std::optional<OpenHeld> held = co_await std::move(reread);
    if (life->isCancelled()) co_return std::nullopt;
    _inFlightOpen.reset();
    const QString cause = lostAnswerCause(failure);
    if (held) {
        if (!held->opened) _lostOpen = press;
        auto shown = showOpenHeld(*held, request);
        co_await std::move(shown);
        if (life->isCancelled()) co_return std::nullopt;
        throw lostOpenNotice(cause, press, *held);
    }
    showLeftIfSettled(press);
    _unconfirmedOpen = UnconfirmedOpen{press, request, cause};
    SessionUiState next = state();
    next.confirming = true;
    setState(std::move(next));
    fireAndForget(confirmHeld(state().view ? state().view->sessionId : QString(), kFirstConfirmWaitMs),
                  QStringLiteral("确认开局"));
    throw ApiException(lostOpenPending(cause, press));
}

QCoro::Task<void> SessionController::adoptOpened(SessionView view, std::optional<SessionStart> request) {
    const CancelToken life = disposeToken();
    if (request) {
        _pattern = request->pattern ? request->pattern : view.pattern;
        _goal = request->goal ? request->goal : view.goal;
        _lesson = request->lesson;
        RememberSessionLesson remember = ref().read(rememberSessionLessonProvider);
        auto remembered = remember(view.sessionId, request->lesson);
        co_await std::move(remembered);
        if (life->isCancelled()) co_return;
        _strategyId = request->strategyId ? request->strategyId
                                          : (view.strategy ? std::optional<QString>(view.strategy->id) : std::nullopt);
    }
    bumpRevision();
    resetChart(view);
}

QCoro::Task<void> SessionController::showOpenHeld(OpenHeld held, std::optional<SessionStart> request) {
    const CancelToken life = disposeToken();
    if (held.opened) {
        auto adopted = adoptOpened(*held.opened, request);
        co_await std::move(adopted);
        if (life->isCancelled()) co_return;
        _confirmation.cancel();
        _unconfirmed.reset();
        _unconfirmedOpen.reset();
        SessionUiState next = state();
        next.view = held.opened;
        next.confirming = false;
        setState(std::move(next));
        refreshPointerIfStale(*held.opened);
        co_return;
    }
    if (held.left && state().view && state().view->sessionId == held.left->sessionId) {
        showHeld(*held.left);
        co_return;
    }
    SessionUiState next = state();
    next.confirming = false;
    setState(std::move(next));
}

// A new game settles the played game before it opens the next one: when the next one is not opened,
// the game shown is the settled one.
void SessionController::showLeftIfSettled(const OpenPress& press) {
    const std::optional<SessionView>& shown = state().view;
    if (press.settled && shown && shown->sessionId == press.settled->sessionId && !shown->isFinished()) showHeld(*press.settled);
}

QCoro::Task<std::optional<SessionView>> SessionController::doResume(QString sessionId, std::optional<QString> lesson) {
    const CancelToken life = disposeToken();
    std::shared_ptr<TrainRepository> repo = _repo;
    auto call = repo->getSession(sessionId);
    SessionView view = co_await std::move(call);
    if (life->isCancelled()) co_return std::nullopt;
    _pattern = view.pattern;
    _goal = view.goal;
    _strategyId = view.strategy ? std::optional<QString>(view.strategy->id) : std::nullopt;
    _lesson = lesson;
    RememberSessionLesson remember = ref().read(rememberSessionLessonProvider);
    auto remembered = remember(sessionId, lesson);
    co_await std::move(remembered);
    if (life->isCancelled()) co_return std::nullopt;
    resetChart(view);
    co_return view;
}

// Awaits one server call and brings the chart in step with its answer.
QCoro::Task<std::optional<SessionView>> SessionController::land(QCoro::Task<SessionView> call, ChartSync sync,
                                                                std::shared_ptr<PressAnswer> answer) {
    const CancelToken life = disposeToken();
    SessionView view = co_await std::move(call);
    if (answer) answer->fulfil(view);
    if (life->isCancelled()) co_return std::nullopt;
    switch (sync) {
    case ChartSync::bars: syncChart(view); break;
    case ChartSync::marks: syncMarks(view); break;
    case ChartSync::reopened:
        bumpRevision();
        resetChart(view);
        break;
    }
    co_return view;
}

// A call that changes the session may have been carried out although it failed: no answer came, a
// gateway or the server failed, or the answer did not read. A retry could then buy twice. Unless the
// server itself refused, the session is read again, while still busy, and the page shows what the
// server holds and says whether the press was carried out. When that read fails too, the session is
// being confirmed: it is read again until it lands, and no action is taken on the figures shown
// meanwhile.
QCoro::Task<std::optional<SessionView>> SessionController::landOrReread(SessionPress press, QCoro::Task<SessionView> call,
                                                                        ChartSync sync) {
    const CancelToken life = disposeToken();
    const SessionView before = *state().view;
    const QString sessionId = before.sessionId;
    const auto answered = std::make_shared<PressAnswer>();
    const auto unanswered = qScopeGuard([answered] { answered->fulfil(std::nullopt); });
    _inFlight = Unconfirmed{press, before, {}, answered};
    std::optional<SessionView> landed;
    std::exception_ptr failure;
    try {
        auto landing = land(std::move(call), sync, answered);
        landed = co_await std::move(landing);
    } catch (const StaleSessionException&) {
        if (!life->isCancelled()) _inFlight.reset();
        throw;  // the session belongs to an identity that has gone
    } catch (const ApiException& refusal) {
        if (life->isCancelled()) throw;
        if (refusal.refused()) {
            _inFlight.reset();
            throw;
        }
        failure = std::current_exception();
    } catch (const JsonReadError&) {
        if (life->isCancelled()) throw;
        failure = std::current_exception();
    } catch (...) {
        if (!life->isCancelled()) _inFlight.reset();
        throw;
    }
    answered->fulfil(std::nullopt);  // the press failed: what the server holds says the rest
    if (life->isCancelled()) co_return std::nullopt;
    if (!failure) {
        _inFlight.reset();
        co_return landed;
    }
    std::shared_ptr<TrainRepository> repo = _repo;
    auto reread = readHeldSession(repo, sessionId);
    const std::optional<SessionView> held = co_await std::move(reread);
    if (life->isCancelled()) co_return std::nullopt;
    _inFlight.reset();
    const QString cause = lostAnswerCause(failure);
    if (held) {
        showHeld(*held);
        throw lostAnswerNotice(cause, press, before, *held);
    }
    _unconfirmed = Unconfirmed{press, before, cause};
    SessionUiState next = state();
    next.confirming = true;
    setState(std::move(next));
    fireAndForget(confirmHeld(sessionId, kFirstConfirmWaitMs), QStringLiteral("确认盘面"));
    throw ApiException(lostAnswerPending(cause));
}

void SessionController::showHeld(const SessionView& held, std::optional<LostAnswerNotice> note) {
    const bool finishedNow = held.isFinished() && !(state().view && state().view->isFinished());
    if (finishedNow) {
        bumpRevision();
        resetChart(held);
    } else {
        syncChart(held);
    }
    SessionUiState next = note ? state().told(*note) : state();
    next.view = held;
    next.confirming = false;
    setState(std::move(next));
}

QCoro::Task<void> SessionController::confirmHeld(QString sessionId, int waitMs) {
    const CancelToken task = _confirmation.start();  // a read asked for by hand replaces the wait
    const CancelToken life = disposeToken();
    for (int wait = waitMs;; wait = nextConfirmWait(wait)) {
        _confirmWaitMs = wait;
        const bool cancelled = co_await Scheduler::current().delay(wait, task);
        if (cancelled || life->isCancelled()) co_return;
        // Read as a guest, the account's game is not found: the read waits for the sign-in.
        if (state().waitsForAccount) continue;
        auto attempt = _unconfirmedOpen ? confirmOpen(task) : confirmPress(sessionId, task);
        const bool done = co_await std::move(attempt);
        if (done || task->isCancelled() || life->isCancelled() || !confirming()) co_return;
    }
}

QCoro::Task<bool> SessionController::confirmPress(QString sessionId, CancelToken task) {
    const CancelToken life = disposeToken();
    auto read = readHeldSession(_repo, sessionId);
    const std::optional<SessionView> held = co_await std::move(read);
    if (task->isCancelled() || life->isCancelled() || !confirming()) co_return true;
    // A session being opened meanwhile brings its own figures.
    if (!held || state().busy || !state().view || state().view->sessionId != sessionId) co_return false;
    std::optional<LostAnswerNotice> note;
    if (_unconfirmed) note = lostAnswerNotice(_unconfirmed->cause, _unconfirmed->press, _unconfirmed->before, *held);
    _unconfirmed.reset();
    showHeld(*held, note);
    co_return true;
}

QCoro::Task<bool> SessionController::confirmOpen(CancelToken task) {
    const CancelToken life = disposeToken();
    const UnconfirmedOpen open = *_unconfirmedOpen;
    auto read = readOpenHeld(_repo, open.press);
    const std::optional<OpenHeld> held = co_await std::move(read);
    if (task->isCancelled() || life->isCancelled() || !confirming()) co_return true;
    if (!held || state().busy) co_return false;
    _unconfirmedOpen.reset();
    auto shown = showOpenHeld(*held, open.request);
    co_await std::move(shown);
    if (life->isCancelled()) co_return true;
    const LostAnswerNotice notice = lostOpenNotice(open.cause, open.press, *held);
    SessionUiState next = state().told(notice);
    next.confirming = false;
    setState(std::move(next));
    co_return true;
}

QCoro::Task<std::optional<SessionView>> SessionController::settleIfPlayed() {
    const std::optional<SessionView>& view = state().view;
    if (!view || view->isFinished() || view->playedBars <= 0) co_return std::nullopt;
    std::shared_ptr<TrainRepository> repo = _repo;
    const QString id = view->sessionId;
    try {
        auto call = repo->finish(id);
        co_return co_await std::move(call);
    } catch (...) {
        // a session that cannot be settled does not stand in the way of the next one
    }
    co_return std::nullopt;
}

// --- keeping the chart in step -----------------------------------------------------------------

void SessionController::stopPlayback() {
    if (ref().exists(playbackProvider(_scope))) ref().notifier(playbackProvider(_scope)).stop();
}

void SessionController::bumpRevision() { ref().notifier(sessionsRevisionProvider).bump(); }

void SessionController::resetChart(const SessionView& view) {
    ref().notifier(reasonPickProvider).clear();
    stopPlayback();
    _chart->setExtraMetric(view.extraMetric);
    _chart->setPeriods(view.periods());
    _chart->setWarmup(view.warmup);
    _chart->reset(view.bars);
    _chart->setMinuteDays(view.minuteDays.value_or(QList<bool>{}));
    syncMarks(view);
    syncStrategyLevels(view);
}

void SessionController::syncChart(const SessionView& view) {
    syncMarks(view);
    const int shown = _chart->revealedCount();
    const int total = int(view.bars.size());
    if (shown > total) _chart->reset(view.bars);
    else _chart->follow(view.bars, view.barsLineage);
    // A server may flag only the bars it has shown: the newly revealed days get their flags too.
    if (view.minuteDays) _chart->setMinuteDays(*view.minuteDays);
}

void SessionController::syncMarks(const SessionView& view) { _chart->setPositionMarks(sessionPositionMarks(view)); }

void SessionController::syncStrategyLevels(const SessionView& view) {
    _levelSource = view;
    recomputeStrategyLevels();
    applyStrategyMarks();
}

void SessionController::recomputeStrategyLevels() {
    _levelMarks.clear();
    if (!_levelSource) return;
    const AsyncValue<StrategyBook> book = ref().read(strategyBookProvider);
    for (const StrategyLevel& level : sessionStrategyLevels(*_levelSource, book.valueOrNull())) {
        _levelMarks.append(VlStrategyMark{level.price, level.label});
    }
}

bool SessionController::strategyMarksOn() const {
    if (_noHint) return false;
    try {
        return ref().read(indicatorPrefsProvider).showStrategyLevels;
    } catch (...) {
        return true;
    }
}

void SessionController::applyStrategyMarks() { _chart->setStrategyMarks(strategyMarksOn() ? _levelMarks : QList<VlStrategyMark>{}); }

void SessionController::refreshPointerIfStale(const SessionView& view) {
    if (!ref().exists(activePointerProvider)) return;
    const AsyncValue<std::optional<ActivePointer>> pointer = ref().read(activePointerProvider);
    if (!pointer.hasValue() && pointer.isLoading()) return;
    const std::optional<ActivePointer>* held = pointer.valueOrNull();
    if (held && *held && (*held)->sessionId == view.sessionId) return;
    ProviderContainer& container = ref().container();
    if (!_pointerSub) _pointerSub.emplace(container.listen(activePointerProvider, [](const auto&) {}));
    container.invalidate(activePointerProvider);
}

}  // namespace vl
