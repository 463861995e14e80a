#include "features/training/ui/training_page.h"

#include "core/async/fire_and_forget.h"
#include "core/auth/identity_world.h"
#include "core/auth/auth_controller.h"
#include "core/network/api_exception.h"
#include "core/router/router_provider.h"
#include "core/storage/prefs_store.h"
#include "core/storage/storage_providers.h"
#include "design/controls/vl_button.h"
#include "design/controls/vl_focus_keeper.h"
#include "design/feedback/vl_snackbar.h"
#include "design/feedback/vl_spinner.h"
#include "design/layout/vl_layout.h"
#include "design/layout/vl_wrap.h"
#include "design/sheets/vl_sheet.h"
#include "design/theme/vl_icons.h"
#include "features/training/data/train_repository.h"
#include "features/training/model/how_to_play_seen.h"
#include "features/training/state/indicator_prefs.h"
#include "features/training/state/train_providers.h"
#include "features/training/ui/game/game_body.h"
#include "features/training/ui/game/game_commands.h"
#include "features/training/ui/game/order_panel.h"
#include "features/training/ui/game/training_header.h"
#include "features/training/ui/game/training_keys.h"
#include "features/training/ui/game/training_prep.h"
#include "features/training/ui/game/training_widgets.h"
#include "features/training/ui/intraday_panel.h"
#include "features/training/ui/left_game_notice.h"
#include "features/training/ui/views/reveal_sheet.h"
#include "features/training/ui/views/review_body.h"
#include "kline/chart/chart_controller.h"

#include <QGuiApplication>
#include <QVBoxLayout>

namespace vl {

namespace {

// A finished game's replay or another game that failed, clear of the buttons the trainee presses
// again.
void toastFinishedFailure(QWidget* page, const QString& text, QWidget* buttons, QWidget* room) {
    VlSnackBar bar;
    bar.message = text;
    bar.durationMs = trStyle().snackMs;
    bar.key = QStringLiteral("training-snack");
    if (buttons) bar.clearOf = {buttons};
    bar.over = room;
    VlSnackbarHost::of(page)->show(bar);
}

std::pair<int, QString> sessionKey(const SessionView& view) { return {view.redraws.value_or(0), view.sessionId}; }

// Keeps a widget laid over the whole of its parent while the parent is resized.
class CoverParent : public QObject {
public:
    explicit CoverParent(QWidget* cover) : QObject(cover), _cover(cover) {
        cover->parentWidget()->installEventFilter(this);
        cover->setGeometry(cover->parentWidget()->rect());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == _cover->parentWidget() && event->type() == QEvent::Resize) _cover->setGeometry(_cover->parentWidget()->rect());
        return false;
    }

private:
    QWidget* _cover;
};


}  // namespace

bool howToPlaySeen() {
    try {
        const std::shared_ptr<PrefsStore> prefs = appContainer().read(prefsProvider);
        return howToPlaySeen(*prefs);
    } catch (...) {
        return true;
    }
}

void markHowToPlaySeen() {
    try {
        const std::shared_ptr<PrefsStore> prefs = appContainer().read(prefsProvider);
        fireAndForget(prefs->setBool(kHowToPlaySeen, true), QStringLiteral("记下玩法已读"));
    } catch (...) {
    }
}

TrainingPage::TrainingPage(const TrainingArgs& args, QWidget* parent)
    : QWidget(parent), _args(args), _host(appContainer().read(gameHandOverProvider)->take()) {
    setObjectName(QStringLiteral("training-route"));
    // A game opened for this page elsewhere (the review's replay or new game) is this page's game.
    const bool handedOver = _host != nullptr;
    if (!handedOver) _host = appContainer().read(gameHostFactoryProvider)();
    _noHint = args.noHint;
    _commands = std::make_unique<GameCommands>(appContainer(), *_host, [this] {
        const SessionUiState& s = _host->state();
        return GameMoment{s.view ? &*s.view : nullptr, s.busy || s.confirming};
    });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _header = new TrainingHeader;
    column->addWidget(_header);
    _body = new QVBoxLayout;
    column->addLayout(_body, 1);

    _host->setListener([this](const std::optional<SessionUiState>& previous, const SessionUiState& next) { onSession(previous, next); });
    _host->setPlaybackListener([this] {
        if (_game) _game->refresh();
    });
    VlFocusKeeper::install(this)->setFirstControl([this] { return firstControl(); });
    // A strategy chosen on the prep screen belongs to the identity's world: when that world starts
    // over (another account, a sign-out) the page starts from the route's strategy again, even when
    // the page itself stays at its address.
    _worldWatch = appContainer().listen(identityWorldProvider, [this](const int&) { forgetStrategyChoice(); });
    // Another application in front, or this one hidden or suspended: the game must not run on unseen.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) _host->stopPlay();
    });
    render();
    // After the first frame: the blind-practice choice first, so it reaches the controller before
    // the first session view can arrive.
    _afterFrame.startAfter(0, [this, handedOver] {
        _host->setNoHint(_noHint);
        if (handedOver) onSession(std::nullopt, _host->state());
        else startCurrentMode();
    });
}

