/*
 * Shows one day's intraday bars as a line chart with a readout above it, and provides the button
 * that opens that view. Pointer events become a bar index, and that index drives both the readout
 * and the vertical line, so the two agree. The hit test, the line and the tick labels all place
 * bar i of n at i / (n - 1) of the width, and a change to one has to be made in all three. A new
 * view drops the index and rebuilds the body. The button follows the chart controller's signals
 * and shows itself only while the chosen row has intraday data.
 */
#include "features/training/ui/intraday_panel.h"

#include "core/text/number_format.h"
#include "design/controls/vl_figure.h"
#include "design/controls/vl_button.h"
#include "design/theme/vl_styles.h"
#include "design/theme/vl_theme.h"
#include "features/training/ui/queued_rebuild.h"
#include "kline/chart/chart_controller.h"
#include "kline/chart/chart_theme.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

namespace vl {
namespace {

// Stands for a close that does not exist, as on a day without bars.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The vertical line at the hovered minute, where the line chart draws that point.
class PointLine final : public QWidget {
public:
    // It lies over the chart, so it lets the mouse through to the panel.
    explicit PointLine(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
    void set(std::optional<int> index, int count, const QColor& color) {
        // The pointer moves far more often than the index changes, so equal values cause no
        // repaint.
        if (index == _index && count == _count && color == _color) return;
        _index = index;
        _count = count;
        _color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // A single point has no position on the scale, and the division below would be by zero.
        if (!_index || _count < 2) return;
        QPainter painter(this);
        // Index 60 of 241 points in a width of 480 lands at 480 * 60 / 240 = 120.
        const qreal x = width() * qreal(*_index) / (_count - 1);
        painter.setPen(QPen(_color, 1));
        painter.drawLine(QPointF(x, 0), QPointF(x, height()));
    }

private:
    std::optional<int> _index;
    int _count = 0;
    QColor _color;
};

// The row of time labels under the chart. Positions are worked out at each paint, so they follow
// the panel's width.
class TickAxis final : public QWidget {
public:
    TickAxis(QList<IntradayTick> ticks, int bars, QWidget* parent)
        : QWidget(parent), _ticks(std::move(ticks)), _bars(bars) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("intraday-ticks"));
    }
    // Asks for no width, so the labels do not widen the panel.
    QSize sizeHint() const override { return QSize(0, qCeil(vlStyle<IntradayPanelStyle>().tickRowHeight)); }

protected:
    void paintEvent(QPaintEvent*) override {
        const IntradayPanelStyle& st = vlStyle<IntradayPanelStyle>();
        QPainter painter(this);
        painter.setFont(vlFigureFont({12}));
        painter.setPen(st.muted);
        // A label wider than its box is still drawn whole, because clipping is off.
        for (const auto& [label, box] : intradayTickBoxes(_ticks, _bars, width(), st.tickBoxWidth, height()))
            painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, label);
    }

private:
    QList<IntradayTick> _ticks;
    int _bars;
};

// The defaults describe an empty day: a NaN close, and neither a high nor a low.
struct DayEnd {
    double close = kNaN;
    std::optional<double> high;
    std::optional<double> low;
};

// The extreme of the present values; NaN once any of them is NaN.
template <class Pick, class Better>
std::optional<double> extremeOf(const QList<IntradayBar>& bars, Pick pick, Better better) {
    std::optional<double> result;
    for (const IntradayBar& bar : bars) {
        const std::optional<double> value = pick(bar);
        if (!value) continue;
        // Checked before comparing, because any comparison with NaN is false and the result would
        // depend on the order of the bars.
        if (std::isnan(*value) || (result && std::isnan(*result))) {
            result = kNaN;
            continue;
        }
        // 10.2, a missing value and 10.5 give 10.5 for the high. With no value present the result
        // stays empty.
        if (!result || better(*value, *result)) result = value;
    }
    return result;
}

