/*
 * Shows one of several whole views in the page body and keeps the followed job, the controller's
 * state and the address in step. State, patterns and modes arrive through three subscriptions.
 * Their callbacks store what came and call render(), which picks the view and either refreshes the
 * standing widgets or builds new ones. User actions go the other way: a button calls the
 * controller, and the screen changes when the new state comes back. The constructor has to settle
 * which job is followed before it subscribes, and an address change has to be announced to the
 * controller before the router carries it out.
 */
#include "features/backtest/ui/backtest_page.h"

#include "core/async/fire_and_forget.h"
#include "core/auth/auth_controller.h"
#include "core/router/locations.h"
#include "core/router/router_provider.h"
#include "core/router/vl_location.h"
#include "design/nav/vl_page_header.h"
#include "design/controls/vl_button.h"
#include "design/feedback/vl_async_view.h"
#include "design/feedback/vl_snackbar.h"
#include "design/feedback/vl_spinner.h"
#include "design/layout/vl_page_frame.h"
#include "design/layout/vl_scroll_fade.h"
#include "design/nav/vl_back_button.h"
#include "design/theme/vl_icons.h"
#include "features/backtest/state/backtest_controller.h"
#include "features/backtest/state/backtest_hooks.h"
#include "features/backtest/ui/backtest_form.h"
#include "features/backtest/ui/backtest_result.h"
#include "features/backtest/ui/backtest_widgets.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QProgressBar>
#include <QSet>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace vl {

namespace {


// Equal stretches above and below take the spare height, so the child stands in the middle at its
// own width.
QWidget* centred(QWidget* child) {
    return btColumn([&](QVBoxLayout* column) {
        column->addStretch(1);
        column->addWidget(child, 0, Qt::AlignHCenter);
        column->addStretch(1);
    });
}

// buildMain() puts this above the scroll area, so the message stays in view while the content
// scrolls.
QWidget* errorBar(const QString& message) {
    const BacktestStyle& st = btStyle();
    auto* bar = new BacktestBox(&BacktestStyle::errorTint, false, st.barPadding);
    bar->setObjectName(QStringLiteral("bt-error"));
    bar->column()->addWidget(vlText(message, st.f13, &VlPalette::text, QStringLiteral("bt-error-text"), 4));
    return bar;
}

}  // namespace

// The bar is a picture of one state and has no way to update; the page replaces it when the state
// changes. The branches below are ranked: a saved report first, then a needed sign-in, then a
// failed save, and last the plain save button, which also covers a save under way.
BacktestSaveBar::BacktestSaveBar(const BacktestUiState& s, Actions actions, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("bt-save-bar"));
    const BacktestStyle& st = btStyle();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new BacktestBox(&BacktestStyle::surface, true, st.cardPadding);
    outer->addWidget(box);
    const bool saved = s.saveStatus == SaveRunStatus::saved;
    auto* row = new QHBoxLayout;
    row->setSpacing(st.gapMedium);
    row->addWidget(btColumn([&](QVBoxLayout* column) {
                       column->addWidget(vlText(saved ? QStringLiteral("已保存到回测报告") : QStringLiteral("把这份报告存下来"),
                                                saved ? st.f14Strong : st.f14Medium, &VlPalette::text, QStringLiteral("bt-save-title")));
                       column->addSpacing(st.gapHair);
                       column->addWidget(vlText(saved ? QStringLiteral("以后从「回测报告」能翻回来，含它的完整参数与数字")
                                                      : QStringLiteral("存的是一份当时的报告，行情与样本没有冻结 —— 以后回看时要注意这一点"),
                                                st.f12, &VlPalette::muted));
                   }),
                   1);
    VlButton* button = nullptr;
    if (saved) {
        button = new VlButton(VlButtonVariant::tertiary, QStringLiteral("看详情 →"));
        button->setObjectName(QStringLiteral("bt-save-open"));
        // Opening needs the id of the saved copy, so without one the button is disabled. The
        // handler holds its own copy of the id and checks it again.
        button->setEnabled(s.savedRunId.has_value());
        connect(button, &QPushButton::clicked, this, [open = actions.open, id = s.savedRunId] {
            if (id) open(*id);
        });
    } else if (s.saveNeedsLogin) {
        // Tested before the failed status: when both hold, the user is offered the sign-in and not
        // a retry. The error text at the bottom still appears in that case, since it depends on
        // the status and the text alone.
        button = new VlButton(VlButtonVariant::filled, QStringLiteral("去登录"));
        button->setObjectName(QStringLiteral("bt-save-login"));
        connect(button, &QPushButton::clicked, this, actions.signIn);
    } else if (s.saveStatus == SaveRunStatus::failed) {
        button = new VlButton(VlButtonVariant::filled, QStringLiteral("重试"));
        button->setObjectName(QStringLiteral("bt-save-retry"));
        connect(button, &QPushButton::clicked, this, actions.save);
    } else {
        // The button is disabled while a save runs, so a second press cannot start another one.
        const bool saving = s.saveStatus == SaveRunStatus::saving;
        button = new VlButton(VlButtonVariant::filled, saving ? QStringLiteral("保存中…") : QStringLiteral("保存这份报告"));
        button->setObjectName(QStringLiteral("bt-save"));
        button->setEnabled(!saving);
        connect(button, &QPushButton::clicked, this, actions.save);
    }
    button->setTapTarget(true);
    row->addWidget(button, 0, Qt::AlignVCenter);
    box->column()->addLayout(row);
    // Needs both the failed status and a text, so an error text left in the state under another
    // status is not shown.
    if (s.saveStatus == SaveRunStatus::failed && s.saveError) {
        box->column()->addSpacing(st.gapSmall);
        box->column()->addWidget(vlText(*s.saveError, st.f13, vlErrorRole, QStringLiteral("bt-save-error"), 4));
    }
}

