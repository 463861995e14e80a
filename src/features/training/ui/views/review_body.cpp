/*
 * Lays out the review of one session as a column of blocks and keeps it in step with the session,
 * the review and the strategy book. Each watch stores its value in a member and calls show(),
 * which builds the content anew from those members, so the order of arrival does not matter. The
 * two chart widgets are exempt from the rebuild: they belong to the body and are moved into the
 * new curves card each time. The same body also goes into a sheet with a footer, opened by a
 * coroutine that ends with the sheet.
 */
#include "features/training/ui/views/review_body.h"

#include "design/controls/vl_button.h"
#include "design/controls/vl_figure.h"
#include "design/feedback/vl_async_view.h"
#include "design/controls/mini_line_chart.h"
#include "design/feedback/vl_spinner.h"
#include "design/layout/vl_layout.h"
#include "design/sheets/vl_sheet.h"
#include "features/training/state/review_providers.h"
#include "features/training/state/train_providers.h"
#include "features/training/ui/views/result_parts.h"
#include "features/training/ui/views/review_blocks.h"
#include "features/training/ui/views/review_lines.h"
#include "features/training/ui/views/review_widgets.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vl {
namespace {

const ReviewStyle& rs() { return vlStyle<ReviewStyle>(); }

// Expects a note that is trimmed and not empty; blocks() checks both, so there is no empty case
// here.
QWidget* noteRecall(const QString& note) {
    const ReviewStyle& st = rs();
    auto* box = new ReviewBox({&VlPalette::surface2, &VlPalette::border, st.border, &ReviewStyle::radiusSmall, st.boxPadding});
    box->setObjectName(QStringLiteral("review-note-recall"));
    box->column()->addWidget(reviewRow({reviewIcon(QStringLiteral("edit_note"), st.iconLine, &VlPalette::accent),
                                        reviewText(QStringLiteral("你当时写：") + note, st.body, &VlPalette::text, QStringLiteral("review-note-text"))},
                                       st.gapSmall, 1, Qt::AlignTop));
    return box;
}

QWidget* spinnerBox() {
    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(rs().gapEnd, rs().gapEnd, rs().gapEnd, rs().gapEnd);
    layout->addWidget(new VlSpinner(std::nullopt, 2), 0, Qt::AlignCenter);
    return box;
}

}  // namespace

// The values are positional and follow the field order of Options: padding, chart, tapToSeek,
// noteRecall. The last two are both bool, so swapping those fields in the struct would still
// compile and change the meaning here.
ReviewBody::Options ReviewBody::sheetForm() { return {rs().sheetPadding, nullptr, false, false}; }

ReviewBody::ReviewBody(const QString& sessionId, const Options& options, QWidget* parent)
    : QWidget(parent), _sessionId(sessionId), _options(options), _chart(options.chart), _layout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("review-body"));
    _layout->setContentsMargins(0, 0, 0, 0);
    if (_chart) {
        // Taking the chart as a child at once gives it an owner even if no curves card is ever
        // built. It stays hidden because it is not in a layout yet and would otherwise lie loose
        // over the body.
        _chart->setParent(this);
        _chart->hide();
    }
    reviewHeightForWidth(this);
    // The constructor does not call show() itself; the content is built from these three
    // callbacks.
    _sessionWatch = appContainer().listen(
        reviewSessionProvider(sessionId),
        [this](const AsyncValue<SessionView>& value) {
            _session = value;
            show();
        },
        true);
    _reviewWatch = appContainer().listen(
        reviewProvider(sessionId),
        [this](const AsyncValue<SessionReview>& value) {
            _review = value;
            show();
        },
        true);
    _bookWatch = appContainer().listen(
        strategyBookProvider,
        [this](const AsyncValue<StrategyBook>& book) {
            const StrategyBook* loaded = book.valueOrNull();
            // A book that is loading or has failed empties the copy, so blocks() then passes a
            // null book instead of an outdated one.
            _book = loaded ? std::optional(*loaded) : std::nullopt;
            show();
        },
        true);
}