// The day's close is that of the last bar, so the bars must be in time order.
DayEnd dayEnd(const QList<IntradayBar>& bars) {
    if (bars.isEmpty()) return {};
    return {bars.last().c, extremeOf(bars, [](const IntradayBar& b) { return b.h; }, std::greater<double>()),
            extremeOf(bars, [](const IntradayBar& b) { return b.l; }, std::less<double>())};
}

// A missing price is shown as a dash, which keeps its label in place.
QString priceText(const std::optional<double>& price, VlPriceDigits digits) {
    return price ? vlPrice(*price, digits) : QStringLiteral("—");
}

// Builds the readout's items, " · " between them.
class ReadoutBuilder {
public:
    // Holds the style by reference, so the style must outlive the builder.
    explicit ReadoutBuilder(const IntradayPanelStyle& st) : _st(st) {}
    void pair(const QString& label, const QString& value) {
        separate();
        _spans.append({label + QLatin1Char(' '), _st.labelFont, _st.faint});
        _spans.append({value, vlFigureFont({12, 600}), _st.text});
    }
    void value(const QString& text, const QColor& color) {
        separate();
        _spans.append({text, vlFigureFont({12, 600}), color});
    }
    SpanRun spans() const { return _spans; }

private:
    void separate() {
        // Nothing is put before the first item, so a left-out item leaves no stray separator.
        if (!_spans.isEmpty()) _spans.append({QStringLiteral(" · "), _st.labelFont, _st.faint});
    }
    const IntradayPanelStyle& _st;
    SpanRun _spans;
};

// Percentage against the previous close: 10.5 after 10 gives 5. Without a previous close, or with
// one of 0, there is nothing to divide by and no change is shown.
std::optional<double> changeOf(double price, const std::optional<double>& prevClose) {
    if (!prevClose || *prevClose == 0) return std::nullopt;
    return (price - *prevClose) / *prevClose * 100;
}

}  // namespace

// The palette is kept as a pointer, so it has to outlive the style. Line and tick row heights grow
// with the text scale: at scale 1 they are 14.4 and 16.2.
IntradayPanelStyle IntradayPanelStyle::build(const VlStyleContext& c) {
    const VlPalette& p = c.palette;
    IntradayPanelStyle s;
    s.background = p.surface;
    s.text = p.text;
    s.faint = p.faint;
    s.muted = p.muted;
    s.palette = &p;
    s.average = QColor(0x5B, 0xB8, 0xD4);
    s.padding = QMarginsF(12, 8, 12, 12);
    s.headerGap = 4;
    s.readoutGap = 8;
    s.axisGap = 4;
    s.headerFont = c.font(12, 600);
    s.labelFont = c.font(12);
    s.lineHeight = 12 * c.textScale * 1.2;
    s.tickRowHeight = 12 * c.textScale * 1.35;
    s.tickBoxWidth = 72;
    s.averageWidth = 2;
    s.closeWidth = 1.6;
    s.baselineOpacity = 0.5;
    s.nominalChartHeight = 84;
    s.backMinHeight = 32;
    s.back.padding = QMarginsF(8, 0, 8, 0);
    s.back.minHeight = s.backMinHeight;
    return s;
}