TrainingPage::~TrainingPage() {
    _host->setListener({});
    _host->setPlaybackListener({});
    _host->stopPlay();
    // The views hold the host's chart: they go before the host does.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

void TrainingPage::hideEvent(QHideEvent* event) {
    // A page pushed over the game, or the window going away, stops autoplay.
    _host->stopPlay();
    // Another page takes the screen: what was said about this game does not follow the trainee there.
    if (!event->spontaneous()) _notices.gone(this);
    QWidget::hideEvent(event);
}

void TrainingPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Over another game's page, what was said about a game left would read as about this one.
    if (!std::exchange(_shownOnce, true)) VlSnackbarHost::of(this)->dismiss(kLeftGameNoticeKey);
    if (window() != _watchedWindow) {
        if (_watchedWindow) _watchedWindow->removeEventFilter(this);
        _watchedWindow = window();
        _watchedWindow->installEventFilter(this);
    }
    // What changes of the session while covered would have shown is shown now.
    render();
    const SessionUiState& s = _host->state();
    if (s.view) writeSessionUrl(s.view->sessionId);
    if (std::exchange(_revealOnShow, false) && s.view && s.view->sessionId == _revealedId) openReveal(*s.view);
}

// Any sheet or dialog opening over the window (settle early, bracket, chart settings, glossary,
// key list, pattern facts, the reveal) stops autoplay first: the game must not run on unseen.
bool TrainingPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _watchedWindow && event->type() == QEvent::ChildPolished &&
        qobject_cast<VlSheetRoute*>(static_cast<QChildEvent*>(event)->child()))
        _host->stopPlay();
    return QWidget::eventFilter(watched, event);
}

// Where the focus comes back to when the focused part of the page goes: the advance button of a
// running game, else the first control Tab reaches in the page's view (never the header, where
// Space would leave the game); none while the game is still loading.
QWidget* TrainingPage::firstControl() const {
    for (QWidget* w : findChildren<QWidget*>(QStringLiteral("btn-next-bar")))
        if (VlFocusKeeper::reachedByTab(w)) return w;
    return _content ? VlFocusKeeper::firstTabStop(_content) : nullptr;
}

// --- starting --------------------------------------------------------------------------------------

void TrainingPage::startCurrentMode() {
    applyEntryChartParams();
    if (_args.needsPrep) {
        if (!_prep) {
            _prep = true;
            render();
        }
        return;
    }
    if (_prep) {
        _prep = false;
        render();
    }
    if (_args.session && !_args.session->isEmpty()) {
        runStart([host = _host.get(), id = *_args.session, lesson = _args.lesson] { return host->resume(id, lesson); });
        return;
    }
    const bool narrowed = _args.filters.yearFrom || _args.filters.yearTo || _args.filters.setup;
    openNewSession(!_args.isNew && !narrowed && !_args.pattern && !_args.goal);
}

void TrainingPage::openNewSession(bool resumeActive) {
    SessionStart request;
    request.filters = _args.filters.isEmpty() ? std::nullopt : std::optional<TrainFilters>(_args.filters);
    request.goal = _args.goal;
    request.lesson = _args.lesson;
    request.mode = _args.mode;
    request.pattern = _args.pattern;
    request.resumeActive = resumeActive;
    request.strategyId = strategyId();
    request.parkActive = true;
    request.daily = _args.daily;
    runStart([host = _host.get(), request] { return host->start(request); });
}

