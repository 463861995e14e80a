/*
 * Shows a session's candles for the review, with fills, rule points, waves and notes, either whole
 * or cut back to one bar. Watches on the session, review, focused gap, hindsight and strategy book
 * store their value and call show(), while the indicator preferences go straight to applyPrefs().
 * show() builds the chart box when there is none, lets load() refill the controller when the key
 * has changed, and then replaces the banner and the notes. The candle view, legend, reference line
 * tools and indicator bar share one controller, which must outlive the view that draws it. Its
 * data signal also drives the pinned readout row and the bar's inputs.
 */
#include "features/training/ui/views/review_chart.h"

#include "design/feedback/vl_async_value_view.h"
#include "design/feedback/vl_spinner.h"
#include "design/layout/vl_layout.h"
#include "design/theme/vl_styles.h"
#include "design/theme/vl_theme.h"
#include "features/training/model/strategy_execution.h"
#include "features/training/state/indicator_prefs.h"
#include "features/training/state/review_providers.h"
#include "features/training/state/train_providers.h"
#include "core/async/fire_and_forget.h"
#include "features/training/ui/chart_legend.h"
#include "features/training/ui/indicator_bar.h"
#include "features/training/ui/ref_line_tools.h"
#include "features/training/ui/views/review_lines.h"
#include "features/training/ui/views/review_widgets.h"
#include "kline/chart/candle_chart.h"
#include "kline/chart/chart_controller.h"

#include <QHBoxLayout>
#include <QSet>
#include <QVBoxLayout>
#include <algorithm>