// Sums up the whole day when no bar is pointed at and describes a single bar otherwise. Both
// compare with the previous day's close, not with the bar before.
SpanRun intradayReadout(const IntradayView& view, std::optional<int> hovered, const IntradayPanelStyle& st,
                        VlPriceDigits digits) {
    ReadoutBuilder out(st);
    const auto change = [&](double price, const QString& prefix) {
        if (auto pct = changeOf(price, view.prevClose)) {
            const VlFigure figure(*pct, VlFigureFormat::signedPercent().withPrefix(prefix));
            out.value(figure.text(), figure.colourIn(*st.palette, VlSignColours::riseFromZero()));
        }
    };
    // An index outside the bars counts as no index, so a stale one cannot read past the list.
    if (!hovered || *hovered < 0 || *hovered >= view.bars.size()) {
        const DayEnd day = dayEnd(view.bars);
        out.pair(QStringLiteral("收"), vlPrice(day.close, digits));
        // The prefix marks this change as the whole day's; the one for a single bar has none.
        change(day.close, QStringLiteral("全天 "));
        out.pair(QStringLiteral("高"), priceText(day.high, digits));
        out.pair(QStringLiteral("低"), priceText(day.low, digits));
        return out.spans();
    }
    const IntradayBar& bar = view.bars[*hovered];
    // A bar without a time starts directly with its open price.
    if (!bar.t.isEmpty()) out.value(bar.t, st.text);
    out.pair(QStringLiteral("开"), priceText(bar.o, digits));
    out.pair(QStringLiteral("高"), priceText(bar.h, digits));
    out.pair(QStringLiteral("低"), priceText(bar.l, digits));
    out.pair(QStringLiteral("收"), vlPrice(bar.c, digits));
    change(bar.c, QString());
    out.pair(QStringLiteral("量"), vlVolumeText(bar.v));
    return out.spans();
}

int intradayIndexAt(qreal x, qreal width, int count) {
    if (count < 1 || width <= 0) return 0;
    // Rounds to the nearest point. With 5 points over a width of 100, x = 37 gives 1.48 and so
    // index 1, while x = 40 gives 1.6 and so index 2.
    const int index = int(std::floor(x / width * (count - 1) + 0.5));
    // An x to the left or right of the chart picks the first or last bar.
    return std::clamp(index, 0, count - 1);
}

QList<QPair<QString, QRectF>> intradayTickBoxes(const QList<IntradayTick>& ticks, int bars, qreal width,
                                                qreal boxWidth, qreal height) {
    QList<QPair<QString, QRectF>> boxes;
    // Fewer than two bars span no scale, and the division below needs at least two.
    if (bars < 2) return boxes;
    for (const IntradayTick& tick : ticks) {
        if (tick.at < 0 || tick.at > bars - 1) continue;
        // Centres the box on its bar and keeps it inside the row. With 241 bars, width 480 and
        // boxes of 72, tick 120 starts at 204, tick 0 at 0 instead of -36, and tick 240 at 408
        // instead of 444. The inner max keeps the upper bound from falling below 0, which clamp
        // does not allow.
        const qreal left = std::clamp(tick.at * width / (bars - 1) - boxWidth / 2, 0.0, std::max(0.0, width - boxWidth));
        boxes.append({tick.label, QRectF(left, 0, boxWidth, height)});
    }
    return boxes;
}

IntradayPanel::IntradayPanel(IntradayView view, VlPriceDigits digits, std::function<void()> onBack,
                             QWidget* parent)
    : QWidget(parent), _view(std::move(view)), _digits(digits), _onBack(std::move(onBack)) {
    setObjectName(QStringLiteral("intraday-panel"));
    // Moves have to arrive without a pressed button as well.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    // rebuild() puts the body into this layout, so it is made first.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void IntradayPanel::setView(IntradayView view) {
    _view = std::move(view);
    // The index belongs to the old bars. It is cleared before rebuild(), which fills the readout
    // from it.
    _hovered.reset();
    rebuild();
}

QString IntradayPanel::readoutText() const { return _readout ? _readout->text() : QString(); }

// Reads `_closes` and `_avgs`, so rebuild() has to refresh them first.
MiniLineData IntradayPanel::chartData() const {
    const IntradayPanelStyle& st = *_st;
    MiniLineData data;
    if (_view.hasAvg()) data.series.append(MiniSeries{_avgs, MiniInk{.fixed = st.average}, st.averageWidth});
    data.series.append(MiniSeries{_closes, MiniInk{&VlPalette::text}, st.closeWidth});
    // Falls back from the previous close to the day's first close, and to 0 when there are no
    // bars.
    data.baseline = _view.prevClose.value_or(_closes.isEmpty() ? 0 : _closes.first());
    data.baselineColor = MiniInk{&VlPalette::muted, st.baselineOpacity};
    return data;
}