// The header, the tweak button and the body layout are made first because render() uses them. The
// job is settled next, and the subscriptions come last.
BacktestPage::BacktestPage(const std::optional<QString>& pattern, const std::optional<QString>& job, QWidget* parent)
    : QWidget(parent), _pattern(pattern), _job(job) {
    setObjectName(QStringLiteral("backtest-route"));
    _appBar = new VlPageHeader(QStringLiteral("形态回测"), QStringLiteral("bt-title"));
    _appBar->addBackButton(QStringLiteral("/"));
    _tweak = new VlButton(VlButtonVariant::tertiary, QStringLiteral("改参数再跑"));
    _tweak->setObjectName(QStringLiteral("bt-tweak"));
    _tweak->setVisible(false);
    // The press changes no widget itself. It resets the controller, and the view follows when the
    // new state reaches the watch below.
    connect(_tweak, &QPushButton::clicked, this, [this] { controller().reset(); });
    _appBar->addAction(_tweak);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_appBar);
    _body = new QVBoxLayout;
    layout->addLayout(_body, 1);

    _state = appContainer().read(backtestControllerProvider);
    // A job in the address is picked up once the page stands, and followed afresh unless this page
    // only took over the address from the page before. Without one the page starts from the form,
    // also while a page it replaces still holds the controller of another job.
    const QString addressJob = _job.value_or(QString());
    // The counterpart of expectAddress() in followJobInAddress(): it tells whether this address
    // was announced by the page before. It is asked in every case, also for an empty address;
    // inside the condition below, short-circuiting could skip it.
    const bool handedOver = controller().takeExpectedAddress(addressJob);
    // With job A in the address there are three cases. If the controller holds A and the address
    // was handed over, nothing is done. If it holds A without a handover, it is reset and A is
    // resumed. If it holds another job or none, A is resumed without a reset here.
    if (!addressJob.isEmpty() && (addressJob != _state.jobId() || !handedOver)) {
        if (addressJob == _state.jobId()) controller().reset();
        // The id is captured by value because the task runs after the constructor's local has
        // gone.
        _resume.startAfter(0, [this, addressJob] { fireAndForget(controller().resume(addressJob), QStringLiteral("继续跟进回测")); });
    } else if (addressJob.isEmpty() && !_state.jobId().isEmpty()) {
        controller().reset();
    }
    // Read again because a reset above may have changed the state. The watch compares each new job
    // id with _state, so a stale copy would make the first notice look like a change of job.
    _state = appContainer().read(backtestControllerProvider);
    _stateWatch = appContainer().listen(
        backtestControllerProvider,
        [this](const BacktestUiState& next) {
            // A job that the address named and the server no longer holds leaves the address too,
            // also when no job was followed before it.
            const bool followAddress = next.jobId() != _state.jobId() || (!next.busy && next.jobId().isEmpty());
            // Replaced after the comparison above, which needs the previous job id, and before
            // render(), which reads _state.
            _state = next;
            if (followAddress) followJobInAddress(next.jobId());
            render(false);
        });
    _patternsWatch = appContainer().listen(
        backtestPatternsProvider,
        [this](const AsyncValue<QList<TrainPattern>>& value) {
            // Kept after a failed read: the form being filled in stands on this list, and a read that
            // failed elsewhere must not take the form and its entries away; the server checks the run.
            if (const QList<TrainPattern>* patterns = value.valueKeptAfterFailure()) _patterns = *patterns;
            else _patterns.reset();
            // Stored even when an earlier list was kept. render() looks at the error just when
            // there is no list, so a failed re-read leaves the form standing.
            _patternsError = value.error();
            _patternsLoading = value.isLoading();
            render(true);
        },
        true);
    _modesWatch = appContainer().listen(
        backtestModesProvider,
        [this](const AsyncValue<QList<TrainMode>>& value) {
            // A failed read of the modes has no view of its own: the form gets an empty list, and
            // the loading flag tells it whether to expect more.
            _modes = value.valueOr({});
            _modesLoading = value.isLoading();
            render(true);
        },
        true);

}