namespace vl {
namespace {

const ReviewStyle& rs() { return vlStyle<ReviewStyle>(); }

// Out of the layout at once, so that the notes or banner replacing it never stand beside it.
void retire(QWidget* widget) {
    widget->hide();
    widget->deleteLater();
}

// The bars of the chart in hindsight: the first h + 1 (at least one), else all of them.
QList<KlineBar> playedBars(const QList<KlineBar>& bars, std::optional<int> hindsight) {
    if (!hindsight) return bars;
    // With 100 bars, a hindsight of 4 keeps 5 bars, -1 is raised to 1 bar and 200 is cut to 100.
    const qsizetype keep = std::clamp<qsizetype>(*hindsight + 1, 1, bars.size());
    return bars.mid(0, keep);
}

// The limit is inclusive: with a hindsight of 4, a fill on bar 4 stays and one on bar 5 goes.
// Without hindsight the list comes back in full, in its old order.
QList<TrainFill> shownFills(const QList<TrainFill>& fills, std::optional<int> hindsight) {
    QList<TrainFill> out;
    for (const TrainFill& fill : fills)
        if (!hindsight || fill.barIndex <= *hindsight) out << fill;
    return out;
}

// Gives no mark for an absent wave or one that does not run forward, so from 3 to 9 is drawn but 9
// to 9 is not. The label price is the close at the wave's start, or 0 if that start lies outside
// the bars.
std::optional<VlWaveMark> waveMark(const std::optional<ReviewWave>& wave, const QList<KlineBar>& bars) {
    if (!wave || wave->fromI >= wave->toI) return std::nullopt;
    const double label = wave->fromI >= 0 && wave->fromI < bars.size() ? bars[wave->fromI].close : 0;
    return VlWaveMark{wave->fromI, wave->toI, wave->pct, label};
}

QWidget* markChip(const QString& letter, VlColorRole colour, const QString& text) {
    const ReviewStyle& st = rs();
    auto* block = new ReviewBox({colour, std::nullopt, 0, 2, st.badgePadding});
    block->column()->addWidget(reviewText(letter, st.noteBold, &VlPalette::onTrend, {}, 1));
    // The fixed policy keeps the coloured block as small as its letter, so spare width in the row
    // does not stretch it.
    block->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return reviewRow({block, reviewText(text, st.note, &VlPalette::muted, {}, 1)}, st.gapRow);
}

// h counts from 0 while the text counts from 1, so h = 4 reads as bar 5. The link does not touch
// the chart: it clears the provider, and the chart's own watch then restores the full view and
// retires this banner.
QWidget* hindsightBanner(int h, const QString& sessionId) {
    const ReviewStyle& st = rs();
    auto* banner = new ReviewBox({&VlPalette::accent, std::nullopt, 0, 0, st.badgePadding, st.bannerFillOpacity});
    banner->setObjectName(QStringLiteral("hindsight-banner"));
    auto* clear = reviewLink(
        QStringLiteral("看全部"), QStringLiteral("hindsight-clear"),
        [sessionId] { appContainer().notifier(hindsightProvider(sessionId)).clear(); }, 1, &st.noteBold);
    banner->column()->addWidget(reviewRow({reviewIcon(QStringLiteral("history"), st.iconPin, &VlPalette::accent),
                                           reviewText(QStringLiteral("只看到第 %1 根 —— 你按下按钮那一刻的画面").arg(h + 1), st.note, &VlPalette::text,
                                                      QStringLiteral("hindsight-text"), 1),
                                           clear},
                                          st.gapRow, 1));
    return banner;
}

}  // namespace

void loadReviewChart(VlChartController& controller, const SessionView& view, const std::optional<ReviewGap>& gap,
                     const std::optional<SessionReview>& review, const QList<VlStrategyMark>& marks,
                     std::optional<int> hindsight) {
    const QList<KlineBar> played = playedBars(view.bars, hindsight);
    // In hindsight the tail and the rule's points are emptied here, at the source, so the steps
    // below need no further test to keep later events out of the picture.
    const QList<KlineBar> tail = hindsight || !review ? QList<KlineBar>() : review->tailBars;
    const QList<ReviewRuleAction> actions = hindsight || !review ? QList<ReviewRuleAction>() : review->ruleActions;
    controller.setExtraMetric(view.extraMetric);
    controller.setPeriods(view.periods());
    controller.setWarmup(view.warmup);
    // Played bars and tail go in as one list, and the tail count then tells how many at its end
    // were not played. With 100 played and 20 following, the controller gets 120 bars and a tail
    // of 20.
    controller.reset(played + tail);
    controller.setTailBars(int(tail.size()));
    // An empty list is not passed on here. When ReviewChart::load() is the caller, applyPrefs()
    // follows and sets the marks again, or an empty list if the levels are switched off.
    if (!marks.isEmpty()) controller.setStrategyMarks(marks);
    // Every row in view, also cut back to a trip's opening.
    controller.fitAll();

    VlPositionMarks position;
    if (!hindsight && review) {
        // Outside hindsight the played bars are the session's full list, so the wave positions can
        // be looked up in view.bars directly.
        for (const std::optional<ReviewWave>* wave : {&review->bestWave, &review->worstWave})
            if (const std::optional<VlWaveMark> mark = waveMark(*wave, view.bars)) position.waves << *mark;
    }
    // Cut back to a trip's opening, the chart shows no wave at all, the gap in focus included.
    if (!hindsight && gap && gap->fromI < gap->toI) position.waves << VlWaveMark{gap->fromI, gap->toI, gap->impactPct, 0};
    // The move after the end runs from the last played close to the last tail close: from 10 to 11
    // gives (11 / 10 - 1) * 100 = 10 percent. Both closes must be positive, which also rules out a
    // division by zero.
    if (!tail.isEmpty() && !played.isEmpty() && played.last().close > 0 && tail.last().close > 0) {
        const double from = played.last().close;
        position.waves << VlWaveMark{played.last().index, tail.last().index, (tail.last().close / from - 1) * 100, from};
    }
    for (const TrainFill& fill : shownFills(view.fills, hindsight))
        position.fills << VlFillMark{fill.barIndex, fill.price, fill.isBuySide(), fill.forced, fill.markLabel()};
    // The rule's points share the list with the trainee's fills. Their fourth value is fixed to
    // true, where a fill passes its own forced flag, and their label is constant.
    for (const ReviewRuleAction& action : actions)
        position.fills << VlFillMark{action.i, action.price, action.action == FillSide::buy, true, QStringLiteral("标")};
    controller.setPositionMarks(position);
}

// Joins the inputs into one comparable text, for instance "s1|true|20|4|12-18|-1|3" for 20 tail
// bars, 4 rule actions, a gap from 12 to 18, no hindsight and 3 marks. The -1 keeps "no hindsight"
// apart from hindsight at bar 0. An input added to loadReviewChart() has to be added here too, or
// a change in it would not reload the chart.
QString reviewChartKey(const QString& sessionId, const std::optional<SessionReview>& review, const std::optional<ReviewGap>& gap,
                       std::optional<int> hindsight, int marks) {
    return QStringList{sessionId,
                       review ? QStringLiteral("true") : QStringLiteral("false"),
                       QString::number(review ? review->tailBars.size() : 0),
                       QString::number(review ? review->ruleActions.size() : 0),
                       gap ? QStringLiteral("%1-%2").arg(gap->fromI).arg(gap->toI) : QString(),
                       QString::number(hindsight.value_or(-1)),
                       QString::number(marks)}
        .join(u'|');
}

// Returns null while there is no review, so the caller must test the result before adding it to a
// layout.
QWidget* reviewChartNotes(const std::optional<SessionReview>& review, const SessionView& view, std::optional<int> hindsight) {
    if (!review) return nullptr;
    const ReviewStyle& st = rs();
    // Both counts drop to 0 in hindsight, matching what loadReviewChart() draws, so the notes do
    // not explain marks that are not in the picture.
    const qsizetype tail = hindsight ? 0 : review->tailBars.size();
    const qsizetype actions = hindsight ? 0 : review->ruleActions.size();
    const bool fills = !shownFills(view.fills, hindsight).isEmpty();
    auto* notes = reviewColumn([&](QVBoxLayout* column) {
        column->setContentsMargins(0, st.gapRow, 0, 0);
        if (view.isFinished()) {
            // A tail gets its caption. Without one, and outside hindsight, the cursor decides the
            // text: 80 of 100 bars means the later part is absent, 100 of 100 means nothing could
            // follow. In hindsight neither is said, since the tail is merely hidden then.
            if (tail > 0)
                column->addWidget(reviewText(QStringLiteral("虚线框住的是结算之后那 %1 根").arg(tail) + afterQuitTotalNote(*review) +
                                                 QStringLiteral(" —— 它只画在图里，不计入任何成绩。"),
                                             st.note, &VlPalette::muted, QStringLiteral("review-tail-caption")));
            else if (!hindsight)
                column->addWidget(reviewText(view.cursor < view.totalBars ? QStringLiteral("结算之后的那一段没取到 —— 这份复盘里没有它的 K 线。")
                                                                          : QStringLiteral("这一局打满了全程 —— 结算那一刻就是最后一根，没有「之后」可看。"),
                                             st.note, &VlPalette::muted, QStringLiteral("review-tail-none")));
        }
        if (fills || actions > 0) {
            QList<QWidget*> chips;
            // One visible fill is enough for both chips, so a session with buys alone still
            // explains the sell mark.
            if (fills) chips << markChip(QStringLiteral("B"), &VlPalette::up, QStringLiteral("你的买入")) << markChip(QStringLiteral("S"), &VlPalette::down, QStringLiteral("你的卖出"));
            if (actions > 0) chips << markChip(QStringLiteral("标"), &VlPalette::accent, QStringLiteral("照规则的买卖点 · 这一局动手 %1 次").arg(actions));
            QWidget* legend = reviewWrap(chips, st.gapBox, st.gapTiny);
            legend->setObjectName(QStringLiteral("review-mark-legend"));
            column->addWidget(legend);
        }
        // The count is also 0 in hindsight, where the points are held back and not absent. Without
        // the first test this note would then wrongly say that there are none.
        if (!hindsight && actions == 0)
            column->addWidget(reviewText(QStringLiteral("这一局没有可比的标准买卖点 —— 这条对照这一局算不出来，也就没有动作点可对。"), st.note, &VlPalette::muted,
                                         QStringLiteral("review-rule-none")));
    });
    notes->setObjectName(QStringLiteral("review-chart-notes"));
    return notes;
}

ReviewChart::ReviewChart(const QString& sessionId, QWidget* parent)
    : QWidget(parent), _sessionId(sessionId), _controller(std::make_unique<VlChartController>()), _layout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("review-chart"));
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    reviewHeightForWidth(this);
    // Connected before the first load, so the data change which that load sets off already pins
    // the readout row.
    connect(_controller.get(), &VlChartController::dataChanges, this, [this] { pinReadoutRow(); });
    auto refresh = [this] { show(); };
    _watches.push_back(appContainer().listen(reviewSessionProvider(sessionId), [this, refresh](const AsyncValue<SessionView>& v) {
        _session = v;
        refresh();
    }));
    _watches.push_back(appContainer().listen(reviewProvider(sessionId), [this, refresh](const AsyncValue<SessionReview>& v) {
        _review = v;
        refresh();
    }));
    _watches.push_back(appContainer().listen(focusedGapProvider(sessionId), [this, refresh](const std::optional<ReviewGap>& g) {
        _gap = g;
        refresh();
    }));
    _watches.push_back(appContainer().listen(hindsightProvider(sessionId), [this, refresh](const std::optional<int>& h) {
        _hindsight = h;
        refresh();
    }));
    _watches.push_back(appContainer().listen(strategyBookProvider, [this, refresh](const AsyncValue<StrategyBook>& b) {
        const StrategyBook* book = b.valueOrNull();
        _book = book ? std::optional(*book) : std::nullopt;
        refresh();
    }));
    // Preferences skip show(): they alter how the loaded bars are drawn, so neither the bars nor
    // the notes have to be made again.
    _watches.push_back(appContainer().listen(indicatorPrefsProvider, [this](const IndicatorPrefs& prefs) { applyPrefs(prefs); }));
    // The chart's height follows the window's width, also when the window is resized.
    VlLayout::watch(this, [this](const VlLayout&) {
        if (_box) _box->setFixedHeight(boxHeight());
    });
    // The starting values are read directly into the members and shown with a single show(). The
    // preferences are not among them, because load() reads them itself.
    _session = appContainer().read(reviewSessionProvider(sessionId));
    _review = appContainer().read(reviewProvider(sessionId));
    _gap = appContainer().read(focusedGapProvider(sessionId));
    _hindsight = appContainer().read(hindsightProvider(sessionId));
    const AsyncValue<StrategyBook> book = appContainer().read(strategyBookProvider);
    if (const StrategyBook* loaded = book.valueOrNull()) _book = *loaded;
    show();
}

