/*
 * Shows one saved report, driven by an asynchronous value. The page subscribes to the provider for
 * its run id, and each value that arrives passes through show(), which picks one of four views:
 * the report, the missing card, a failure with a retry, or a spinner. Each of them reaches the
 * layout through replaceContent(). The ways back to the list, in the header and inside the views,
 * go through toList().
 */
#include "features/backtest/ui/saved_run_detail_page.h"

#include "core/network/api_exception.h"
#include "core/router/router_provider.h"
#include "design/nav/vl_page_header.h"
#include "design/controls/vl_button.h"
#include "design/feedback/vl_async_view.h"
#include "design/feedback/vl_spinner.h"
#include "design/layout/vl_page_frame.h"
#include "design/layout/vl_scroll_fade.h"
#include "design/nav/vl_back_button.h"
#include "features/backtest/model/saved_at_label.h"
#include "features/backtest/state/saved_runs.h"
#include "features/backtest/ui/backtest_result.h"
#include "features/backtest/ui/backtest_widgets.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vl {

namespace {


void toList() { vlRouter().go(QStringLiteral("/backtest/runs")); }

// An exception_ptr can be examined only by rethrowing it, hence the throw and catch here. The
// pointer must not be null, because rethrowing a null one is undefined; show() tests it first. An
// ApiException with 404 gives true, while one with 500 or an exception of another type gives false
// and ends in the failure view.
bool isMissing(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& e) {
        return e.statusCode() == 404;
    } catch (...) {
        return false;
    }
}

// The button is its own connection context and the handler captures nothing, so it does not depend
// on the page or view that holds it.
VlButton* listButton(VlButtonVariant variant, const QString& text, const QString& key) {
    auto* button = new VlButton(variant, text);
    button->setObjectName(key);
    button->setTapTarget(true);
    QObject::connect(button, &QPushButton::clicked, button, [] { toList(); });
    return button;
}

QWidget* missingView() {
    const BacktestStyle& st = btStyle();
    QWidget* view = btColumn([&](QVBoxLayout* column) {
        column->setContentsMargins(st.pagePadding);
        column->addWidget(vlText(QStringLiteral("这条记录不在（可能已被删掉，或者它不是你的）"), st.f15, &VlPalette::text));
        column->addSpacing(st.gapSmall);
        column->addWidget(vlText(QStringLiteral("它可能被删掉了，也可能它属于另一个账号 —— 这两种情况服务端不区分。"), st.f12, &VlPalette::muted));
        column->addSpacing(st.gapLarge);
        column->addWidget(listButton(VlButtonVariant::focus, QStringLiteral("回测报告"), QStringLiteral("saved-run-missing-back")), 0,
                          Qt::AlignLeft);
        column->addStretch(1);
    });
    view->setObjectName(QStringLiteral("saved-run-missing"));
    return view;
}

QWidget* header(const SavedBacktestRunSummary& run) {
    const BacktestStyle& st = btStyle();
    auto* box = new BacktestBox(&BacktestStyle::surface, true, st.cardPadding);
    box->setObjectName(QStringLiteral("saved-run-header"));
    box->column()->addWidget(vlText(run.title(), st.f15Strong, &VlPalette::text, QStringLiteral("saved-run-title")));
    box->column()->addSpacing(st.gapTiny);
    box->column()->addWidget(vlText(QStringLiteral("保存于 ") + savedAtLabel(run.savedAt), st.f12, &VlPalette::muted,
                                    QStringLiteral("saved-run-saved-at")));
    box->column()->addSpacing(st.gapSmall);
    box->column()->addWidget(vlText(QStringLiteral("下面是保存当时的那份报告，行情与样本没有冻结：今天重跑一遍，数字可能与它不完全一样。"), st.f12,
                                    &VlPalette::muted, QStringLiteral("saved-run-frozen-note")));
    return box;
}

}  // namespace