// A start asked for while the session core is busy runs once it is free; the latest one wins.
void TrainingPage::runStart(std::function<QCoro::Task<void>()> start) {
    if (_host->state().busy) {
        _pendingStart = std::move(start);
        return;
    }
    _pendingStart = {};
    fireAndForget(start(), QStringLiteral("开局"));
}

void TrainingPage::beginFromPrep() {
    _prep = false;
    render();
    openNewSession(false);
}

void TrainingPage::resumeFromPrep(const QString& sessionId) {
    _prep = false;
    render();
    runStart([host = _host.get(), sessionId, lesson = _args.lesson] { return host->resume(sessionId, lesson); });
}

std::optional<QString> TrainingPage::strategyId() const {
    if (_pickedStrategy) return _pickedStrategy->id;
    if (_strategyChosen) return std::nullopt;
    return _args.strategy;
}

std::optional<TrainStrategy> TrainingPage::entryStrategy() const {
    if (_strategyChosen || !_args.strategy || _args.strategy->isEmpty()) return std::nullopt;
    const AsyncValue<StrategyBook> book = appContainer().read(strategyBookProvider);
    if (const StrategyBook* b = book.valueOrNull())
        for (const TrainStrategy& s : b->items)
            if (s.id == *_args.strategy) return s;
    return std::nullopt;
}

void TrainingPage::forgetStrategyChoice() {
    if (!_pickedStrategy && !_strategyChosen) return;
    _pickedStrategy.reset();
    _strategyChosen = false;
    if (_view == View::prep) render();
}

void TrainingPage::pickNoHint(bool value) {
    if (value == _noHint) return;
    _noHint = value;
    render();
    _host->setNoHint(_noHint);
    writeNoHintUrl(value);
}

void TrainingPage::writeNoHintUrl(bool value) {
    VlRouter& router = vlRouter();
    const VlLocation current = VlLocation::parse(router.currentLocation());
    if (current.path != u"/training" || !isVisible()) return;
    VlQuery query;
    for (const auto& [key, v] : current.query)
        if (key != u"nohint") query.push_back({key, v});
    if (value) query.push_back({QStringLiteral("nohint"), QStringLiteral("1")});
    router.rewrite(locationOf(current.path, query));
}

// --- chart parameters of the address ---------------------------------------------------------------

void TrainingPage::applyEntryChartParams() {
    const ChartUrlParams params = _args.chartOverrides ? ChartUrlParams::fromQuery(*_args.chartOverrides) : ChartUrlParams{};
    appContainer().notifier(indicatorPrefsProvider).applyTransient(params);
    _entryParamsKey.reset();
    _pushedKey.reset();
    _entryParamsPending = params.isNotEmpty();
}

void TrainingPage::bindChartParams(const SessionView& view) {
    IndicatorPrefsController& prefs = appContainer().notifier(indicatorPrefsProvider);
    fireAndForget(prefs.alignToWarmup(view.warmupBars), QStringLiteral("预热段指标"));
    const auto key = sessionKey(view);
    if (_entryParamsPending) {
        _entryParamsKey = key;
        _entryParamsPending = false;
    } else if (_entryParamsKey && *_entryParamsKey != key) {
        _entryParamsKey.reset();
        prefs.clearTransient();
    }
    if (_pushedKey != key) {
        _pushedKey = key;
        pushPrefsToChart(_host->chart(), sessionPeriods(view));
    }
}

void TrainingPage::writeSessionUrl(const QString& sessionId) {
    // A covered page's address is written when it is shown again.
    if (sessionId == _urlSessionId || _args.daily || sessionId == _args.session || isHidden()) return;
    _urlSessionId = sessionId;
    _urlSlot.startAfter(0, [this, sessionId] {
        // Only while this page is the one in front, and only its own address.
        VlRouter& router = vlRouter();
        if (!isVisible() || VlLocation::parse(router.currentLocation()).path != u"/training") return;
        router.rewrite(trainingSessionLocation(_args.filters, _args.goal, _args.lesson, _args.mode, _noHint, _args.pattern, sessionId,
                                               _args.strategy));
        _args.session = sessionId;
    });
}