ReviewChart::~ReviewChart() {
    // Members are destroyed before the QWidget base deletes its children, so left to Qt the view
    // would outlive the controller. If no chart was built the pointer is null and the delete does
    // nothing.
    delete _chart;  // the view goes before the controller it draws
    _controller->dispose();
}

// A width of 1000 at text scale 1 gives 340 + 34 + 18 + 8 = 400, and 424 in hindsight, when the
// banner also needs room in the box. A width of 600 gives 204, which is raised to 260, so 320 in
// total. The result depends on _hindsight, so that member must be set first.
int ReviewChart::boxHeight() const {
    const qreal scale = vlTextScale(this);
    const qreal width = VlLayout::of(this).width;
    qreal height = std::clamp(0.34 * width, 260.0, 420.0) + 34 + 18 * scale + 8;
    if (_hindsight) height += 24 * scale;
    return int(height);
}

void ReviewChart::show() {
    const SessionView* view = _session.valueOrNull();
    if (!view) {
        if (_box) _box->deleteLater();
        if (_notes) retire(_notes);
        // Forgetting the key makes the next load() refill the controller even if the session comes
        // back with the same seven values.
        _key.reset();
        QWidget* next = nullptr;
        // The failure card here retries the session alone. When the review has failed as well,
        // nothing is put in this place; ReviewBody has a failure view for that error.
        if (_session.hasError() && !_review.hasError()) {
            auto* failed = new VlAsyncView;
            failed->setLabel(QStringLiteral("图"));
            failed->setScrollable(false);
            failed->setOnRetry([id = _sessionId] { appContainer().invalidate(reviewSessionProvider(id)); });
            failed->setState(VlAsyncState::failed(_session.error(), _session.isRefreshing()));
            next = failed;
        } else if (!_session.hasError()) {
            next = new VlSpinner(std::nullopt, 2);
        }
        // The spinner or the failure stands in the chart's own box, so the page keeps its height.
        const Qt::Alignment place = _session.hasError() ? Qt::Alignment{} : Qt::AlignCenter;
        // The failure view gets no alignment and fills the box, while the spinner is centred in
        // it. With nothing to show, _box becomes null, which the code that uses it tests for.
        _box = next ? reviewColumn([next, place](QVBoxLayout* column) { column->addWidget(next, 1, place); }) : nullptr;
        if (_box) {
            _box->setObjectName(QStringLiteral("review-chart-wait"));
            _box->setFixedHeight(boxHeight());
            _layout->addWidget(_box);
        }
        return;
    }
    QList<VlStrategyMark> marks;
    // Until the book has loaded a null is passed. The mark count is part of the key, so a book
    // that adds levels leads to a reload.
    for (const StrategyLevel& level : sessionStrategyLevels(*view, _book ? &*_book : nullptr)) marks << VlStrategyMark{level.price, level.label};
    const SessionReview* loaded = _review.valueOrNull();
    const std::optional<SessionReview> review = loaded ? std::optional(*loaded) : std::nullopt;
    // The box is built when no chart exists and is kept by later calls, so a new gap or hindsight
    // value changes the controller's content and not the widgets.
    if (!_chart) buildBox(*view);
    load(*view, review, marks);
    _controller->applyTheme(VlTheme::of(this));
    if (_banner) retire(_banner);
    if (_hindsight) {
        _banner = hindsightBanner(*_hindsight, _sessionId);
        // The cast relies on buildBox() giving the box a QVBoxLayout. Index 0 places the banner
        // above the legend.
        static_cast<QVBoxLayout*>(_box->layout())->insertWidget(0, _banner);
    }
    // Set again on each pass, because a change of hindsight changes the height.
    _box->setFixedHeight(boxHeight());
    if (_notes) retire(_notes);
    _notes = reviewChartNotes(review, *view, _hindsight);
    if (_notes) _layout->addWidget(_notes);
}