// Looked up at each call; the page stores no reference to the controller.
BacktestController& BacktestPage::controller() const { return appContainer().notifier(backtestControllerProvider); }

// The first value of a repeated key wins, and "job" moves to the end. For example
// "/backtest?pattern=a&job=1&pattern=b" with job 7 keeps pattern=a, drops the old job and the
// second pattern, and gives "/backtest?pattern=a&job=7".
QString BacktestPage::withJob(const QString& location, const QString& jobId) {
    const VlLocation parsed = VlLocation::parse(location);
    VlQuery query;
    QSet<QString> seen;
    for (const auto& [key, value] : parsed.query) {
        if (key == u"job" || seen.contains(key)) continue;
        seen.insert(key);
        query.push_back({key, value});
    }
    if (!jobId.isEmpty()) query.push_back({QStringLiteral("job"), jobId});
    return locationOf(parsed.path, query);
}

void BacktestPage::followJobInAddress(const QString& jobId) {
    // Only the page on screen speaks for the address; one the router has let go of stays quiet.
    auto* stack = qobject_cast<QStackedWidget*>(parentWidget());
    // A page without a stacked parent is also turned away here, because the cast then gives null.
    if (!stack || stack->currentWidget() != this) return;
    VlRouter& router = vlRouter();
    const QString current = router.currentLocation();
    // The router may already point elsewhere while this page is still the visible one; that
    // address must not get a job parameter.
    if (VlLocation::parse(current).path != u"/backtest") return;
    const QString next = withJob(current, jobId);
    // Leaving here also means that no address is announced when no navigation will follow.
    if (next == current) return;
    // Must come before replace(). The new address may build a new page, whose constructor asks for
    // this announcement; without it that page would reset the controller and resume a job that is
    // already being followed.
    controller().expectAddress(jobId);
    router.replace(next);
}

void BacktestPage::replaceContent(QWidget* next) {
    btSwap(_body, _content, next);
}

// Picks the view, then decides between keeping and rebuilding the widgets. The main view is kept
// while its key is unchanged, so the form does not lose what is being typed and the report is not
// built again. The stalled and progress views are rebuilt on every call, which is how their texts
// and buttons follow the state.
void BacktestPage::render(bool listsChanged) {
    _tweak->setVisible(_state.hasReport());
    // The order is a ranking. Without patterns even a running job is not shown, because every
    // later view may lead back to a form that needs the list. A stalled job comes before a busy or
    // running one, since those flags may hold at the same time.
    View view = View::main;
    // A retry of a failed list keeps its error card, whose button then reads "重试中…".
    if (!_patterns) view = _patternsError ? View::patternsFailed : View::loading;
    else if (_state.stalled) view = View::stalled;
    else if (_state.busy || _state.running()) view = View::progress;

    const bool retrying = view == View::patternsFailed && _patternsLoading;
    // Holds what forces a rebuild of the main view. A finished job J without an error gives
    // "5|0||J|1", and the form without an error gives "5|0|||0". The job id counts just with a
    // report, so a change of id alone does not throw the form away.
    const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(static_cast<int>(view))
                            .arg(retrying ? 1 : 0)
                            .arg(_state.error.value_or(QString()))
                            .arg(_state.hasReport() ? _state.jobId() : QString())
                            .arg(_state.hasReport());
    if (view == _view && key == _viewKey && view == View::main) {
        // A change of state alone leaves the form untouched; it is handed lists when a list watch
        // made the call.
        if (_form && listsChanged)
            _form->setLists(*_patterns, _modes, _modesLoading);
        if (_saveSlot) {
            // The save status is not part of the key, so the bar is exchanged here by itself and
            // the report below it stays as it is.
            btSwap(_saveSlot, _saveBar, saveBar(_state));
        }
        return;
    }
    // Keeps the running spinner instead of starting a new one at each notice.
    if (view == _view && key == _viewKey && view == View::loading) return;
    _view = view;
    _viewKey = key;
    // These point into the content that is about to be replaced. They are cleared first, and
    // buildMain() sets the ones that belong to what it builds.
    _form = nullptr;
    _saveSlot = nullptr;
    _saveBar = nullptr;
    switch (view) {
    // The choice above does not yield none; it is the value before the first render and makes that
    // one differ from any view chosen.
    case View::none:
    case View::loading: replaceContent(centred(new VlSpinner)); break;
    case View::patternsFailed: replaceContent(patternsFailedView()); break;
    case View::stalled: replaceContent(stalledView(_state)); break;
    case View::progress: replaceContent(progressView(_state)); break;
    case View::main: replaceContent(buildMain(_state)); break;
    }
}