// --- the session's changes -------------------------------------------------------------------------

void TrainingPage::onSession(const std::optional<SessionUiState>& previous, const SessionUiState& next) {
    // A covered page keeps its bookkeeping (binding, address, the automatic finish, the reveal owed)
    // and leaves what is shown for its return (showEvent); what became of a press whose answer was
    // lost is told at once, wherever the trainee is.
    const bool shown = !isHidden();
    const SessionView* view = next.view ? &*next.view : nullptr;
    const SessionView* before = previous && previous->view ? &*previous->view : nullptr;
    const bool newError = next.error && (!previous || previous->error != next.error);
    if (!shown && newError && next.outcomeAway) showLastingNotice(this, *next.outcomeAway, kLeftGameNoticeKey);
    if (view && !view->sessionId.isEmpty()) {
        bindChartParams(*view);
        writeSessionUrl(view->sessionId);
    }
    if (view && before && before->sessionId != view->sessionId) {
        // Another session: the minute panel of the old one closes and its pending answer is dropped.
        ++_intradayGen;
        closeIntraday();
    }
    if (next.error || (view && (view->cursor >= view->totalBars || view->isFinished()))) _host->stopPlay();
    // Only a fill made while this game is on the page is told: one in the past of a game opened or
    // resumed here was told when it happened.
    if (view && shown && before && before->sessionId == view->sessionId) {
        for (qsizetype i = before->fills.size(); i < view->fills.size(); ++i)
            if (view->fills.at(i).isAuto()) {
                _host->stopPlay();
                toast(view->fills.at(i).sideLabel() + QStringLiteral("成交，已暂停"));
                break;
            }
    }
    if (next.errorNeedsLogin && !view && !_loginRetried && !(_args.session && !_args.session->isEmpty()) &&
        appContainer().read(authControllerProvider).status != AuthStatus::authenticated) {
        _loginRetried = true;
        _retrySlot.startAfter(0, [this] { startCurrentMode(); });
    }
    if (shown) _notices.follow(previous, next);
    // A finished game's replay or another game that failed is told once the panel shows its
    // buttons again, so that the notice can stand clear of them.
    std::optional<QString> finishedFailure;
    std::optional<QString> outcome;  // what became of a press whose answer was lost: told once shown
    if (shown && newError && view) {
        VlSnackbarHost* snacks = VlSnackbarHost::of(this);
        snacks->clear();
        if (next.errorNeedsLogin) {
            snacks->show({.message = *next.error, .durationMs = 24 * 3600 * 1000, .actionLabel = QStringLiteral("去登录"),
                          .onAction = [window = QPointer<QWidget>(window())] { signInOver(window); }, .key = QStringLiteral("training-snack"),
                          .over = snackRoom()});
            _notices.shown(this, GameNotices::Kind::signIn, next);
        } else if (next.errorCanRetry) {
            snacks->show({.message = *next.error, .durationMs = 0, .actionLabel = QStringLiteral("重试"),
                          .onAction = [page = QPointer<TrainingPage>(this)] {
                              if (page) page->_host->retry();
                          },
                          .key = QStringLiteral("training-snack"), .over = snackRoom()});
            _notices.shown(this, GameNotices::Kind::retry, next);
        } else if (next.outcomeAway) outcome = next.error;
        else if (view->isFinished()) finishedFailure = next.error;
        else toast(*next.error);
    }
    if (next.ruleHint && (!previous || previous->ruleHint != next.ruleHint)) {
        if (shown) toast(*next.ruleHint);
        _host->clearHint();
    }
    if (view && view->tsCode && view->sessionId != _revealedId) {
        _revealedId = view->sessionId;
        _host->stopPlay();
        if (shown) openReveal(*view);
        else _revealOnShow = true;
    }
    if (view && !view->isFinished() && view->cursor >= view->totalBars && before && before->sessionId == view->sessionId &&
        before->cursor < before->totalBars && _finishedId != view->sessionId) {
        _finishedId = view->sessionId;
        fireAndForget(_host->finish(), QStringLiteral("自动结算"));
    }
    if (!before && view && !view->isFinished()) maybeShowHowToPlay(view->playedBars);
    if (_howToPlayShown && view && (view->playedBars >= 1 || view->isFinished())) dismissHowToPlay();
    if (!next.busy && _pendingStart) {
        auto start = std::move(_pendingStart);
        _pendingStart = {};
        _retrySlot.startAfter(0, [this, start] { runStart(start); });
    }
    if (!shown) return;
    // Going busy keeps the view as it was (only the error and hint go): the game's actions are
    // switched off, and the answer then builds the game anew, once per step instead of twice.
    if (_game && previous && !previous->busy && next.busy && view && before && before->sessionId == view->sessionId) {
        _game->showBusy();
        return;
    }
    render();
    if (finishedFailure)
        toastFinishedFailure(this, *finishedFailure, _game ? _game->panel()->finishedButtons() : nullptr, snackRoom());
    if (outcome) {
        showLastingNotice(this, *outcome, QStringLiteral("training-snack"), snackRoom());
        _notices.shown(this, GameNotices::Kind::outcome, next);
    }
}

