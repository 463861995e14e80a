/*
 * Turns mouse input over a chart into calls on its controller and draws what floats above it: the
 * readout card and the draw hint. Event filters on the chart view and on a transparent capture
 * widget receive the input; the controller stores hover, pointer and selection, and its signals
 * bring the card and the hint up to date. The chart belongs to the controller, so a view attaches
 * to an existing one and detaches before it is destroyed. The card is rebuilt on each refresh, not
 * updated in place.
 */
#include "kline/chart/candle_chart.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "design/controls/vl_button.h"
#include "design/theme/vl_icons.h"
#include "kline/chart/chart_controller.h"
#include "kline/chart/cursor_readout.h"
#include "kline/chart/kit/chart.h"
#include "kline/chart/kit/chart_view.h"

namespace vl {

namespace {

constexpr double kNarrowWidth = 1440;
constexpr double kWideWidth = 2560;
constexpr double kWideScale = 1.22;
// Two presses on one row this close in time and place open it.
constexpr qint64 kDoublePressMs = 300;
constexpr double kDoublePressDistance = 8;

// Mouse events that Qt or the system makes up from touch do not count, nor do those of a pen. An
// event that names no device is taken as a mouse.
bool isMouse(const QMouseEvent& event) {
    if (event.source() != Qt::MouseEventNotSynthesized) return false;
    const QPointingDevice* device = event.pointingDevice();
    return !device || device->type() == QInputDevice::DeviceType::Mouse;
}

}  // namespace

// --- Draw hint ---

VlDrawHintStyle VlDrawHintStyle::build(const VlStyleContext& c) {
    const VlPalette& p = c.palette;
    // The values follow the declaration order of the struct's fields, so moving a field there
    // means moving its value here. The button look starts empty and is filled in below.
    VlDrawHintStyle s{vlAlpha(p.bg, 0.86), p.accent, p.muted, QMargins(12, 6, 12, 6), 14, 4, c.font(12), {}};
    s.cancel.label = &VlPalette::muted;
    s.cancel.padding = QMarginsF(8, 0, 8, 0);
    s.cancel.minHeight = 0;
    s.cancel.fontSize = 12;
    return s;
}

VlDrawHint::VlDrawHint(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("draw-hint"));
    _row = new QHBoxLayout(this);
    _icon = new QLabel(this);
    _row->addWidget(_icon);
    _text = new QLabel(this);
    _text->setTextFormat(Qt::PlainText);
    _text->setMinimumWidth(0);
    // With the width ignored, a long instruction cannot force the bar wider than the chart;
    // elide() cuts the text to whatever width the layout leaves.
    _text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    _text->installEventFilter(this);
    _row->addWidget(_text, 1);
    _cancel = new VlButton(VlButtonVariant::tertiary, QStringLiteral("取消"), this);
    _cancel->setObjectName(QStringLiteral("draw-hint-cancel"));
    // As high as the text's line: the bar stays 6 + line + 6 whatever the label's weight rounds to.
    _cancel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    _row->addWidget(_cancel);
    connect(_cancel, &QAbstractButton::clicked, this, &VlDrawHint::cancelled);
    // Comes after the layout and its three children exist, because it touches all of them.
    applyStyle();
}

void VlDrawHint::applyStyle() {
    const VlDrawHintStyle& st = *_st;
    _row->setContentsMargins(st.padding);
    _row->setSpacing(st.gap);
    _icon->setPixmap(vlIconPixmap(QStringLiteral("touch_app"), st.iconSize, st.accent, devicePixelRatioF()));
    _text->setFont(st.font);
    // One line of the font: a label's own hint rounds a glyph's box up, and the bar is 6 + line + 6.
    _text->setFixedHeight(QFontMetrics(st.font).height());
    QPalette palette = _text->palette();
    palette.setColor(QPalette::WindowText, st.accent);
    _text->setPalette(palette);
    _cancel->setLook(st.cancel);
    // A new font changes how much text fits, so the cut is made again from the full string.
    elide();
}

void VlDrawHint::showFor(VlDrawTool tool, int pointsPlaced) {
    // Before the first point the hint names the tool and what to do; after that it counts down. A
    // tool that needs 3 points with 1 placed reads "还差 2 下".
    _full = pointsPlaced == 0 ? vlLabel(tool) + QStringLiteral("：") + vlInstruction(tool)
                              : QStringLiteral("还差 %1 下").arg(vlPointsNeeded(tool) - pointsPlaced);
    _text->setToolTip(_full);
    elide();
    QWidget::show();
}

void VlDrawHint::elide() {
    // The label holds the shortened text, so the full one lives in `_full`; cutting the label's
    // own text again could not bring back what an earlier cut removed.
    _text->setText(_text->fontMetrics().elidedText(_full, Qt::ElideRight, std::max(0, _text->width())));
}

bool VlDrawHint::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _text && event->type() == QEvent::Resize) elide();
    // The event is passed on, so the label still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

QString VlDrawHint::text() const { return _full; }