void ReviewBody::show() {
    // The charts keep their state across rebuilds: take them out of the blocks about to go.
    for (QWidget* kept : {static_cast<QWidget*>(_chart), static_cast<QWidget*>(_curves)}) {
        if (!kept) continue;
        // A widget is deleted together with its parent. Moving the charts back to the body before
        // the old blocks go is what saves them from that deletion.
        kept->setParent(this);
        kept->hide();
    }
    QWidget* next;
    // The value is tested before the error, so a review that is present stays on screen even if
    // the state also carries an error. The spinner is left for the case with neither.
    if (const SessionReview* review = _review.valueOrNull()) {
        const SessionView* view = _session.valueOrNull();
        next = blocks(*review, view ? std::optional(*view) : std::nullopt);
    } else if (_review.hasError()) {
        auto* view = new VlAsyncView;
        view->setLabel(QStringLiteral("复盘"));
        view->setScrollable(false);
        // The handler holds a copy of the id and not the body, so it does not depend on the body's
        // lifetime.
        view->setOnRetry([id = _sessionId] { appContainer().invalidate(reviewProvider(id)); });
        view->setState(VlAsyncState::failed(_review.error(), _review.isLoading()));
        next = view;
    } else {
        next = spinnerBox();
    }
    if (_current) {
        // Hiding takes the old content out of the layout's space at once, while deleteLater()
        // keeps the object alive until control is back in the event loop. A handler of the old
        // content that is still on the call stack therefore does not lose its widget.
        _current->hide();
        _current->deleteLater();
    }
    _current = next;
    _layout->addWidget(next);
    next->show();
}

QWidget* ReviewBody::blocks(const SessionReview& review, const std::optional<SessionView>& view) {
    const ReviewStyle& st = rs();
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("review-blocks"));
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(_options.padding);
    column->setSpacing(st.gapBlock);
    // Some block makers may yield null when they have nothing to show; such a block is skipped
    // here, so the calls below need no check of their own.
    auto add = [column](QWidget* block) {
        if (block) column->addWidget(block);
    };
    add(reviewColumn([&](QVBoxLayout* head) {
        head->addWidget(reviewText(QStringLiteral("复盘"), st.caption, &VlPalette::muted));
        head->addSpacing(st.gapRow);
        head->addWidget(reviewText(QStringLiteral("这一局的过程"), st.headingLarge, &VlPalette::text, QStringLiteral("review-title")));
    }));
    // These blocks need the session. If the review arrives first they are left out, and the
    // session watch's later show() builds the column again with them in place.
    if (view) {
        if (const std::optional<QString> notice = notCountedText(*view))
            add(reviewText(*notice, st.note, &VlPalette::muted, QStringLiteral("review-not-counted")));
        if (view->score) add(sessionVerdict(*view->score));
        const QString note = view->note.value_or(QString()).trimmed();
        if (_options.noteRecall && !note.isEmpty()) add(noteRecall(note));
    }
    if (review.goal) add(goalVerdict(*review.goal));
    if (view && view->prev) add(prevCompare(*view->prev, PrevNow::of(view->score)));
    if (view && view->strategy) {
        // The pointer refers to the _book member and is used during this call only. With no lines
        // the card is still added when the review has a byRule value.
        const QList<ExecutionLine> lines = sessionExecutionLines(*view, _book ? &*_book : nullptr);
        if (!lines.isEmpty() || review.byRule) add(strategyCard(*view, review.byRule, lines));
    }
    // Either source is enough for the card: curves without a chart, a chart without curves, or
    // both.
    if (review.hasCurves() || _chart) add(curvesCard(review, view));
    if (review.vsUsual) add(vsUsualBlock(*review.vsUsual, view ? view->score : std::nullopt));
    if (!review.gaps.isEmpty()) add(gapList(review, _sessionId, _options.tapToSeek));
    else if (!review.gapEmptyHint().isEmpty()) add(reviewText(review.gapEmptyHint(), st.note, &VlPalette::muted, QStringLiteral("review-gaps-none")));
    if (attributionShown(review)) add(attributionCard(review));
    // Until the session is there, default digits format the prices; the rebuild on its arrival
    // replaces them.
    const VlPriceDigits digits = view ? view->priceDigits() : VlPriceDigits();
    add(tradeList(review, _sessionId, _options.tapToSeek, digits));
    if (!review.trips.isEmpty() || !review.openLots.isEmpty())
        add(reviewCard(QStringLiteral("每一笔"), QStringLiteral("review-cause-card"),
                       tripCauses(review, digits)));
    if (view && view->isFinished()) add(dataRecipeCard(_sessionId));
    add(toProfileCard(review, view));
    return holder;
}