// The reveal's "再来一局" and "重打这一局" go through this page's session, whose state the page shows.
void TrainingPage::openReveal(const SessionView& view) {
    QPointer<TrainingPage> page(this);
    RevealExits exits;
    exits.newGame = [page] {
        if (page) page->_commands->newGame();
    };
    exits.replay = [page](QString sessionId) -> QCoro::Task<void> {
        if (!page) return []() -> QCoro::Task<void> { co_return; }();
        return page->_host->replay(std::move(sessionId));
    };
    fireAndForget(showRevealSheet(window(), view, _args.lesson, std::move(exits)), QStringLiteral("揭晓"));
}

void TrainingPage::toast(const QString& text) {
    VlSnackbarHost* snacks = VlSnackbarHost::of(this);
    snacks->clear();
    VlSnackBar bar;
    bar.message = text;
    bar.durationMs = trStyle().snackMs;
    bar.key = QStringLiteral("training-snack");
    bar.over = snackRoom();
    snacks->show(bar);
}

// The page's notices stand at the foot of the chart's plot, where they cover no control: over the
// order panel or the indicator bar they would lie on the buttons the trainee presses next.
QWidget* TrainingPage::snackRoom() const { return _game ? _game->chartArea() : nullptr; }

void TrainingPage::maybeShowHowToPlay(int playedBars) {
    if (_howToPlayAsked || playedBars >= 1 || howToPlaySeen()) return;
    _howToPlayAsked = true;
    _howToPlayShown = true;
}

void TrainingPage::dismissHowToPlay() {
    if (!_howToPlayShown) return;
    markHowToPlaySeen();
    _howToPlayShown = false;
    render();
}

// --- minute bars of a day --------------------------------------------------------------------------

void TrainingPage::closeIntraday() {
    if (!_intradayPanel) return;
    _intradayPanel->hide();
    _intradayPanel->deleteLater();
    _intradayPanel = nullptr;
}

void TrainingPage::openIntraday(int row) {
    const int generation = ++_intradayGen;
    const SessionUiState& s = _host->state();
    if (!s.view) return;
    // Warm-up bars (negative indexes) lie before the session: the server has no day for them.
    const std::optional<int> bar = _host->chart().sessionRowOf(row);
    if (!bar || *bar < 0) return;
    _host->stopPlay();
    fireAndForget(fetchIntraday(QPointer<TrainingPage>(this), generation, s.view->sessionId, *bar), QStringLiteral("分时"));
}

