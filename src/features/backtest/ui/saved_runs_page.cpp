/*
 * Lists the saved reports and lets the user open, reload, page through and delete them. The page
 * keeps no list of its own: it listens to a shared controller, rebuilds its view from each state
 * it receives, and sends refresh and load-more presses back to that controller. Deleting runs as a
 * chain of coroutines, from the row's button through a confirmation sheet to deleteRun(), which no
 * longer needs the page. Its result returns by two ways, a refresh of the controller and a snack
 * bar.
 */
#include "features/backtest/ui/saved_runs_page.h"

#include "core/async/fire_and_forget.h"
#include "core/network/api_exception.h"
#include "core/network/failure_message.h"
#include "core/network/write_outcome.h"
#include "core/router/locations.h"
#include "core/router/router_provider.h"
#include "core/text/unbroken_text.h"
#include "design/nav/vl_page_header.h"
#include "design/controls/vl_button.h"
#include "design/feedback/vl_async_view.h"
#include "design/feedback/vl_snackbar.h"
#include "design/layout/vl_page_frame.h"
#include "design/layout/vl_scroll_fade.h"
#include "design/nav/vl_back_button.h"
#include "design/sheets/vl_sheet.h"
#include "features/backtest/data/backtest_runs_repository.h"
#include "features/backtest/model/saved_at_label.h"
#include "features/backtest/state/saved_runs.h"
#include "features/backtest/ui/backtest_widgets.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace vl {

namespace {


SavedRunsController& controller() { return appContainer().notifier(savedRunsControllerProvider); }

// Completes with true only after a press on the confirming button. The two buttons close the route
// with their answer, and that answer resumes the co_await below.
QCoro::Task<bool> askDelete(QWidget* context) {
    // Named locals: the builder and the task must not be temporaries of the co_await.
    const std::function<QWidget*(VlSheetRoute*)> builder = [](VlSheetRoute* route) -> QWidget* {
        const BacktestStyle& st = btStyle();
        QWidget* title = vlText(QStringLiteral("删掉这份报告？"), st.heading, &VlPalette::text);
        QWidget* body = btColumn([&](QVBoxLayout* column) {
            column->addWidget(vlText(QStringLiteral("删的是「我存下来的这一份」—— 报告里那些数字是当时那一次的产物，不会因为删了它而改变。\n这一下不可撤销。"),
                                     st.f14, &VlPalette::muted));
        });
        QWidget* footer = btRow([&](QHBoxLayout* row) {
            row->addStretch();
            auto* cancel = new VlButton(VlButtonVariant::tertiary, QStringLiteral("再想想"));
            cancel->setObjectName(QStringLiteral("saved-run-delete-cancel"));
            // The route is the connection context for both buttons, so a handler cannot run with a
            // route that has been destroyed.
            QObject::connect(cancel, &QPushButton::clicked, route, [route] { route->close(false); });
            auto* ok = new VlButton(VlButtonVariant::focus, QStringLiteral("删掉"));
            ok->setObjectName(QStringLiteral("saved-run-delete-ok"));
            QObject::connect(ok, &QPushButton::clicked, route, [route] { route->close(true); });
            row->addWidget(cancel);
            row->addWidget(ok);
        });
        auto* sheet = new VlSheet(body, footer, st.confirmHeightFactor);
        sheet->setTitle(title, st.gapSmall);
        sheet->setObjectName(QStringLiteral("saved-run-delete-confirm"));
        return sheet;
    };
    QCoro::Task<std::optional<bool>> shown = showVlSheet<bool>(VlSheetId::savedRunDelete, context, builder);
    const std::optional<bool> answer = co_await shown;
    // A sheet that ends without an answer counts as a no, so nothing is deleted unless it was
    // confirmed.
    co_return answer.value_or(false);
}

QWidget* emptyView() {
    const BacktestStyle& st = btStyle();
    QWidget* view = btColumn([&](QVBoxLayout* column) {
        column->setContentsMargins(st.pagePadding);
        column->addWidget(vlText(QStringLiteral("还没有保存过报告"), st.f16, &VlPalette::text));
        column->addSpacing(st.gapSmall);
        column->addWidget(vlText(QStringLiteral("回测跑完之后，报告顶上有一颗「保存这份报告」—— 存下来的都在这里。"), st.f13, &VlPalette::muted));
        column->addSpacing(st.gapLarge);
        auto* go = new VlButton(VlButtonVariant::focus, QStringLiteral("去跑一次回测"));
        go->setObjectName(QStringLiteral("saved-runs-empty-go"));
        go->setTapTarget(true);
        QObject::connect(go, &QPushButton::clicked, go, [] { vlRouter().go(QStringLiteral("/backtest")); });
        column->addWidget(go, 0, Qt::AlignLeft);
        column->addStretch(1);
    });
    view->setObjectName(QStringLiteral("saved-runs-empty"));
    return view;
}

}  // namespace