QWidget* ReviewBody::curvesCard(const SessionReview& review, const std::optional<SessionView>& view) {
    const ReviewStyle& st = rs();
    const bool curves = review.hasCurves();
    QWidget* body = reviewColumn([&](QVBoxLayout* column) {
        if (const std::optional<QString> holding = holdingLine(view)) {
            column->addWidget(reviewText(*holding, vlFigureFont({12}), &VlPalette::muted, QStringLiteral("review-holding-line")));
            column->addSpacing(st.gapSmall);
        }
        if (curves) {
            const MiniLineData data = equityCurveData(review.equityCurve, review.holdCurve, review.ruleCurve);
            const bool compact = VlLayout::of(this).sizeClass == VlSizeClass::compact;
            // The chart is created once, with its height picked from the size class at that
            // moment. Later rebuilds hand it new data only, which keeps its state.
            if (!_curves) _curves = new MiniLineChart(data, compact ? st.curveHeightCompact : st.curveHeight, this);
            else _curves->setData(data);
            if (QWidget* chart = equityCurve(review.equityCurve, review.holdCurve, review.ruleCurve, view ? view->score : std::nullopt, _curves))
                column->addWidget(chart);
        }
        // This leaves the lambda, not the method: the card is still made, with the curves alone.
        if (!_chart) return;
        if (curves) {
            column->addSpacing(st.gapBox);
            auto* divider = new ReviewBox({&VlPalette::border, std::nullopt, 0, 0, {}});
            divider->setFixedHeight(1);
            column->addWidget(divider);
            column->addSpacing(st.gapSmall);
            column->addWidget(reviewText(QStringLiteral("这一局的 K 线"), st.note, &VlPalette::muted));
            column->addSpacing(st.gapRow);
        }
        column->addWidget(_chart);
        // show() has hidden the chart explicitly, and a layout does not reveal such a widget by
        // itself. Without this call the card would hold an invisible chart.
        _chart->show();
    });
    // With curves the candles carry their own caption inside the card, added above. Without them
    // that caption is skipped and the card's title names the candles instead.
    return reviewCard(curves ? QStringLiteral("三条线") : QStringLiteral("这一局的 K 线"), QStringLiteral("review-curves-card"), body);
}

namespace {

// The review sheet: the body, the link back to the lesson that started the session and "知道了".
QWidget* reviewSheet(VlSheetRoute* route, const QString& sessionId) {
    const ReviewStyle& st = rs();
    auto* body = new ReviewBody(sessionId, ReviewBody::sheetForm());
    QWidget* footer = reviewColumn([&](QVBoxLayout* column) {
        // The provider's value is itself a function that can be unset, and it can return null for
        // this session. In both cases the footer holds just the button.
        if (const ReviewLessonLinks links = appContainer().read(reviewLessonLinksProvider)) {
            QWidget* link = links(ReviewLessonAsk{sessionId, std::nullopt, true, std::nullopt, [route] { route->dismiss(); }});
            if (link) {
                link->setObjectName(QStringLiteral("review-sheet-learn"));
                column->addWidget(link, 0, Qt::AlignLeft);
            }
        }
        auto* done = new VlButton(VlButtonVariant::tertiary, QStringLiteral("知道了"));
        done->setObjectName(QStringLiteral("review-sheet-done"));
        QObject::connect(done, &QPushButton::clicked, done, [route] { route->dismiss(); });
        column->addWidget(done);
    });
    auto* sheet = new VlSheet(body, footer, st.sheetHeightFactor, std::nullopt, QMarginsF());
    sheet->setObjectName(QStringLiteral("review-sheet"));
    return sheet;
}

}  // namespace

QCoro::Task<void> showReviewSheet(QWidget* context, QString sessionId) {
    // The id is a by-value parameter, so it lives in the coroutine frame across the wait. The
    // sheet's optional result is dropped, since callers just learn that it has closed.
    QCoro::Task<std::optional<bool>> shown = showVlSheet<bool>(VlSheetId::reviewSheet, context, [sessionId](VlSheetRoute* route) { return reviewSheet(route, sessionId); });
    co_await shown;
}

}  // namespace vl