// Makes a complete new body, and points the members at its parts before it replaces the old one.
void IntradayPanel::rebuild() {
    const IntradayPanelStyle& st = *_st;
    _closes = _view.closes();
    _avgs = _view.avgs();
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(st.padding.toMargins());
    column->setSpacing(0);

    _header = new QWidget(body);
    auto* header = new QHBoxLayout(_header);
    header->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(QStringLiteral("这一天 · ") + _view.scaleLabel, _header);
    // The scale label is shown literally, never read as markup.
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(st.headerFont);
    QPalette palette = caption->palette();
    palette.setColor(QPalette::WindowText, st.text);
    caption->setPalette(palette);
    header->addWidget(caption, 1);
    auto* back = new VlButton(VlButtonVariant::tertiary, QStringLiteral("返回日线"), _header);
    back->setObjectName(QStringLiteral("intraday-back"));
    back->setMinimumHeight(qRound(st.backMinHeight));
    back->setLook(st.back);
    connect(back, &QPushButton::clicked, this, [this] {
        if (_onBack) _onBack();
    });
    header->addWidget(back);
    column->addWidget(_header);
    column->addSpacing(qRound(st.headerGap));

    // Starts empty; refreshReadout() fills it at the end.
    _readout = new SpanParagraph({}, 2, st.lineHeight, body);
    _readout->setObjectName(QStringLiteral("intraday-readout"));
    column->addWidget(_readout);
    column->addSpacing(qRound(st.readoutGap));

    _chart = new QWidget(body);
    _chart->setObjectName(QStringLiteral("intraday-chart"));
    // Mouse events pass through to the panel, which does the hit testing for the whole area.
    _chart->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The lines and the pointer line share one cell and therefore one width, which keeps the
    // marker on its point. The marker is added second and so lies on top.
    auto* stack = new QGridLayout(_chart);
    stack->setContentsMargins(0, 0, 0, 0);
    auto* lines = new MiniLineChart(chartData(), st.nominalChartHeight, _chart);
    lines->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Lets the chart shrink below its nominal height when the panel is low.
    lines->setMinimumHeight(0);
    stack->addWidget(lines, 0, 0);
    _pointLine = new PointLine(_chart);
    stack->addWidget(_pointLine, 0, 0);
    column->addWidget(_chart, 1);
    // Under two bars there are no tick positions, so the row and its gap are left out.
    if (_view.bars.size() >= 2) {
        column->addSpacing(qRound(st.axisGap));
        column->addWidget(new TickAxis(_view.ticks, int(_view.bars.size()), body));
    }
    replaceContent(layout(), _body, body);
    refreshReadout();
}

void IntradayPanel::refreshReadout() {
    _readout->setSpans(intradayReadout(_view, _hovered, *_st, _digits));
    // The cast holds because rebuild() makes this widget as a PointLine.
    static_cast<PointLine*>(_pointLine)->set(_hovered, int(_closes.size()), _st->faint);
}

// Takes global coordinates, because the header and the chart each have their own origin.
void IntradayPanel::pointAt(QPoint globalPos) {
    const int count = int(_view.bars.size());
    if (count < 2 || !_chart || _chart->width() <= 0) return;
    // Over the header, where the back button is, no bar is chosen. Below it any height counts,
    // including the readout and the tick row.
    if (_header && globalPos.y() <= _header->mapToGlobal(QPoint(0, _header->height())).y()) {
        clearPoint();
        return;
    }
    // Measured from the chart's left edge, which the padding sets in from the panel's.
    const int index = intradayIndexAt(_chart->mapFromGlobal(globalPos).x(), _chart->width(), count);
    // Moves within the same bar leave the readout alone.
    if (_hovered == index) return;
    _hovered = index;
    refreshReadout();
}