// Joins the parts that are known and leaves out the others. An absent trade count is omitted,
// whereas a count of 0 is a real result and reads 零成交. With a market, 12 trades and a known range
// the line has four parts, the third being 成交 12 笔; with none of these it is the saved time alone.
QString savedRunMeta(const SavedBacktestRunSummary& run) {
    QStringList parts{savedAtLabel(run.savedAt)};
    if (run.market) parts << *run.market;
    if (run.tradeCount) parts << (*run.tradeCount == 0 ? QStringLiteral("零成交") : QStringLiteral("成交 %1 笔").arg(*run.tradeCount));
    const QString range = requestedRangeLabel(run.requestedStart, run.requestedEnd);
    // This compares with the exact text requestedRangeLabel() gives, so a change of that wording
    // must be made here too, or the placeholder would appear in the line.
    if (range != u"未知") parts << range;
    return parts.join(QStringLiteral(" · "));
}

SavedRunsPage::SavedRunsPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("saved-runs-page"));
    auto* appBar = new VlPageHeader(QStringLiteral("回测报告"), QStringLiteral("saved-runs-title"));
    // Unlike the back button of a single report, this one pops, returning to whichever page opened
    // the list.
    if (vlRouter().canPop()) appBar->addBackButton(QStringLiteral("/backtest"))->setAction([] { vlRouter().pop(); });
    _view = new VlAsyncView;
    _view->setLabel(QStringLiteral("已保存的回测报告"));
    _view->setOnRetry([] { controller().refresh(); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(appBar);
    layout->addWidget(new VlPageFrame(_view, VlPageFrame::unlimited, Qt::AlignTop | Qt::AlignLeft), 1);
    // The order matters: _view already exists because show() writes to it, and listening starts
    // before the refresh below so that the states the refresh causes reach this page.
    _watch = appContainer().listen(savedRunsControllerProvider, [this](const SavedRunsState& s) { show(s); }, true);
    // Opening the page loads the list afresh, also while a page it replaces still holds the list.
    controller().refresh();
}

// Loading is tested first, then the error, then the items, so a reload hides an earlier failure. A
// failure to fetch a further page is not handled here: it arrives as moreError and rows() shows it
// below the reports already loaded.
void SavedRunsPage::show(const SavedRunsState& s) {
    if (s.loading) {
        _view->setState(VlAsyncState::loading());
        return;
    }
    if (s.error) {
        _view->setState(VlAsyncState::failed(s.error));
        return;
    }
    // The builder holds its own copy of the state because it may run after show() has returned,
    // when the reference would no longer be valid. It is set before the state changes to data, so
    // that the view does not build from the previous list.
    _view->setDataBuilder([this, s](QWidget*) { return s.items.isEmpty() ? emptyView() : rows(s); });
    _view->setState(VlAsyncState::data());
}

QWidget* SavedRunsPage::rows(const SavedRunsState& s) {
    const BacktestStyle& st = btStyle();
    QWidget* list = btColumn([&](QVBoxLayout* column) {
        column->setContentsMargins(st.pagePadding);
        auto* refresh = new VlButton(VlButtonVariant::tertiary, QStringLiteral("刷新"));
        refresh->setObjectName(QStringLiteral("saved-runs-refresh"));
        connect(refresh, &QPushButton::clicked, this, [] { controller().refresh(); });
        column->addWidget(refresh, 0, Qt::AlignLeft);
        for (const SavedBacktestRunSummary& run : s.items) {
            column->addSpacing(st.gapSmall);
            column->addWidget(row(run));
        }
        column->addSpacing(st.gapMedium);
        if (s.moreError) {
            column->addWidget(vlText(failureMessage(s.moreError), st.f13, vlErrorRole, QStringLiteral("saved-runs-more-error"), 3));
            column->addSpacing(st.gapSmall);
        }
        // The button stays while a page is being fetched and after a fetch has failed, even if
        // canLoadMore() is false then; in that case it is shown disabled. It disappears once there
        // is nothing more to load, nothing under way and no error.
        if (s.canLoadMore() || s.loadingMore || s.moreError) {
            auto* more = new VlButton(VlButtonVariant::tertiary, s.loadingMore ? QStringLiteral("取下一页…") : QStringLiteral("加载更多"));
            more->setObjectName(QStringLiteral("saved-runs-more"));
            more->setEnabled(s.canLoadMore());
            connect(more, &QPushButton::clicked, this, [] { controller().loadMore(); });
            column->addWidget(more, 0, Qt::AlignLeft);
        }
        column->addStretch(1);
    });
    return btScrolling(list, QStringLiteral("saved-runs-scroll"));
}

// The run belongs to the state being drawn, so the handlers copy the id and title they need
// instead of keeping the reference. The id also ends each object name, which keeps the names of
// different rows apart.
QWidget* SavedRunsPage::row(const SavedBacktestRunSummary& run) {
    const BacktestStyle& st = btStyle();
    // A bordered card that opens its report when tapped.
    auto* card = new BacktestBox(&BacktestStyle::surface, true, st.cardPadding);
    card->setOnTap([id = run.id] { vlRouter().go(VlRoute::savedRun(id)); });
    card->setObjectName(QStringLiteral("saved-run-") + run.id);
    card->column()->addWidget(vlText(run.title(), st.f14Medium, &VlPalette::text, QStringLiteral("saved-run-title-") + run.id, 1));
    card->column()->addSpacing(st.gapTiny);
    card->column()->addWidget(btRow([&](QHBoxLayout* line) {
        line->addWidget(vlText(unbrokenItems(savedRunMeta(run)), st.f12, &VlPalette::muted, QStringLiteral("saved-run-meta-") + run.id, 2), 1,
                        Qt::AlignVCenter);
        auto* remove = new VlButton(VlButtonVariant::chip, QStringLiteral("删除"));
        remove->setObjectName(QStringLiteral("saved-run-delete-") + run.id);
        connect(remove, &QPushButton::clicked, this,
                [this, id = run.id, title = run.title()] {
                    fireAndForget(confirmDelete(id, title), QStringLiteral("删除已保存的回测报告"));
                });
        line->addWidget(remove, 0, Qt::AlignVCenter);
    }, st.gapSmall));
    return card;
}

namespace {

// After a lost answer: the report is gone when reading it answers 404.
QCoro::Task<std::optional<bool>> runGone(std::shared_ptr<BacktestRunsRepository> repository, QString id) {
    try {
        // The repository and the id are taken by value, so the coroutine frame keeps both alive
        // across the wait.
        QCoro::Task<SavedBacktestRunDetail> read = repository->detail(id);
        co_await std::move(read);
        co_return false;
    } catch (const ApiException& e) {
        if (e.statusCode() == 404) co_return true;
    } catch (...) {
    }
    // Reached when the read fails with anything but 404, for example a 500. Such a failure proves
    // neither outcome, so the answer is unknown rather than false.
    co_return std::nullopt;
}

// Deletes the report and tells what came of it through the window's snack-bar host, taken at the
// press: the page may be left while it runs, and the report is gone all the same. The list is
// read again whenever the report may have gone, if the list is still kept.
QCoro::Task<void> deleteRun(QPointer<VlSnackbarHost> host, QString id, QString title) {
    SavedRunsController& runs = controller();
    // The token is taken before the first wait because the controller may be disposed while the
    // request runs. Afterwards the token, a local, tells whether the reference above may still be
    // used.
    const CancelToken runsLife = runs.disposeToken();
    std::shared_ptr<BacktestRunsRepository> repository = appContainer().read(backtestRunsRepositoryProvider);
    const WriteAct act = writes::deleteSavedRun(title);
    std::exception_ptr failure;
    try {
        QCoro::Task<void> removed = repository->remove(id);
        co_await std::move(removed);
    } catch (...) {
        // A handler cannot contain co_await, so the exception is stored here and settled after the
        // try block.
        failure = std::current_exception();
    }
    WriteOutcome outcome{WriteOutcome::Kind::done, act.done};
    if (failure) {
        // Gives settleFailedWrite() a means to find out whether the report went away although the
        // request failed. The lambda copies the shared repository and the id, so it does not rely
        // on the page.
        WriteReadBack readBack = [repository, id] { return runGone(repository, id); };
        QCoro::Task<WriteOutcome> settled = settleFailedWrite(act, failure, std::move(readBack));
        outcome = co_await std::move(settled);
    }
    // The token must be tested before runs is touched. Only an outcome of failed skips the
    // refresh; an unclear one still reads the list again.
    if (outcome.kind != WriteOutcome::Kind::failed && !runsLife->isCancelled()) runs.refresh();
    // The host is held through a QPointer, which becomes null if the window's host is destroyed
    // during the waits. This check comes after the refresh, so the list is brought up to date even
    // when no message can be shown.
    if (!host) co_return;
    VlSnackBar bar;
    bar.message = outcome.text;
    bar.durationMs = btStyle().snackMs;
    // A retry is offered for a definite failure only. With the other outcomes the report may
    // already be gone.
    if (outcome.kind == WriteOutcome::Kind::failed) {
        bar.durationMs = 0;
        bar.actionLabel = QStringLiteral("重试");
        // Starts a new deleteRun() without asking again, as the user has already confirmed. The
        // values are copied because this coroutine has ended by the time the button can be
        // pressed.
        bar.onAction = [host, id, title] { fireAndForget(deleteRun(host, id, title), QStringLiteral("删除已保存的回测报告")); };
    }
    bar.key = QStringLiteral("saved-run-delete-result");
    host->show(bar);
}

}  // namespace

// The id and title are taken by value, since the coroutine goes on after the click handler that
// started it has returned.
QCoro::Task<void> SavedRunsPage::confirmDelete(QString id, QString title) {
    // Copied into the frame before the wait, so it can be read afterwards without touching the
    // page.
    const CancelToken task = _deleting.token();
    QCoro::Task<bool> asked = askDelete(this);
    const bool yes = co_await asked;
    // Cancellation has to be ruled out before the next line uses the page to find its snack-bar
    // host. After that line no member is used, so leaving the page does not stop a deletion that
    // has begun.
    if (task->isCancelled() || !yes) co_return;
    QCoro::Task<void> deleting = deleteRun(VlSnackbarHost::of(this), std::move(id), std::move(title));
    co_await std::move(deleting);
}

}  // namespace vl