void ReviewChart::buildBox(const SessionView& view) {
    const ReviewStyle& st = rs();
    if (_box) _box->deleteLater();
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* legend = new ChartLegend(_controller.get(), view.extraMetric, ChartLegend::Form::line);
    column->addWidget(legend);
    column->addSpacing(st.gapTiny);
    _chart = new VlCandleChart(*_controller, view.extraMetric);
    _chart->setObjectName(QStringLiteral("review-candles"));
    auto* tools = new RefLineToolsOverlay(_controller.get(), 4, view.extraMetric, _chart);
    tools->setCurrentPrice(view.lastClose);
    // The inset is taken from where the tools end, plus a small gap, so the overlay on top of the
    // chart has a strip of its own.
    _controller->setTopInset(tools->homeBottom() + st.gapTiny);
    column->addWidget(_chart, 1);
    auto* divider = new ReviewBox({&VlPalette::border, std::nullopt, 0, 0, {}});
    divider->setFixedHeight(1);
    column->addWidget(divider);
    // On the first build _view is still empty, so these inputs use the daily periods and no
    // benchmark. The load() that follows ends in applyPrefs(), which hands the bar the session's
    // own inputs.
    _bar = new IndicatorBar(barInputs());
    _bar->setObjectName(QStringLiteral("review-indicator-bar"));
    column->addWidget(_bar);
    // The bar follows the room the chart gives its panels; a hover also bumps the chart's data, so
    // only a change of that room rebuilds it.
    connect(_controller.get(), &VlChartController::dataChanges, _bar, [this] {
        const std::pair<int, bool> room{_controller->hiddenSubCount(), _controller->volumeHiddenForRoom()};
        if (room == _barRoom) return;
        // Stored before the inputs are set, so a further data change with the same room, say one
        // hidden panel and volume visible, ends at the comparison above.
        _barRoom = room;
        _bar->setInputs(barInputs());
    });
    _box = box;
    // Index 0 keeps the box above notes that are already in the layout.
    _layout->insertWidget(0, box);
}