void VlDrawHint::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), _st->background);
}

// --- Candle chart ---

qreal VlCandleChart::scaleForWidth(double width) {
    if (width <= kNarrowWidth) return 1;
    if (width >= kWideWidth) return kWideScale;
    const double t = (width - kNarrowWidth) / (kWideWidth - kNarrowWidth);
    // An S-shaped curve that is flat at both ends, so the scale does not jump at either limit. At
    // width 2000, t is 0.5 and the curve gives 0.5, which makes the scale 1.11.
    return 1 + (kWideScale - 1) * t * t * (3 - 2 * t);
}

VlCandleChart::VlCandleChart(VlChartController& controller, std::optional<VlExtraMetric> extraMetric,
                             RowAction onOpenIntraday, RowAction onDrillToDay, QWidget* parent)
    : QWidget(parent),
      _controller(controller),
      _controllerAlive(&controller),
      _extraMetric(std::move(extraMetric)),
      _onOpenIntraday(std::move(onOpenIntraday)),
      _onDrillToDay(std::move(onDrillToDay)) {
    setObjectName(QStringLiteral("candle-chart"));
    // Mouse events the chart leaves unhandled stop here instead of reaching the widget behind it.
    setAttribute(Qt::WA_NoMousePropagation);
    _view = new VlChartView(this);
    _view->installEventFilter(this);
    _capture = new QWidget(this);
    _capture->setObjectName(QStringLiteral("draw-capture"));
    _capture->setMouseTracking(true);
    _capture->installEventFilter(this);
    _capture->hide();
    _hint = new VlDrawHint(this);
    _hint->hide();
    connect(_hint, &VlDrawHint::cancelled, this, [this] { _controller.cancelDraw(); });

    // The scale goes in before the chart is built, so that its first style and tickers already use
    // it.
    _controller.setScale(scaleForWidth(window()->width()));
    // A controller that already has a chart keeps it, with its zoom and graphs; this view takes it
    // over.
    if (!_controller.chart() && !_controller.disposed()) _controller.buildChart(VlTheme::of(this));
    _view->setChart(_controller.chart());
    // Nothing has been recorded as applied yet, so this first call does apply the theme, which
    // matters for a chart taken over from an earlier view.
    applyThemeIfChanged();

    _subscriptions << connect(&_controller, &VlChartController::dataChanges, this, [this] {
        refreshDrawing();
        refreshCard();
    });
    _subscriptions << connect(&_controller, &VlChartController::pointerPositionChanged, this, &VlCandleChart::refreshCard);
    _subscriptions << connect(&VlThemeController::instance(), &VlThemeController::themeChanged, this,
                              &VlCandleChart::applyThemeIfChanged);
    refreshDrawing();
}

VlCandleChart::~VlCandleChart() {
    // The connections are cut first, so that clearing hover and pointer below cannot call back
    // into a view that is being destroyed.
    for (const QMetaObject::Connection& c : std::as_const(_subscriptions)) disconnect(c);
    _view->setChart(nullptr);
    // `_controller` is a plain reference and cannot tell whether its object still exists; the
    // guarded pointer can.
    if (!_controllerAlive) return;
    _controller.setHoverRow(std::nullopt);
    _controller.setPointerPosition(std::nullopt);
}

void VlCandleChart::setExtraMetric(std::optional<VlExtraMetric> metric) {
    _extraMetric = std::move(metric);
    refreshCard();
}

void VlCandleChart::applyThemeIfChanged() {
    const VlBrightness brightness = VlThemeController::instance().brightness();
    const qreal scale = scaleForWidth(window()->width());
    // Resizing calls this each time, so an unchanged theme and scale must end here. Comparing the
    // scales exactly is fine, as the same width yields the same number.
    if (_appliedBrightness == brightness && _appliedScale == scale) return;
    _appliedBrightness = brightness;
    _appliedScale = scale;
    _controller.setScale(scale);
    _controller.applyTheme(VlTheme::of(this));
    emit themeApplied();
}

// The draw hint asks for another height when the text scale changes its line.
bool VlCandleChart::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) placeHint();
    return QWidget::event(event);
}

void VlCandleChart::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QRect all = rect();
    _view->setGeometry(all);
    _capture->setGeometry(all);
    placeHint();
    _controller.setViewHeight(all.height());
    // Widening the window can change the text scale even though the theme stays the same.
    applyThemeIfChanged();
}

void VlCandleChart::placeHint() {
    const int hintHeight = _hint->sizeHint().height();
    _hint->setGeometry(0, height() - hintHeight, width(), hintHeight);
}

