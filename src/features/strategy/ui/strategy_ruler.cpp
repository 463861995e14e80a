/*
 * Draws small line charts and builds the two cards that use them. The ruler card works out the
 * range of its closes, gives them to a chart and lays marker widgets over it in a stack that sizes
 * them all alike. Places on the chart are passed as alignments from -1 to +1, not as pixels, so
 * markers follow a resize without being told. The chart computes its own range when it paints, and
 * the card relies on that range being the same as its own. The example card uses the same chart
 * without markers.
 */
#include "features/strategy/ui/strategy_ruler.h"

#include "design/controls/vl_figure.h"
#include "core/text/number_format.h"
#include "design/theme/vl_theme.h"
#include "features/strategy/ui/strategy_widgets.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace vl {
namespace {

constexpr double kFlatSpan = 1e-9;

// Keeps a flat line from dividing by almost zero. With every close at 10, lo and hi are both 10
// and the span becomes 1, so (v - lo) / span is 0 and the line runs along the bottom edge.
double spanOf(double lo, double hi) { return std::abs(hi - lo) < kFlatSpan ? 1 : hi - lo; }

// A marker over the chart of a ruler: a line over the whole height and a dot at the bar's close.
class RulerMarker : public QWidget {
public:
    // For alignY, -1 is the top and +1 the bottom. The colour is a reference to a palette member,
    // looked up at each paint, so the marker has no fixed colour of its own.
    RulerMarker(qreal alignX, qreal alignY, VlColorRole color, QWidget* parent)
        : QWidget(parent), _x(alignX), _y(alignY), _color(color) {
        // A marker covers the whole chart, so without this it would swallow the mouse events meant
        // for what lies under it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The dot's rectangle inside a box of `size`, placed by alignment.
    QRectF dotRect(const QSizeF& size) const {
        const qreal d = _st->markerDot;
        // The alignment is spread over the size less the dot, which keeps the whole dot inside.
        // For a dot of 8 in a box 100 wide, alignment -1 gives a left edge of 0, 0 gives 46 and +1
        // gives 92.
        return QRectF((_x + 1) / 2 * (size.width() - d), (_y + 1) / 2 * (size.height() - d), d, d);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const QColor color = VlTheme::of(this).palette().*_color;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Same rule as for the dot, but this is the centre of the stroke. A stroke of 2 in a width
        // of 100 at alignment +1 is centred on 99 and covers 98 to 100, so none of it is cut off.
        const qreal lineX = (_x + 1) / 2 * (width() - _st->markerStroke) + _st->markerStroke / 2;
        painter.setPen(QPen(color, _st->markerStroke));
        painter.drawLine(QPointF(lineX, 0), QPointF(lineX, height()));
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(dotRect(size()));
    }

private:
    VlStyleRef<StrategyStyle> _st{this};
    qreal _x, _y;
    VlColorRole _color;
};

// The chart and its markers stacked in one box that keeps them aligned.
class RulerStack : public QWidget {
public:
    // The chart becomes a child before any marker does, and Qt stacks later siblings on top, so
    // the markers lie over the line.
    explicit RulerStack(QWidget* chart) : _chart(chart) { chart->setParent(this); }
    // Only lists the marker for resizing. The parent passed to its constructor owns it, and that
    // must be this stack.
    void addMarker(RulerMarker* marker) { _markers << marker; }
    // There is no layout to ask for a size, so the chart's hint stands for the whole stack.
    QSize sizeHint() const override { return _chart->sizeHint(); }

protected:
    void resizeEvent(QResizeEvent*) override {
        _chart->setGeometry(rect());
        // Each marker gets the full rectangle, because it works out its place from its own width
        // and height.
        for (RulerMarker* m : _markers) m->setGeometry(rect());
    }

private:
    QWidget* _chart;
    QList<RulerMarker*> _markers;
};

QWidget* centred(QWidget* child, qreal maxWidth) {
    // The child is added without an alignment, so Qt centres it once the holder is wider than this
    // maximum; below that it fills the width.
    child->setMaximumWidth(qRound(maxWidth));
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(child);
    return holder;
}

VlColorRole trendRole(bool up) { return up ? &VlPalette::up : &VlPalette::down; }

}  // namespace

StrategyMiniChart::StrategyMiniChart(QList<StrategyMiniSeries> series, double reference, VlColorRole referenceColor,
                                     QWidget* parent)
    : QWidget(parent), _series(std::move(series)), _reference(reference), _referenceColor(referenceColor) {
    setFixedHeight(qRound(_st->chartHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

bool StrategyMiniChart::drawable() const {
    // At least two points are needed because painting divides by n - 1. Equal lengths keep point i
    // of each series at the same x.
    if (_series.isEmpty() || _series[0].values.size() < 2) return false;
    return std::all_of(_series.begin(), _series.end(),
                       [n = _series[0].values.size()](const StrategyMiniSeries& s) { return s.values.size() == n; });
}

QSize StrategyMiniChart::sizeHint() const { return QSize(qRound(_st->chartMaxWidth), qRound(_st->chartHeight)); }

void StrategyMiniChart::paintEvent(QPaintEvent*) {
    if (!drawable()) return;
    // The range starts from the reference, so its line is on the chart even when it lies outside
    // the values: reference 0 with values from 2 to 5 gives a range of 0 to 5.
    double lo = _reference, hi = _reference;
    for (const StrategyMiniSeries& s : _series)
        for (double v : s.values) lo = std::min(lo, v), hi = std::max(hi, v);
    const double span = spanOf(lo, hi);
    const qreal w = width(), h = height();
    // Widget y grows downwards, so the value is flipped. With lo 10, hi 20 and a height of 50, 20
    // lands at 0, 15 at 25 and 10 at 50.
    auto y = [&](double v) { return h - (v - lo) / span * h; };
    const VlPalette& palette = VlTheme::of(this).palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette.*_referenceColor, _st->referenceStroke));
    // Drawn before the series, so that their lines lie over it.
    painter.drawLine(QPointF(0, y(_reference)), QPointF(w, y(_reference)));
    for (const StrategyMiniSeries& s : _series) {
        QPainterPath path;
        const qsizetype n = s.values.size();
        for (qsizetype i = 0; i < n; ++i) {
            // The first point is at 0 and the last at the full width: 5 points over 200 px stand
            // at 0, 50, 100, 150 and 200.
            const QPointF p(w * i / (n - 1), y(s.values[i]));
            i == 0 ? path.moveTo(p) : path.lineTo(p);
        }
        painter.setPen(QPen(palette.*s.color, _st->chartStroke));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
}

// With 5 bars, index 0 gives -1, index 2 gives 0 and index 4 gives +1. A single bar goes to the
// left edge, which also avoids dividing by zero.
qreal rulerAlignment(int index, int count) { return count > 1 ? 2.0 * index / (count - 1) - 1 : -1; }

// Needs at least one close, and entry and exit indices inside the list: the extremes are
// dereferenced and the closes indexed directly.
StrategyRulerCard::StrategyRulerCard(const StrategyRuler& ruler, QWidget* parent) : QWidget(parent) {
    const StrategyStyle& st = vlStyle<StrategyStyle>();
    const QList<double> closes = ruler.closes();
    const double lo = *std::min_element(closes.begin(), closes.end());
    const double hi = *std::max_element(closes.begin(), closes.end());
    const double span = spanOf(lo, hi);
    const int n = static_cast<int>(closes.size());

    // The reference is the close at the entry bar. Being one of the closes it cannot widen the
    // chart's range, so the chart and the markers below scale by the same lo and span. A last
    // close equal to the first counts as up.
    auto* chart = new StrategyMiniChart({{closes, trendRole(closes.last() >= closes.first())}}, closes[ruler.entryIndex],
                                        &VlPalette::faint);
    chart->setObjectName(QStringLiteral("strategy-ruler-chart"));
    auto* stack = new RulerStack(chart);
    struct Marker {
        int index;
        bool entry;
    };
    QList<Marker> markers{{ruler.entryIndex, true}};
    if (ruler.exitIndex) markers << Marker{*ruler.exitIndex, false};
    QList<QWidget*> legend;
    for (const Marker& m : markers) {
        // Turns a close into a vertical alignment: with lo 10 and hi 20, a close of 20 gives -1
        // (top), 15 gives 0 and 10 gives +1 (bottom).
        const qreal ay = 1 - 2 * (closes[m.index] - lo) / span;
        auto* marker = new RulerMarker(rulerAlignment(m.index, n), ay, m.entry ? &VlPalette::text : &VlPalette::muted, stack);
        marker->setObjectName(m.entry ? QStringLiteral("strategy-ruler-mark-entry") : QStringLiteral("strategy-ruler-mark-exit"));
        stack->addMarker(marker);
        // Bars are counted from 1 for the reader, so index 0 is shown as bar 1.
        legend << strategyText((m.entry ? QStringLiteral("进场") : QStringLiteral("出场")) + QStringLiteral(" 第 ") +
                                   QString::number(m.index + 1) + QStringLiteral(" 根"),
                               vlFigureFont({12}), &VlPalette::muted,
                               QStringLiteral("strategy-ruler-legend-") + (m.entry ? QStringLiteral("entry") : QStringLiteral("exit")));
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(centred(stack, st.chartMaxWidth));
    column->addSpacing(st.gapSmall);
    column->addWidget(strategyFlow(legend, st.gapMedium, st.gapHair));
    column->addSpacing(st.gapTiny);
    column->addWidget(strategyText(ruler.exitIndex ? QStringLiteral("这段窗口里标出这套规则会在哪一根买、哪一根卖。")
                                                   : QStringLiteral("这段窗口里这套规则的出场判不出来，图上只标了进场那一根。"),
                                   st.note, &VlPalette::faint, QStringLiteral("strategy-ruler-note")));
    column->addSpacing(st.gapHair);
    column->addWidget(strategyText(QStringLiteral("示意图：一段历史回放，不是训练局，也不计成绩。"), st.note, &VlPalette::faint,
                                   QStringLiteral("strategy-ruler-disclaimer")));
}

StrategyExampleCard::StrategyExampleCard(const StrategyExample& example, QWidget* parent) : QWidget(parent) {
    const StrategyStyle& st = vlStyle<StrategyStyle>();
    setObjectName(QStringLiteral("strategy-example-") + example.tsCode);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new StrategyBox(&VlPalette::surface2, StrategyBox::Radius::small, st.compactPadding);
    outer->addWidget(box);
    QVBoxLayout* column = box->column();
    column->addWidget(strategyFlow({strategyText(example.name, st.bodyStrong, &VlPalette::text),
                                    strategyText(example.eventDate, vlFigureFont({12}), &VlPalette::faint)},
                                   st.gapSmall, 0, VlWrap::Align::center));
    if (example.entryPrice) {
        column->addSpacing(st.gapTiny);
        column->addWidget(strategyText(QStringLiteral("进场 ") + formatFixed(*example.entryPrice, 2), vlFigureFont({12}), &VlPalette::muted));
    }
    // The same minimum that drawable() asks for; a shorter curve would leave an empty strip the
    // height of a chart.
    if (example.curve && example.curve->size() >= 2) {
        column->addSpacing(st.gapSmall);
        // A missing result is coloured as up. The reference of 0 draws a zero line and pulls zero
        // into the range, so a curve from 3 to 8 is scaled from 0 to 8.
        const bool up = !example.afterPct || *example.afterPct >= 0;
        column->addWidget(centred(new StrategyMiniChart({{*example.curve, trendRole(up)}}, 0, &VlPalette::faint), st.chartMaxWidth));
    }
    if (!example.note.trimmed().isEmpty()) {
        column->addSpacing(st.gapTiny);
        column->addWidget(strategyText(example.note, st.note, &VlPalette::muted, QStringLiteral("strategy-example-note-") + example.tsCode));
    }
}

}  // namespace vl