IndicatorBarInputs ReviewChart::barInputs() const {
    const IndicatorPrefs prefs = appContainer().read(indicatorPrefsProvider);
    const QList<VlPeriod> periods = _view ? _view->periods() : vlDailyPeriods();
    IndicatorBarInputs in;
    in.maxHeight = boxHeight();
    in.period = prefs.periodFor(periods);
    in.periods = periods;
    in.hasBenchmark = _view && _view->hasBenchmark;
    if (_view && _view->extraMetric) in.extraLabel = _view->extraMetric->label;
    in.overlays = prefs.overlays;
    in.subs = prefs.subs;
    in.hiddenSubCount = _controller->hiddenSubCount();
    in.volumeHidden = _controller->volumeHiddenForRoom();
    // No settings button here: the review chart only switches what the bar offers.
    in.onPeriod = [](VlPeriod period) { fireAndForget(appContainer().notifier(indicatorPrefsProvider).setPeriod(period), QStringLiteral("review period")); };
    // The bar's handlers write to the preferences provider and not to the controller. The change
    // comes back through the watch on that provider, so the chart and the bar are updated from one
    // source.
    in.onSub = [](VlSubIndicator sub) { fireAndForget(appContainer().notifier(indicatorPrefsProvider).setSub(sub), QStringLiteral("review sub")); };
    in.onOverlays = [](QList<VlOverlay> overlays) {
        fireAndForget(appContainer().notifier(indicatorPrefsProvider).setOverlays(std::move(overlays)), QStringLiteral("review overlays"));
    };
    return in;
}