QCoro::Task<void> TrainingPage::fetchIntraday(QPointer<TrainingPage> self, int generation, QString sessionId, int bar) {
    std::optional<IntradayView> answer;
    QString failure;
    try {
        QCoro::Task<IntradayView> fetch = appContainer().read(trainRepositoryProvider)->fetchIntraday(sessionId, bar);
        answer = co_await fetch;
    } catch (const ApiException& e) {
        failure = e.message();
    } catch (...) {
        failure = QStringLiteral("出错了，请稍后重试");
    }
    if (!self || self->_intradayGen != generation) co_return;
    if (!answer) {
        self->toast(failure);
        co_return;
    }
    if (!answer->available) {
        self->toast(answer->reason.value_or(QStringLiteral("这一天的分钟线看不了")));
        co_return;
    }
    if (answer->bars.size() < 2) {
        self->toast(QStringLiteral("这一天的分钟线取回来是空的"));
        co_return;
    }
    self->closeIntraday();
    if (!self->_game) co_return;
    // Over the chart frame only: the order panel stays in reach.
    QWidget* frame = self->_game->findChild<QWidget*>(QStringLiteral("chart-frame"));
    auto* panel = new IntradayPanel(
        *answer, self->_host->chart().source().priceDigits(),
        [page = QPointer<TrainingPage>(self)] {
            if (page) page->closeIntraday();
        },
        frame ? frame : self->_game);
    panel->setObjectName(QStringLiteral("intraday-panel"));
    new CoverParent(panel);
    panel->show();
    panel->raise();
    self->_intradayPanel = panel;
}

// --- the page's states -----------------------------------------------------------------------------

void TrainingPage::render() {
    const SessionUiState& s = _host->state();
    _header->setGame(s.view, _noHint, s.confirming);
    View view = View::game;
    if (!s.view && s.errorIsNotFound) view = View::notFound;
    else if (!s.view && s.error) view = View::error;
    else if (_prep) view = View::prep;
    else if (!s.view) view = View::loading;

    if (view == View::prep) {
        prepView();
        return;
    }
    if (view == View::game) {
        GameBody* body = gameBody();
        GameBodyInputs in;
        in.busy = s.busy;
        in.confirming = s.confirming;
        in.confirmNow = [this] { _host->confirm(); };
        in.noHint = _noHint;
        in.showLoggedOut = s.errorNeedsLogin || s.waitsForAccount;
        if (_howToPlayShown) in.stripBars = std::max(0, s.view->totalBars - s.view->contextBars);
        in.dismissStrip = [this] { dismissHowToPlay(); };
        body->setGame(*s.view, std::move(in));
        return;
    }
    setContent(view, stateView(view));
}