bool VlCandleChart::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == _view) {
        if (type == QEvent::MouseMove) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QPointF at = mouse->position();
            // The hovered row is set before the pointer position, because the position's signal
            // rebuilds the card and the card reads the row.
            _controller.setHoverRow(_controller.hoverRowAt(at));
            // With a button held, as in a drag, the pointer position stays where it was, while the
            // hovered row still follows the move.
            if (mouse->buttons() == Qt::NoButton && isMouse(*mouse)) _controller.setPointerPosition(at);
        } else if (type == QEvent::Leave) {
            _controller.setHoverRow(std::nullopt);
            _controller.setPointerPosition(std::nullopt);
        } else if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton)
                onPointerDown(mouse->position(), qint64(mouse->timestamp()), type == QEvent::MouseButtonDblClick);
        }
    } else if (watched == _capture) {
        if (type == QEvent::MouseMove) {
            _controller.updateDrawPreview(static_cast<QMouseEvent*>(event)->position());
        } else if (type == QEvent::MouseButtonRelease) {
            // A drawing point is placed on release. The press is swallowed below, so that it does
            // not select a bar or start a double press.
            _controller.feedDrawPoint(static_cast<QMouseEvent*>(event)->position());
            return true;
        } else if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// A mouse's second press comes as a double click, timed by the system's setting; presses that come
// without one (a pen, a finger) count as a double press when they are close in time and place.
// Either drills only after a first press that found a row: a double click whose first press fell
// beside the prices (another panel, the axis) is a single press on the row.
void VlCandleChart::onPointerDown(QPointF position, qint64 timestampMs, bool doubleClick) {
    const std::optional<int> row = _controller.rowAtPosition(position);
    _controller.setHoverRow(_controller.hoverRowAt(position));
    if (!row) {
        _lastPressMs.reset();
        return;
    }
    _controller.selectBar(row);
    // Presses at 1000 ms and 1250 ms, 5 pixels apart, pass both limits (250 against 300, 5 against
    // 8) and drill.
    const bool twice = _lastPressMs && (doubleClick || (timestampMs - *_lastPressMs <= kDoublePressMs &&
                                                        QLineF(_lastPressAt, position).length() <= kDoublePressDistance));
    if (twice) {
        // Forgetting the first press makes a quick third one start a new pair instead of drilling
        // again.
        _lastPressMs.reset();
        drill(*row);
        return;
    }
    _lastPressMs = timestampMs;
    _lastPressAt = position;
}

void VlCandleChart::drill(int row) {
    switch (_controller.period()) {
    case VlPeriod::day:
        if (_onOpenIntraday) _onOpenIntraday(row);
        break;
    case VlPeriod::week:
    case VlPeriod::month:
        // The row is counted in the current week or month period, so the span has to be set before
        // the callback, which may switch the period.
        _controller.setDrillSpan(row);
        if (_onDrillToDay) _onDrillToDay(row);
        break;
    default: break;
    }
}

void VlCandleChart::refreshCard() {
    if (_card) {
        _card->hide();
        // Deletion waits for the event loop, since a refresh can run while events are still being
        // handled; the pointer is cleared at once so that readoutCard() does not hand out the old
        // card.
        _card->deleteLater();
        _card.clear();
    }
    const std::optional<QPointF> pointer = _controller.pointerPosition();
    if (!pointer || !_controller.hoverRow()) return;
    const std::optional<VlPaneHit> pane = _controller.paneAtPosition(*pointer);
    if (!pane) return;
    const VlTheme& theme = VlTheme::of(this);
    QWidget* card = nullptr;
    double height = 0;
    if (pane->isPrice) {
        const std::optional<VlBarReadout> r = _controller.readout();
        if (!r) return;
        const QList<VlLegendEntry> entries = _controller.legendEntries(theme);
        const int legend = int(entries.size());
        const bool extra = _extraMetric.has_value();
        // Whether the card is compact is settled first, as it changes the number of lines and with
        // it the height used for placing.
        const bool compact = vlCursorReadoutCompact(*r, legend, extra, pane->area.height());
        height = vlReadoutCardHeight(vlCursorReadoutLines(*r, legend, extra, compact));
        card = new VlCursorReadout(*r, _extraMetric, entries, compact, this);
    } else {
        const std::optional<QList<VlPaneRow>> rows = _controller.paneReadoutRows(pane->id, theme);
        if (!rows || rows->isEmpty()) return;
        height = vlReadoutCardHeight(int(rows->size()));
        card = new VlPaneReadout(*rows, this);
    }
    // Placement is worked out relative to the pane's top left corner, which is added back for the
    // move.
    const QPointF offset =
        vlCursorReadoutRect(*pointer - pane->area.topLeft(), pane->area.size(), height, card->width());
    card->move((pane->area.topLeft() + offset).toPoint());
    card->show();
    card->raise();
    _card = card;
}

void VlCandleChart::refreshDrawing() {
    const std::optional<VlDrawTool> tool = _controller.drawTool();
    _capture->setVisible(tool.has_value());
    if (!tool) {
        _hint->hide();
        return;
    }
    // Stacking order matters: the capture widget has to cover the chart view, and the hint has to
    // lie above the capture widget or its cancel button would get no clicks.
    _capture->raise();
    placeHint();
    _hint->showFor(*tool, _controller.drawPointCount());
    _hint->raise();
}

}  // namespace vl