void ReviewChart::load(const SessionView& view, const std::optional<SessionReview>& review, const QList<VlStrategyMark>& marks) {
    const QString key = reviewChartKey(_sessionId, review, _gap, _hindsight, int(marks.size()));
    if (key == _key) return;
    _key = key;
    // Kept so that applyPrefs() can switch the levels off and on again later without a reload.
    _marks = marks;
    // Must be set before the controller is filled: its data signal runs pinReadoutRow(), which
    // would otherwise look for the row in the previous session data, or in none.
    _view = view;
    ++_loads;
    loadReviewChart(*_controller, view, _gap, review, marks, _hindsight);
    // Needed after each load, because the period is chosen from those the session allows and the
    // levels may be switched off.
    applyPrefs(appContainer().read(indicatorPrefsProvider));
}

void ReviewChart::applyPrefs(const IndicatorPrefs& prefs) {
    const QList<VlPeriod> allowed = _view ? _view->periods() : QList<VlPeriod>{VlPeriod::day, VlPeriod::week, VlPeriod::month};
    VlChartPrefs chart;
    chart.candleStyle = prefs.candleStyle;
    chart.mode = prefs.mode;
    chart.overlays = QSet<VlOverlay>(prefs.overlays.begin(), prefs.overlays.end());
    chart.params = prefs.params;
    chart.period = prefs.periodFor(allowed);
    chart.priceAxis = prefs.priceAxis;
    chart.subs = QSet<VlSubIndicator>(prefs.subs.begin(), prefs.subs.end());
    _controller->applyPrefs(chart);
    // Switched-off levels are replaced by an empty list, while _marks itself stays untouched.
    _controller->setStrategyMarks(prefs.showStrategyLevels ? _marks : QList<VlStrategyMark>());
    if (_bar) _bar->setInputs(barInputs());
}

// Finds the row of the last bar the trainee had seen: the hindsight bar if set, else the last
// played bar, never one of the tail. The hindsight position is clamped to the list, so 200 among
// 100 bars means the last one.
std::optional<int> ReviewChart::frameEndRow() const {
    if (!_view || _view->bars.isEmpty()) return std::nullopt;
    const qsizetype n = _view->bars.size();
    const int target = _hindsight ? _view->bars[std::clamp<qsizetype>(*_hindsight, 0, n - 1)].index : _view->bars.last().index;
    // An upper bound on the rows to search: 30 warm-up and 100 played bars give rows 0 to 129. If
    // the chosen period has fewer rows, the missing bar ends the search.
    const int rows = int(n + _view->warmup.size());
    for (int row = 0; row < rows; ++row) {
        const std::optional<KlineBar> bar = _controller->source().barAtRow(row);
        if (!bar) return std::nullopt;
        // Accepting a larger index still finds a row when no bar carries exactly the target, as
        // can happen when one row stands for several days.
        if (bar->index >= target) return row;
    }
    return std::nullopt;
}

void ReviewChart::pinReadoutRow() {
    if (!_view) return;
    const std::optional<int> row = frameEndRow();
    if (!row) return;
    // A hover on a row other than the pinned one is the user's and is left alone. If row 129 is
    // pinned and hovered and the frame now ends at row 34, the pin moves to 34; with the pointer
    // on row 80 nothing happens.
    if (_controller->hoverRow() && _controller->hoverRow() != _pinnedRow) return;
    // Stored before the hover is set, since a hover signals a data change too and the nested call
    // must recognise this row as the pinned one.
    _pinnedRow = row;
    _controller->setHoverRow(row);
}

}  // namespace vl