QWidget* BacktestPage::patternsFailedView() {
    auto* view = new VlAsyncView;
    view->setLabel(QStringLiteral("形态清单"));
    // The retry drops the provider's value. The loading flag and the new result come back through
    // the patterns watch, which renders this card again with the retry label or replaces it.
    view->setOnRetry([] { appContainer().invalidate(backtestPatternsProvider); });
    view->setState(VlAsyncState::failed(_patternsError, _patternsLoading));
    return view;
}

QWidget* BacktestPage::progressView(const BacktestUiState& s) {
    const BacktestStyle& st = btStyle();
    return centred(btColumn([&](QVBoxLayout* column) {
        auto* bar = new QProgressBar;
        bar->setObjectName(QStringLiteral("bt-progress"));
        bar->setFixedWidth(st.progressWidth);
        bar->setTextVisible(false);
        // Kept within 0 to 1, so the bar's value stays inside its range; without a job it counts
        // as 0.
        const double progress = s.job ? std::clamp(s.job->progress, 0.0, 1.0) : 0.0;
        // Up to 0.05 the bar shows activity without an amount. Above that it is drawn in
        // thousandths: 0.37 sets 370 of 1000.
        if (s.job && progress > 0.05) {
            bar->setRange(0, 1000);
            bar->setValue(qRound(progress * 1000));
        } else {
            // Qt shows a moving busy bar when minimum and maximum are both 0.
            bar->setRange(0, 0);
        }
        column->addWidget(bar, 0, Qt::AlignHCenter);
        column->addSpacing(st.gapMedium);
        auto* phase = vlText(s.job ? s.job->phase : QStringLiteral("正在发起…"), st.f15, &VlPalette::text, QStringLiteral("bt-phase"));
        phase->setAlignment(Qt::AlignHCenter);
        column->addWidget(phase);
        column->addSpacing(st.gapTiny);
        auto* note = vlText(QStringLiteral("一次回测要扫十几年历史，通常几十秒"), st.f12, &VlPalette::muted);
        note->setAlignment(Qt::AlignHCenter);
        column->addWidget(note);
    }));
}

QWidget* BacktestPage::stalledView(const BacktestUiState& s) {
    const BacktestStyle& st = btStyle();
    QWidget* content = btColumn([&](QVBoxLayout* column) {
        auto* icon = new VlIconView(QStringLiteral("cloud_off"), st.stalledIconSize);
        icon->setColorRole(&VlPalette::muted);
        column->addWidget(icon, 0, Qt::AlignHCenter);
        column->addSpacing(st.gapMedium);
        // This view has no error bar, so the state's error is shown here, with the general text as
        // the fallback.
        auto* message = vlText(s.error.value_or(kBacktestStalled), st.f15, &VlPalette::text, QStringLiteral("bt-stalled-msg"));
        message->setAlignment(Qt::AlignHCenter);
        column->addWidget(message);
        column->addSpacing(st.gapTiny);
        auto* note = vlText(QStringLiteral("结果可能已经出来了 —— 重新查询一次就好"), st.f12, &VlPalette::muted);
        note->setAlignment(Qt::AlignHCenter);
        column->addWidget(note);
        column->addSpacing(st.gapLarge);
        auto* recover = new VlButton(VlButtonVariant::focus, s.recovering ? QStringLiteral("查询中…") : QStringLiteral("重新查询"));
        recover->setObjectName(QStringLiteral("bt-recover"));
        recover->setTapTarget(true);
        // The button is built again with each state, so its label and whether it can be pressed
        // follow the query.
        recover->setEnabled(s.canRecover());
        connect(recover, &QPushButton::clicked, this, [this] { fireAndForget(controller().recover(), QStringLiteral("重新查询回测")); });
        column->addWidget(recover, 0, Qt::AlignHCenter);
    });
    return vlTransparentScrollArea(centred(content));
}