// The new view goes in before the old one goes: focus that leaves with the old one finds it shown.
void TrainingPage::setContent(View view, QWidget* widget) {
    QWidget* old = _content;
    if (_view == View::game) {
        _game = nullptr;
        _shortcuts = nullptr;
        _intradayPanel = nullptr;
    }
    _content = widget;
    _view = view;
    _body->addWidget(widget, 1);
    if (old) {
        _body->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    VlFocusKeeper::install(this)->resume();
}

PrepView* TrainingPage::prepView() {
    PrepInputs in;
    in.mode = _args.mode;
    in.pattern = _args.pattern;
    in.strategy = _pickedStrategy ? _pickedStrategy : entryStrategy();
    in.noHint = _noHint;
    in.onPickStrategy = [this](std::optional<TrainStrategy> s) {
        _pickedStrategy = std::move(s);
        _strategyChosen = true;
        render();
    };
    in.onPickNoHint = [this](bool v) { pickNoHint(v); };
    in.onBegin = [this] { beginFromPrep(); };
    in.onResume = [this](const QString& id) { resumeFromPrep(id); };
    if (_view == View::prep) {
        auto* prep = static_cast<PrepView*>(_content);
        prep->setInputs(std::move(in));
        return prep;
    }
    if (_args.strategy && !_bookWatch.active())
        _bookWatch = appContainer().listen(strategyBookProvider, [this](const auto&) {
            if (_view == View::prep) render();
        });
    auto* prep = new PrepView(std::move(in));
    setContent(View::prep, prep);
    return prep;
}

GameBody* TrainingPage::gameBody() {
    if (_view == View::game) return _game;
    OrderPanelHooks hooks;
    hooks.openReview = [this](const QString& id) {
        _host->stopPlay();
        fireAndForget(showReviewSheet(window(), id), QStringLiteral("复盘"));
    };
    hooks.chart = [this] { return &_host->chart(); };
    hooks.openIntraday = [this](int row) { openIntraday(row); };
    auto* body = new GameBody(*_host, *_commands, hooks);
    setContent(View::game, body);
    _game = body;
    // Every notice shown while the game is in view, the reveal's and a left game's too, stands
    // clear of its controls.
    VlSnackbarHost::of(this)->setQuietPart(body->chartArea());
    _shortcuts = new TrainingShortcuts(body, *_commands,
                                       {[this] { return &_host->chart(); }, [this](int row) { openIntraday(row); },
                                        [this] {
                                            if (!_intradayPanel) return false;
                                            closeIntraday();
                                            return true;
                                        }});
    return body;
}

QWidget* TrainingPage::stateView(View view) {
    const TrainingStyle& st = trStyle();
    const SessionUiState& s = _host->state();
    QWidget* box = trColumn([&](QVBoxLayout* column) {
        column->addStretch(1);
        if (view == View::loading) {
            auto* spinner = new VlSpinner;
            column->addWidget(spinner, 0, Qt::AlignHCenter);
            column->addSpacing(st.gapLarge);
            VlTextLabel* text = trText(QStringLiteral("正在从 16 年历史里抽一段行情…"), st.f14, &VlPalette::muted, QStringLiteral("training-loading"));
            text->setAlignment(Qt::AlignHCenter);
            column->addWidget(text);
        } else {
            const bool notFound = view == View::notFound;
            auto* icon = new VlIconView(notFound ? QStringLiteral("search_off") : s.errorNeedsLogin ? QStringLiteral("lock") : QStringLiteral("cloud_off"),
                                        st.iconLarge);
            icon->setColorRole(&VlPalette::faint);
            column->addWidget(icon, 0, Qt::AlignHCenter);
            column->addSpacing(st.gapMedium);
            VlTextLabel* title = trText(notFound ? QStringLiteral("这一局找不到了") : s.error.value_or(QString()), st.f15, &VlPalette::text,
                                        notFound ? QStringLiteral("session-not-found-title") : QStringLiteral("training-error"), 4);
            title->setAlignment(Qt::AlignHCenter);
            column->addWidget(title);
            column->addSpacing(st.gapSmall);
            if (notFound) {
                VlTextLabel* sub = trText(QStringLiteral("它可能已经被删掉，或者链接里的编号不对。"), st.f14, &VlPalette::muted, {}, 2);
                sub->setAlignment(Qt::AlignHCenter);
                column->addWidget(sub);
                column->addSpacing(st.gapMedium);
            }
            // The buttons wrap, centred, when the page is too narrow for them side by side.
            auto* buttons = new QWidget;
            buttons->setObjectName(QStringLiteral("training-state-actions"));
            auto* wrap = new VlWrap(st.gapMedium, st.gapSmall, buttons);
            wrap->setRunAlignment(VlWrap::Align::center);
            if (notFound) {
                auto* fresh = new VlButton(VlButtonVariant::focus, QStringLiteral("开新的一局"));
                fresh->setObjectName(QStringLiteral("session-not-found-new"));
                fresh->setTapTarget(true);
                connect(fresh, &QPushButton::clicked, this, [this] { openNewSession(false); });
                auto* home = new VlButton(VlButtonVariant::secondary, QStringLiteral("回首页"));
                home->setObjectName(QStringLiteral("session-not-found-home"));
                connect(home, &QPushButton::clicked, this, [] { vlRouter().go(QStringLiteral("/")); });
                wrap->addWidget(fresh);
                wrap->addWidget(home);
            } else if (s.errorNeedsLogin) {
                auto* login = new VlButton(VlButtonVariant::tonal, QStringLiteral("去登录"));
                login->setObjectName(QStringLiteral("training-login"));
                connect(login, &QPushButton::clicked, this, [this] { signInOver(window()); });
                wrap->addWidget(login);
            } else {
                auto* retry = new VlButton(VlButtonVariant::tonal, QStringLiteral("重试"));
                retry->setObjectName(QStringLiteral("training-retry"));
                // While a start's outcome is being confirmed, the press reads it now instead:
                // the game may be open already.
                connect(retry, &QPushButton::clicked, this, [this] {
                    if (_host->state().confirming) _host->confirm();
                    else startCurrentMode();
                });
                wrap->addWidget(retry);
            }
            column->addWidget(buttons);
        }
        column->addStretch(1);
    });
    if (view == View::notFound) box->setObjectName(QStringLiteral("session-not-found"));
    return box;
}

}  // namespace vl