void IntradayPanel::clearPoint() {
    // Leave and HoverLeave can both arrive for one exit; the second finds nothing to clear.
    if (!_hovered) return;
    _hovered.reset();
    refreshReadout();
}

bool IntradayPanel::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
            // A press picks a bar as well, without any movement before it. The event ends here and
            // does not go on to the parent.
            pointAt(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            event->accept();
            return true;
        case QEvent::HoverMove:
            // Hover positions are relative to the panel, so they are converted first. The event
            // then continues to the base class.
            pointAt(mapToGlobal(static_cast<QHoverEvent*>(event)->position().toPoint()));
            break;
        case QEvent::Leave:
        case QEvent::HoverLeave:
            clearPoint();
            break;
        default: break;
    }
    return QWidget::event(event);
}

void IntradayPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), _st->background);
}

// --- The entry ---

IntradayEntry::IntradayEntry(VlChartController& chart, std::function<void(int row)> onOpen, QWidget* parent)
    : VlButton(VlButtonVariant::chip, QString(), parent), _chart(&chart), _onOpen(std::move(onOpen)) {
    setObjectName(QStringLiteral("btn-intraday"));
    setIconName(QStringLiteral("show_chart"));
    // New data can change whether a row has intraday bars, and a new selection changes the row
    // itself; refresh() handles both.
    connect(&chart, &VlChartController::dataChanges, this, &IntradayEntry::refresh);
    connect(&chart, &VlChartController::selectedRowChanged, this, &IntradayEntry::refresh);
    connect(this, &QPushButton::clicked, this, [this] {
        // Opens the row that refresh() last accepted, and does nothing without one.
        if (_row && _onOpen) _onOpen(*_row);
    });
    refresh();
}

// Shown or hidden only once it sits in a parent: a parentless widget shown would be a window.
bool IntradayEntry::event(QEvent* event) {
    const bool handled = VlButton::event(event);
    // The base class goes first; by then parentWidget() is the new parent and refresh() may set
    // the visibility.
    if (event->type() == QEvent::ParentChange) refresh();
    return handled;
}

// Fixes the width for the longest number, so the button does not change size from bar to bar.
// `totalBars` must have as many digits as the highest bar number shown.
void IntradayEntry::keepRoom(int totalBars) {
    const QString shown = text();
    int widest = 0;
    // A total of 250 is measured as 888 and a total of 0 as 8; the question mark stands for a row
    // without a bar number.
    for (const QString& number : {QString(QString::number(std::max(totalBars, 1)).size(), QLatin1Char('8')), QStringLiteral("?")}) {
        setText(QStringLiteral("看分时 #") + number);
        widest = std::max(widest, sizeHint().width());
    }
    // Measuring changed the label, so the current one is put back.
    setText(shown);
    setFixedWidth(widest);
    QSizePolicy policy = sizePolicy();
    // The space stays reserved while the button is hidden, so its neighbours do not jump.
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
}

void IntradayEntry::refresh() {
    std::optional<int> row = _chart ? _chart->drillRow() : std::nullopt;
    // A chosen row without intraday data counts as no row, which hides the button and disables its
    // click.
    if (row && !_chart->hasIntradayAt(*row)) row.reset();
    _row = row;
    if (row) {
        const std::optional<int> bar = _chart->sessionRowOf(*row);
        // Session rows count from 0 and the label from 1, so row 0 reads #1.
        const QString text = QStringLiteral("看分时 #") + (bar ? QString::number(*bar + 1) : QStringLiteral("?"));
        if (text != this->text()) setText(text);
    }
    // Without a row the old label stays, unseen, until the next row replaces it.
    if (parentWidget()) setVisible(row.has_value());
}

}  // namespace vl