namespace {

// Tells what a save came to through the window's host taken at the press, once the trainee is no
// longer on the page that asked (on it, the save bar shows it), and only to the one who asked.
std::function<void(const QString&)> savedAwayTeller(QWidget* page) {
    // The three captures are taken when this function runs. The host is held by a QPointer because
    // the window may be gone before the save answers, and the message is then dropped.
    return [host = QPointer<VlSnackbarHost>(VlSnackbarHost::of(page)), entry = vlRouter().current().id,
            identity = appContainer().read(signedInIdentity())](const QString& text) {
        if (!host || vlRouter().current().id == entry || appContainer().read(signedInIdentity()) != identity) return;
        VlSnackBar bar;
        bar.message = text;
        bar.key = QStringLiteral("backtest-save-result");
        host->show(bar);
    };
}

}  // namespace

QWidget* BacktestPage::saveBar(const BacktestUiState& s) {
    // Copied because the sign-in handler runs later, when the state behind the reference may hold
    // another job.
    const QString jobId = s.jobId();
    // savedAwayTeller() is called inside the save handler, so it records the page entry and the
    // identity at the press and not when the bar was built.
    return new BacktestSaveBar(
        s, {.save = [this] { fireAndForget(controller().saveCurrent(savedAwayTeller(this)), QStringLiteral("保存回测报告")); },
            .open = [](const QString& id) { vlRouter().go(VlRoute::savedRun(id)); },
            // The page and its controller go; signing in comes back to a fresh page that resumes the job.
            .signIn = [jobId] {
                vlRouter().go(loginLocationFor(jobId.isEmpty() ? QStringLiteral("/backtest") : backtestJobLocation(jobId)));
            }});
}

// Builds either the form or the finished report and stores the pointers that let render() refresh
// the form or the save bar in place later. It reads *_patterns, so it may be called just when a
// list is there, which render() ensures.
QWidget* BacktestPage::buildMain(const BacktestUiState& s) {
    const BacktestStyle& st = btStyle();
    QWidget* list = btColumn([&](QVBoxLayout* column) {
        column->setContentsMargins(st.pagePadding);
        auto* runs = new VlButton(VlButtonVariant::tertiary, QStringLiteral("回测报告"));
        runs->setObjectName(QStringLiteral("bt-my-runs"));
        runs->setIconName(QStringLiteral("bookmark_border"));
        connect(runs, &QPushButton::clicked, this, [] { vlRouter().go(QStringLiteral("/backtest/runs")); });
        column->addWidget(runs, 0, Qt::AlignLeft);
        column->addSpacing(st.gapSmall);
        if (!s.hasReport()) {
            // The new form is given the last request and the pattern from the address, so after a
            // run the earlier choices can be offered again.
            _form = new BacktestForm(*_patterns, _modes, _modesLoading, [this](Json request) {
                                         fireAndForget(controller().start(std::move(request)), QStringLiteral("发起回测"));
                                     },
                                     s.lastRequest, _pattern);
            column->addWidget(_form);
        } else {
            // The bar gets a layout of its own, so it can be exchanged without moving the report
            // below it.
            _saveSlot = new QVBoxLayout;
            _saveBar = saveBar(s);
            _saveSlot->addWidget(_saveBar);
            column->addLayout(_saveSlot);
            column->addSpacing(st.gapMedium);
            // Reads the job and its result without a check of its own; the hasReport() branch is
            // what this relies on.
            column->addWidget(new BacktestResult(*s.job->result));
        }
        // Takes the spare height, so short content stays at the top.
        column->addStretch(1);
    });
    QScrollArea* scroll = btScrolling(list, QStringLiteral("backtest-page-content"));
    // The frame's gutter stands outside the scroll area here: the same sum as a gutter inside it.
    _appBar->alignActionsWith(scroll);
    QWidget* page = btColumn([&](QVBoxLayout* column) {
        if (s.error) column->addWidget(errorBar(*s.error));
        column->addWidget(scroll, 1);
    }, st.gapSmall);
    auto* frame = new VlPageFrame(page, VlPageFrame::unlimited, Qt::AlignTop | Qt::AlignLeft);
    frame->setObjectName(QStringLiteral("backtest-page"));
    return frame;
}

}  // namespace vl