// In show() the report is a local that ends when show() returns, so nothing built here may keep a
// reference to it.
SavedRunDetailBody::SavedRunDetailBody(const SavedBacktestRunSummary& summary, const BacktestReport& report, QWidget* parent)
    : QWidget(parent) {
    const BacktestStyle& st = btStyle();
    QWidget* list = btColumn([&](QVBoxLayout* column) {
        column->setContentsMargins(st.pagePadding);
        column->addWidget(header(summary));
        // Kept though no gap is named here: without it the bordered header card would touch the
        // result's first bordered card, which stand 12 apart from each other.
        column->addSpacing(st.gapMedium);
        column->addWidget(new BacktestResult(report));
        column->addSpacing(st.gapLarge);
        column->addWidget(listButton(VlButtonVariant::tertiary, QStringLiteral("← 回测报告"), QStringLiteral("saved-run-back")), 0,
                          Qt::AlignLeft);
        column->addStretch(1);
    });
    QScrollArea* scroll = btScrolling(list, QStringLiteral("saved-run-detail-scroll"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

SavedRunDetailPage::SavedRunDetailPage(const QString& runId, QWidget* parent) : QWidget(parent), _runId(runId) {
    setObjectName(QStringLiteral("saved-run-detail-page"));
    auto* appBar = new VlPageHeader(QStringLiteral("已保存的报告"), QStringLiteral("saved-run-page-title"));
    // The button appears only when there is a route to pop, yet its action goes to the list's
    // location instead of popping, so it leads to the list whatever page came before.
    if (vlRouter().canPop()) appBar->addBackButton(QStringLiteral("/backtest/runs"))->setAction([] { toList(); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(appBar);
    // _body has no initial value in the header, and show() writes into it through
    // replaceContent(). It must therefore exist before listen() is called, in case a value is
    // delivered during that call.
    _body = new QVBoxLayout;
    layout->addLayout(_body, 1);
    _watch = appContainer().listen(
        savedRunDetailProvider(runId),
        [this](const AsyncValue<SavedBacktestRunDetail>& value) { show(value); },
        true);
}

// A value wins over an error: while valueOrNull() gives a report, an error held beside it is not
// shown. Only without a usable report does the error count, with 404 going to the missing card and
// the rest to the retry view. Neither value nor error means the first load is still running.
void SavedRunDetailPage::show(const AsyncValue<SavedBacktestRunDetail>& value) {
    auto framed = [](QWidget* child) { return new VlPageFrame(child, VlPageFrame::unlimited, Qt::AlignTop | Qt::AlignLeft); };
    std::exception_ptr error = value.error();
    if (const SavedBacktestRunDetail* detail = value.valueOrNull()) {
        // A stored report that fails the report reader shows as any other failure.
        try {
            const BacktestReport report = detail->toReport();
            // The new body is complete before replaceContent() is entered, so an exception while
            // reading or building leaves the earlier content in place until the failure view below
            // takes over.
            replaceContent(framed(new SavedRunDetailBody(detail->summary, report)));
            return;
        } catch (...) {
            error = std::current_exception();
        }
    }
    if (error && isMissing(error)) {
        replaceContent(framed(missingView()));
    } else if (error) {
        auto* view = new VlAsyncView;
        view->setLabel(QStringLiteral("这份报告"));
        view->setNote(QStringLiteral("刷新这一页不会改动任何东西。"));
        view->setScrollable(true);
        // The handler copies the id and does not touch the page. Invalidating the provider is
        // enough, since the subscription made in the constructor brings the next value back to
        // show().
        view->setOnRetry([id = _runId] { appContainer().invalidate(savedRunDetailProvider(id)); });
        view->setState(VlAsyncState::failed(error, value.isLoading()));
        replaceContent(framed(view));
    } else {
        // The spinner goes in without the frame, which aligns its child to the top left; the two
        // stretches centre it in the height.
        replaceContent(btColumn([](QVBoxLayout* column) {
            column->addStretch(1);
            column->addWidget(new VlSpinner, 0, Qt::AlignHCenter);
            column->addStretch(1);
        }));
    }
}

// The first call passes a null _content, as nothing has been shown yet.
void SavedRunDetailPage::replaceContent(QWidget* next) {
    btSwap(_body, _content, next);
}

}  // namespace vl
