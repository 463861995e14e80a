#include "features/training/ui/game/game_body.h"

#include "core/async/fire_and_forget.h"
#include "core/router/router_provider.h"
#include "design/feedback/vl_spinner.h"
#include "design/layout/vl_layout.h"
#include "design/nav/vl_sign_in.h"
#include "design/nav/vl_icon_button.h"
#include "design/theme/vl_icons.h"
#include "design/theme/vl_styles.h"
#include "features/training/state/indicator_prefs.h"
#include "features/training/state/train_providers.h"
#include "features/training/ui/chart_legend.h"
#include "features/training/ui/chart_settings_sheet.h"
#include "features/training/ui/game/game_host.h"
#include "features/training/ui/game/training_widgets.h"
#include "features/training/ui/indicator_bar.h"
#include "features/training/ui/ref_line_tools.h"
#include "kline/chart/candle_chart.h"
#include "kline/chart/chart_controller.h"
#include "kline/chart/kit/chart.h"
#include "kline/chart/kit/chart_view.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QtMath>
#include <algorithm>
#include <utility>

namespace vl {

QStringList howToPlayLines(int barsToPlay) {
    return {QStringLiteral("真实历史行情，隐去了名字和日期。"), QStringLiteral("点「观望 →」往前走一根，看好就买入。"),
            QStringLiteral("走完 %1 根自动揭晓，看你跑没跑赢「一直拿着」。").arg(barsToPlay)};
}

QList<VlPeriod> sessionPeriods(const SessionView& view) { return view.periods(); }

void pushPrefsToChart(VlChartController& chart, const QList<VlPeriod>& periods) {
    const IndicatorPrefs prefs = appContainer().read(indicatorPrefsProvider);
    VlChartPrefs p;
    p.candleStyle = prefs.candleStyle;
    p.mode = prefs.mode;
    p.overlays = QSet<VlOverlay>(prefs.overlays.begin(), prefs.overlays.end());
    p.params = prefs.params;
    p.period = prefs.periodFor(periods);
    p.priceAxis = prefs.priceAxis;
    p.subs = QSet<VlSubIndicator>(prefs.subs.begin(), prefs.subs.end());
    chart.setPeriods(periods);
    chart.applyPrefs(p);
}

void signInOver(QWidget* context) {
    if (context) fireAndForget(vlShowSignIn(context->window()), QStringLiteral("sign-in dialog"));
}

QWidget* loggedOutBanner() {
    const TrainingStyle& st = trStyle();
    auto* box = new TrBox(false);
    box->setObjectName(QStringLiteral("logged-out-banner"));
    box->setColors(st.riseTint, st.riseTint);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(st.chipPadding);
    auto* lock = new VlIconView(QStringLiteral("lock"), st.bannerIcon);
    lock->setColorRole(&VlPalette::up);
    row->addWidget(lock);
    row->addWidget(trText(QStringLiteral("登录已失效 —— 这一局还在，但走一步、下单都会被拒"), st.f12, &VlPalette::up, {}, 2), 1);
    auto* login = new VlButton(VlButtonVariant::tertiary, QStringLiteral("去登录"));
    login->setObjectName(QStringLiteral("logged-out-login"));
    login->setLook(st.bannerLogin);
    login->setMinimumSize(st.tapTarget, st.bannerActionHeight);
    QObject::connect(login, &QPushButton::clicked, login, [login] { signInOver(login); });
    row->addWidget(login);
    return box;
}

namespace {

// While the session is read again after an action whose outcome is unknown.
QWidget* confirmingBanner(std::function<void()> onRetry) {
    const TrainingStyle& st = trStyle();
    auto* box = new TrBox(false);
    box->setObjectName(QStringLiteral("confirming-banner"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(st.chipPadding);
    row->addWidget(new VlSpinner(st.busySpinner, st.busyStroke), 0, Qt::AlignVCenter);
    row->addWidget(
        trText(QStringLiteral("刚才那一步的结果还在确认 —— 查到服务端这一局的盘面之前，先不能操作"), st.f12,
               &VlPalette::muted, QStringLiteral("confirming-text"), 2),
        1, Qt::AlignVCenter);
    auto* retry = new VlButton(VlButtonVariant::tertiary, QStringLiteral("重新查询"));
    retry->setObjectName(QStringLiteral("confirming-retry"));
    QObject::connect(retry, &QPushButton::clicked, retry, [onRetry] {
        if (onRetry) onRetry();
    });
    row->addWidget(retry);
    return box;
}

// The mark of an answer that takes its time: a turning ring and "处理中…".
QWidget* busyMark(QWidget* parent) {
    const TrainingStyle& st = trStyle();
    auto* box = new TrBox(false, parent);
    box->setObjectName(QStringLiteral("game-busy"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(st.chipPadding);
    row->setSpacing(st.gapTiny + st.gapHair);
    row->addWidget(new VlSpinner(st.busySpinner, st.busyStroke));
    row->addWidget(trText(QStringLiteral("处理中…"), st.f12, &VlPalette::muted));
    box->hide();
    return box;
}

QWidget* howToPlayStrip(int bars, std::function<void()> onDismiss) {
    const TrainingStyle& st = trStyle();
    auto* box = new TrBox(false);
    box->setObjectName(QStringLiteral("how-to-play"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(st.chipPadding);
    auto* text = new TrParagraph({{QStringLiteral("怎么玩 · "), st.f12Strong, &VlPalette::text},
                                  {howToPlayLines(bars).join(QString()), st.f12, &VlPalette::text}},
                                 1.35);
    text->setObjectName(QStringLiteral("how-to-play-text"));
    row->addWidget(text, 1);
    auto* close = new VlIconButton(QStringLiteral("close"), st.iconMedium, QStringLiteral("知道了"));
    close->setObjectName(QStringLiteral("how-to-play-start"));
    QObject::connect(close, &QAbstractButton::clicked, close, [onDismiss] {
        if (onDismiss) onDismiss();
    });
    row->addWidget(close, 0, Qt::AlignTop);
    return box;
}

// Stacks the widgets over their siblings in this order, the last on top. Raising them one after the
// other reorders them on every call, and each reorder repaints them: widgets already in that order
// are left as they are.
void keepOnTop(const QList<QWidget*>& order) {
    if (order.isEmpty()) return;
    QList<QWidget*> top;
    const QObjectList& siblings = order.first()->parentWidget()->children();
    for (auto it = siblings.crbegin(); it != siblings.crend() && top.size() < order.size(); ++it)
        if (auto* widget = qobject_cast<QWidget*>(*it)) top.prepend(widget);
    if (top == order) return;
    for (QWidget* widget : order) widget->raise();
}

}  // namespace

GameBody::GameBody(GameHost& host, GameCommands& commands, OrderPanelHooks hooks, QWidget* parent)
    : QWidget(parent), _host(host), _commands(commands), _hooks(std::move(hooks)) {
    setObjectName(QStringLiteral("game-body"));
    const TrainingStyle& st = trStyle();
    _outer = new QVBoxLayout(this);
    _outer->setContentsMargins(0, 0, 0, 0);
    _outer->setSpacing(0);

    _frame = new TrChartFrame;
    _frame->setObjectName(QStringLiteral("chart-frame"));
    auto* frameColumn = new QVBoxLayout(_frame);
    frameColumn->setContentsMargins(1, 1, 1, 1);
    frameColumn->setSpacing(0);
    // The days a drilled week or month covers: a shaded box over the chart, 4 px above it.
    _drillBox = trColumn([&](QVBoxLayout* column) {
        auto* box = new TrBox(true);
        box->setObjectName(QStringLiteral("drill-span-hint"));
        auto* line = new QVBoxLayout(box);
        line->setContentsMargins(st.pillPadding);
        _drillHint = trText(QString(), st.f12, &VlPalette::muted, QStringLiteral("drill-span-text"), 1);
        line->addWidget(_drillHint);
        column->addWidget(box);
        column->addSpacing(st.gapTiny);
    });
    _drillBox->setVisible(false);
    frameColumn->addWidget(_drillBox);
    _inlineLegendSlot = new QVBoxLayout;
    _inlineLegendSlot->setContentsMargins(0, 0, 0, 0);
    frameColumn->addLayout(_inlineLegendSlot);
    _chart = new VlCandleChart(host.chart(), std::nullopt, _hooks.openIntraday, [this](int row) { drillToDay(row); });
    _chart->setObjectName(QStringLiteral("training-chart"));
    _chart->installEventFilter(this);
    frameColumn->addWidget(_chart, 1);
    frameColumn->addWidget(new TrDivider);
    _barSlot = new QVBoxLayout;
    frameColumn->addLayout(_barSlot);
    _busyMark = busyMark(_chart);  // on the chart, so it moves with it when the inline legend comes or goes

    _panel = new OrderPanel(commands, _hooks);
    _scroll = new QScrollArea;
    _scroll->setObjectName(QStringLiteral("order-scroll"));
    _scroll->setWidget(_panel);
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setFocusPolicy(Qt::NoFocus);  // Tab goes to the controls inside, which it scrolls into view
    // The scroll bar shows only when the panel overflows; its room is kept beside every tier
    // either way, so that no control moves as it comes and goes.
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _scroll->verticalScrollBar()->installEventFilter(this);
    // A panel laid out anew for another window shape opens at its top, its tier heads in view.
    connect(_panel, &OrderPanel::rearranged, this, [this] { _scroll->verticalScrollBar()->setValue(0); });
    // Built anew by itself too (the order size, the pick, the reasons): it takes its height then.
    connect(_panel, &OrderPanel::rebuilt, this, [this] {
        if (QWidget* foot = _panel->footTier(); foot && foot->parentWidget() != _side) {
            _pinnedSlot->addWidget(foot);
            foot->show();
        }
        fitPanel();
    });

    _side = new QWidget;
    auto* sideColumn = new QVBoxLayout(_side);
    // The last card keeps the frame's inset off the window's foot, whatever the tier shows under
    // its buttons: beside the chart it ends level with the chart frame.
    sideColumn->setContentsMargins(0, 0, 0, st.gapMedium);
    sideColumn->setSpacing(st.tierGap);
    sideColumn->addWidget(_scroll, 1);
    _pinnedSlot = new QVBoxLayout;
    sideColumn->addLayout(_pinnedSlot);
    keepScrollBarRoom();

    // The banners and the strip stand above the chart only: what comes and goes there takes its
    // room from the chart, never from the order panel beside or below it.
    _chartColumn = new QWidget;
    _chartColumnLayout = new QVBoxLayout(_chartColumn);
    // The chart frame's inset: the order panel beside or below it stands at the body's edges.
    _chartColumnLayout->setContentsMargins(st.gapMedium, st.gapMedium, st.gapMedium, st.gapMedium);
    _chartColumnLayout->setSpacing(st.gapSmall);
    _chartColumnLayout->addWidget(_frame, 1);

    _main = new QWidget;
    _main->setObjectName(QStringLiteral("game-main"));
    _mainLayout = new QBoxLayout(QBoxLayout::LeftToRight, _main);
    _mainLayout->setContentsMargins(0, 0, 0, 0);
    _mainLayout->setSpacing(st.gapMedium);
    _mainLayout->addWidget(_chartColumn, 1);
    _mainLayout->addWidget(_side);
    _outer->addWidget(_main, 1);

    // The bar shows the room the chart leaves its panels; a hover or a step also changes the chart's
    // data, so only a change of that room reaches the bar.
    connect(&host.chart(), &VlChartController::dataChanges, this, [this] {
        const BarRoom room{_frame->height(), _host.chart().hiddenSubCount(), _host.chart().volumeHiddenForRoom()};
        if (room != _barRoom) rebuildIndicatorBar();
    });
    connect(&host.chart(), &VlChartController::drillHintChanged, this, [this] {
        const std::optional<QString>& hint = _host.chart().drillHint();
        _drillHint->setText(hint.value_or(QString()));
        _drillBox->setVisible(hint.has_value());
    });
    // The note pinned in a review shows as soon as it is known; it stands where it moves nothing.
    _focusWatch = appContainer().listen(focusProvider, [this](const AsyncValue<std::optional<TrainFocus>>&) { rebuildPanel(); });
    _prefsWatch = appContainer().listen(indicatorPrefsProvider, [this](const IndicatorPrefs&) {
        if (!_view) return;
        pushPrefsToChart(_host.chart(), sessionPeriods(*_view));
        rebuildIndicatorBar();
        if (arrange()) rebuildPanel();
    });
}

// The candle chart lets go of the pointer as it goes, which the chart reports: that must not reach
// this body, whose own part is already gone by then.
GameBody::~GameBody() { disconnect(&_host.chart(), nullptr, this, nullptr); }

void GameBody::setGame(const SessionView& view, GameBodyInputs inputs) {
    const bool sessionChanged = !_view || _view->sessionId != view.sessionId;
    _view = view;
    _inputs = std::move(inputs);
    if (!_inputs.busy) {
        _busyDelay.cancel();
        _busyMark->hide();
    }
    if (sessionChanged) _chart->setExtraMetric(view.extraMetric);
    rebuildTop();
    arrange();
    rebuildPanel();
    arrangeChartChrome(sessionChanged);
    if (sessionChanged || !_bar) rebuildIndicatorBar();
}

QWidget* GameBody::chartArea() const { return _chart; }

void GameBody::refresh() {
    if (!_view) return;
    arrange();
    rebuildPanel();
}

void GameBody::showBusy() {
    _inputs.busy = true;
    _panel->showBusy();
    if (_pinned && _view) _pinned->showBusy(GameMoment{&*_view, true});
    if (_busyDelay.pending() || _busyMark->isVisible()) return;
    _busyDelay.startAfter(trStyle().busyMarkAfterMs, [this] {
        if (!_inputs.busy) return;
        placeBusyMark();
        _busyMark->show();
        _busyMark->raise();
    });
}

// At the top right of the price panel's plot, in its room above the highest price: below the
// legend and the tools' row, which the chart keeps free at its top, and left of the value axis,
// whose top label stands there.
void GameBody::placeBusyMark() {
    const TrainingStyle& st = trStyle();
    const QSize size = _busyMark->sizeHint();
    const int top = std::max(qCeil(_host.chart().topInset()), st.gapSmall);
    _busyMark->setGeometry(plotRight() - size.width() - st.gapSmall, top, size.width(), size.height());
}

// The right edge of the price panel's plot in the chart widget; the widget's own before the chart
// has laid its panels out.
int GameBody::plotRight() const {
    const VlChart* chart = _host.chart().chart();
    if (!chart || chart->layout().panels.isEmpty()) return _chart->width();
    const qreal right = chart->layout().panels.first().graphArea.right();
    return _chart->chartView()->mapTo(_chart, QPoint(qFloor(right), 0)).x();
}

void GameBody::rebuildTop() {
    const TopKey key{_inputs.showLoggedOut, _inputs.confirming, _inputs.stripBars};
    if (key == _topKey) return;
    _topKey = key;
    QWidget* next = nullptr;
    if (_inputs.showLoggedOut || _inputs.confirming || _inputs.stripBars) {
        next = trColumn(
            [&](QVBoxLayout* column) {
                if (_inputs.confirming) column->addWidget(confirmingBanner(_inputs.confirmNow));
                if (_inputs.showLoggedOut) column->addWidget(loggedOutBanner());
                if (_inputs.stripBars)
                    column->addWidget(howToPlayStrip(*_inputs.stripBars, _inputs.dismissStrip));
            },
            trStyle().gapTiny);
    }
    if (_top) {
        _top->hide();
        _top->deleteLater();
    }
    _top = next;
    if (_top) _chartColumnLayout->insertWidget(0, _top);
}

void GameBody::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (_busyMark->isVisible()) placeBusyMark();
    if (arrange()) rebuildPanel();
    arrangeChartChrome(false);
}

bool GameBody::eventFilter(QObject* watched, QEvent* event) {
    if (_scroll && watched == _scroll->verticalScrollBar() && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        keepScrollBarRoom();
    const bool chartResized = watched == _chart && event->type() == QEvent::Resize;
    const bool legendGrew = _legend && watched == _legend && event->type() == QEvent::LayoutRequest;
    if (chartResized) arrangeChartChrome(false);
    if (chartResized || legendGrew) placeLegendBox();
    return QWidget::eventFilter(watched, event);
}

// The legend and the drawing tools follow the frame's width: a narrow frame has the legend as a
// line above the chart and the tools' home row at the top; a wide one lays the legend over the
// chart and keeps the tools' row below it. Both are made again for a new session (its metric).
void GameBody::arrangeChartChrome(bool sessionChanged) {
    // Before its layout gives the frame a width the legend's form cannot be told: a game opened
    // inside a page would show its first frame with the narrow form.
    if (!_view || !_frame->testAttribute(Qt::WA_Resized)) return;
    if (_tools) _tools->setCurrentPrice(_view->lastClose);
    const bool compact = _frame->width() < trStyle().chartCompactBelow;
    if (sessionChanged || !_compactChart) {
        buildChartChrome(compact);
        return;
    }
    // A change of form seen in a layout pass waits for the next turn: that pass may be showing the
    // very legend it would delete.
    if (*_compactChart != compact) _chromeFlip.request();
}

void GameBody::flipChartChrome() {
    if (!_view || !_compactChart) return;
    const bool compact = _frame->width() < trStyle().chartCompactBelow;
    if (*_compactChart != compact) buildChartChrome(compact);
}

void GameBody::buildChartChrome(bool compact) {
    const TrainingStyle& st = trStyle();
    _compactChart = compact;
    // Cleared at once: the new legend shows itself as it is made, and the frame's layout that
    // runs then must not reach the old parts.
    delete std::exchange(_legend, nullptr);
    delete std::exchange(_tools, nullptr);
    // The inline legend stands 4 px below what is above it and 2 px above the chart; without it
    // the chart starts right there.
    _inlineLegendSlot->setContentsMargins(0, compact ? st.gapTiny : 0, 0, compact ? st.gapHair : 0);
    if (compact) {
        // Made in its frame: a legend without a parent that shows itself is a window of its own.
        _legend = new ChartLegend(&_host.chart(), _view->extraMetric, ChartLegend::Form::twoLines, _frame);
        _inlineLegendSlot->addWidget(_legend);
    } else {
        _legend = new ChartLegend(&_host.chart(), _view->extraMetric, ChartLegend::Form::box, _chart);
        _legend->installEventFilter(this);
        _legend->show();
    }
    _tools = new RefLineToolsOverlay(&_host.chart(), compact ? st.toolsHomeTopCompact : st.toolsHomeTop, _view->extraMetric, _chart);
    _tools->setCurrentPrice(_view->lastClose);
    _tools->show();
    placeLegendBox();
}

void GameBody::placeLegendBox() {
    const TrainingStyle& st = trStyle();
    double covered = _tools ? _tools->homeBottom() : 0;
    if (_legend && !_compactChart.value_or(true)) {
        const int width = std::max(0, _chart->width() - st.gapSmall - st.legendRightInset);
        const int height = _legend->hasHeightForWidth() ? _legend->heightForWidth(width) : _legend->sizeHint().height();
        _legend->setGeometry(st.gapSmall, st.gapTiny, width, height);
        covered = std::max(covered, double(_legend->geometry().bottom() + 1));
    }
    QList<QWidget*> onTop;
    if (_legend && !_compactChart.value_or(true)) onTop << _legend;
    if (_tools) onTop << _tools;
    keepOnTop(onTop);
    keepTopFree(covered + st.gapTiny);
    if (_busyMark->isVisible()) placeBusyMark();
}

// The price panel starts below the legend box and the tools' row. A legend that wraps one line
// less for another bar under the pointer keeps the room until the chart changes size, so the
// candles do not jump while the pointer moves.
void GameBody::keepTopFree(double inset) {
    VlChartController& chart = _host.chart();
    if (_chart->size() == _insetSize) inset = std::max(inset, chart.topInset());
    _insetSize = _chart->size();
    chart.setTopInset(inset);
}

// The layout for the window: side by side or stacked, and the chart's height. True when the
// order panel must be made again for it (the side or the pinned tier came or went).
bool GameBody::arrange() {
    if (!_view) return false;
    const TrainingStyle& st = trStyle();
    const VlLayout layout = VlLayout::of(this);
    const int h = mainHeight();
    // Tier 1 stands under the scrolled panel at every width with the room for it: nothing that
    // scrolls or grows above it can move its buttons, and no scrolling is needed to reach them.
    const bool pinned = h >= 500;
    const bool changed = layout.wide != _wide || pinned != _pinnedRoom;
    _wide = layout.wide;
    _pinnedRoom = pinned;
    _mainLayout->setDirection(_wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // Beside the chart a gap parts the frame's inset from the panel; under it the frame's own
    // inset is the whole gap.
    _mainLayout->setSpacing(_wide ? st.gapMedium : 0);
    if (_wide) {
        _side->setMinimumHeight(0);
        _side->setFixedWidth(st.sideWidth);
        _frame->setMinimumHeight(0);
        _frame->setMaximumHeight(QWIDGETSIZE_MAX);
        _mainLayout->setStretch(0, 1);
        _mainLayout->setStretch(1, 0);
    } else {
        _side->setMinimumWidth(0);
        _side->setMaximumWidth(QWIDGETSIZE_MAX);
        const bool withSubs = !appContainer().read(indicatorPrefsProvider).subs.isEmpty();
        const double k = withSubs ? 0.58 : 0.45;
        const int lo = withSubs ? 330 : 240, hi = withSubs ? 520 : 420;
        // The banners and the strip above take their room from the chart, not from the order
        // panel: the panel's buttons stay where they are when the strip goes after the first step.
        // That height is the chart frame's, its inset included.
        _frame->setFixedHeight(std::max(lo, std::clamp(int(k * h), lo, hi) - aboveChart()) - 2 * st.gapMedium);
        // The order column may be squeezed below what its content asks for: otherwise chart and
        // pinned tier together set the least height of the window above the height at which the
        // pinned tier goes, and a stacked window could never become short enough to lose it.
        _side->setMinimumHeight(1);
        _mainLayout->setStretch(0, 0);
        _mainLayout->setStretch(1, 1);
    }
    return changed;
}

// The tiers stand clear of the scroll bar's room at the right, the pinned one too: the bar takes
// that room when it shows, and the panel leaves it empty while it does not.
void GameBody::keepScrollBarRoom() {
    QScrollBar* bar = _scroll->verticalScrollBar();
    const int room = bar->sizeHint().width();
    _panel->setContentsMargins(0, 0, bar->isVisibleTo(_scroll) ? 0 : room, 0);
    _pinnedSlot->setContentsMargins(0, 0, room, 0);
}

// The height of the game: the banners and the strip stand in the chart's column and take their
// room from the chart alone, so they decide nothing about the order panel.
int GameBody::mainHeight() const { return height(); }

// The room the banners and the strip take above the chart, with the gap under them. Taken from
// their own sizes: the layout's geometry lags a pass behind when the strip comes or goes, and a
// chart frame sized from it would grow under the pointer on the next relayout.
int GameBody::aboveChart() const {
    if (!_top) return 0;
    const TrainingStyle& st = trStyle();
    const int column = width() - 2 * st.gapMedium - (_wide ? st.gapMedium + st.sideWidth : 0);
    const int top = _top->hasHeightForWidth() ? _top->heightForWidth(column) : _top->sizeHint().height();
    return top + _chartColumnLayout->spacing();
}

// The order panel and the pinned tier, from the game as it is now.
void GameBody::rebuildPanel() {
    if (!_view) return;
    const bool finished = _view->isFinished();
    const bool actionsOff = _inputs.busy || _inputs.confirming;
    _panel->setGame(*_view, actionsOff, _pinnedRoom, !_wide);
    fitPanel();
    const GameMoment moment{&*_view, actionsOff};
    const bool pinned = _pinnedRoom && !finished;
    if (pinned && _pinned && _pinned->showMoment(moment)) return;
    const TrFocusCarry focus(_pinned);
    PinnedTier* nextPinned = pinned ? new PinnedTier(_commands, _hooks, moment, VlLayout::of(this).narrow) : nullptr;
    if (nextPinned) _pinnedSlot->addWidget(nextPinned);
    if (_pinned) {
        _pinned->hide();
        _pinned->deleteLater();
    }
    _pinned = nextPinned;
    focus.into(_pinned);
}

// The panel takes the height of its new content at once. Left to the scroll area, the content's
// size reaches it one layout level per turn of the event loop, each painting the window again.
void GameBody::fitPanel() {
    if (!_scroll->isVisible()) return;
    const QSize room = _scroll->viewport()->size();
    const int content = _panel->hasHeightForWidth() ? _panel->heightForWidth(room.width()) : _panel->sizeHint().height();
    _panel->resize(room.width(), std::max(room.height(), content));
}

void GameBody::rebuildIndicatorBar() {
    if (!_view) return;
    const IndicatorPrefs prefs = appContainer().read(indicatorPrefsProvider);
    const QList<VlPeriod> periods = sessionPeriods(*_view);
    IndicatorBarInputs in;
    in.maxHeight = _frame->height();
    in.period = prefs.periodFor(periods);
    in.periods = periods;
    in.overlays = prefs.overlays;
    in.subs = prefs.subs;
    in.hasBenchmark = _view->hasBenchmark;
    if (_view->extraMetric) in.extraLabel = _view->extraMetric->label;
    in.hiddenSubCount = _host.chart().hiddenSubCount();
    in.volumeHidden = _host.chart().volumeHiddenForRoom();
    _barRoom = {int(in.maxHeight), in.hiddenSubCount, in.volumeHidden};
    in.onPeriod = [](VlPeriod p) { fireAndForget(appContainer().notifier(indicatorPrefsProvider).setPeriod(p), QStringLiteral("周期")); };
    in.onOverlays = [](QList<VlOverlay> o) {
        fireAndForget(appContainer().notifier(indicatorPrefsProvider).setOverlays(std::move(o)), QStringLiteral("主图指标"));
    };
    in.onSub = [](VlSubIndicator s) { fireAndForget(appContainer().notifier(indicatorPrefsProvider).setSub(s), QStringLiteral("副图指标")); };
    in.onSettings = [this] { openSettings(); };
    if (_bar) {
        _bar->setInputs(std::move(in));
        return;
    }
    _bar = new IndicatorBar(std::move(in));
    _barSlot->addWidget(_bar);
}

void GameBody::openSettings() {
    if (!_view) return;
    _commands.desk().stopPlay();
    const IndicatorPrefs prefs = appContainer().read(indicatorPrefsProvider);
    ChartSettingsInputs in;
    in.axis = prefs.priceAxis;
    in.choices = _view->indicatorChoices();
    if (_view->extraMetric) in.extraLabel = _view->extraMetric->label;
    in.hasBenchmark = _view->hasBenchmark;
    in.canStratLevels = _view->strategy.has_value() && !_inputs.noHint;
    in.mode = prefs.mode;
    in.overlays = prefs.overlays;
    in.params = prefs.params;
    in.stratLevels = prefs.showStrategyLevels;
    in.style = prefs.candleStyle;
    in.subs = prefs.subs;
    fireAndForget(runSettings(QPointer<QWidget>(window()), std::move(in)), QStringLiteral("图表设置"));
}

QCoro::Task<void> GameBody::runSettings(QPointer<QWidget> context, ChartSettingsInputs in) {
    if (!context) co_return;
    QCoro::Task<std::optional<ChartSettings>> shown = showChartSettingsSheet(context, std::move(in));
    const std::optional<ChartSettings> result = co_await shown;
    if (!result) co_return;
    co_await applyChartSettings(appContainer().notifier(indicatorPrefsProvider), *result);
}

void GameBody::drillToDay(int row) {
    _host.chart().setDrillSpan(row);
    fireAndForget(appContainer().notifier(indicatorPrefsProvider).setPeriod(VlPeriod::day), QStringLiteral("看日线"));
}

}  // namespace vl
