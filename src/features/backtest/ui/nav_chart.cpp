/*
 * Draws a net-asset series as a filled line, or a short notice when the series or the width
 * doesn't allow one. NavChart owns the series and checks it once in its constructor; only an ok()
 * series gets a canvas. The canvas then checks its width at each resize and paint and hands the
 * drawing to NavPainter, which takes the shaded stretch from maxDrawdownSpan().
 */
#include "features/backtest/ui/nav_chart.h"

#include "design/controls/vl_figure.h"
#include "core/text/number_format.h"
#include "design/controls/vl_accessible_leaf.h"
#include "features/backtest/ui/backtest_widgets.h"

#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace vl {

namespace {

// The canvas: the painter when the width allows a plot, else a short notice.
class NavCanvas : public QWidget {
public:
    explicit NavCanvas(const QList<double>& values) : _values(values) {
        setObjectName(QStringLiteral("nav-chart-paint"));
        _narrow = vlText(QStringLiteral("太窄，画不下曲线"), _st->f12, &VlPalette::muted);
        _narrow->setAlignment(Qt::AlignHCenter);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(_narrow, 0, Qt::AlignCenter);
        setFixedHeight(_st->navHeight);
    }

protected:
    // The key names the plot, so it goes with it while the notice stands in its place.
    void resizeEvent(QResizeEvent*) override {
        const bool narrow = width() < _st->navMinWidth;
        _narrow->setVisible(narrow);
        setObjectName(narrow ? QString() : QStringLiteral("nav-chart-paint"));
    }
    void paintEvent(QPaintEvent*) override {
        if (width() < _st->navMinWidth) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        NavPainter{_values, *_st}.paint(painter, size());
    }

private:
    VlStyleRef<BacktestStyle> _st{this};
    // A reference into the NavChart's own series, not a copy, so the chart must keep that list in
    // place for as long as the canvas paints.
    const QList<double>& _values;
    VlTextLabel* _narrow;
};

}  // namespace

// The size test comes first, as painting needs two points to have a width to divide. Values of 0
// or less are refused, which also keeps the division by the peak in maxDrawdownSpan() valid.
bool NavSeries::ok() const {
    if (values.size() < 2 || values.size() != dates.size()) return false;
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v) && v > 0; });
}

std::optional<std::pair<int, int>> maxDrawdownSpan(const QList<double>& values) {
    if (values.size() < 2) return std::nullopt;
    double peak = values[0];
    int peakIndex = 0;
    double worst = 0;
    std::optional<std::pair<int, int>> span;
    for (int i = 1; i < values.size(); ++i) {
        const double v = values[i];
        if (v > peak) {
            peak = v;
            peakIndex = i;
            continue;
        }
        const double drawdown = v / peak - 1;
        if (drawdown < worst) {
            worst = drawdown;
            span = std::pair(peakIndex, i);
        }
    }
    if (worst == 0) return std::nullopt;
    return span;
}

void NavPainter::paint(QPainter& painter, const QSizeF& size) const {
    const qreal w = size.width() - st.navLabelWidth;
    const qreal h = size.height();
    const int n = static_cast<int>(values.size());
    if (w <= 0 || n < 2) return;
    double lo = *std::min_element(values.begin(), values.end());
    double hi = *std::max_element(values.begin(), values.end());
    // A flat series would divide by zero in y(). Widening the range by 0.5 each way puts the line
    // at mid-height; a series of 1.0 then has the scale labels 1.50 and 0.50.
    if (hi - lo < 1e-9) {
        lo -= 0.5;
        hi += 0.5;
    }
    const qreal inset = st.navInset;
    // Screen y grows downwards, hence the 1 minus. With height 160, inset 8 and a range of 0.8 to
    // 1.2, the value 1.2 lands at 8, 1.0 at 80 and 0.8 at 152.
    auto y = [&](double v) { return (1 - (v - lo) / (hi - lo)) * (h - 2 * inset) + inset; };
    auto x = [&](int i) { return i * w / (n - 1); };

    // Drawn before the band and the curve so that both lie over it, and left out when 1.0 is not
    // strictly inside the range.
    if (lo < 1.0 && hi > 1.0) {
        painter.setPen(QPen(st.navReference, st.navReferenceWidth));
        painter.drawLine(QPointF(0, y(1.0)), QPointF(w, y(1.0)));
    }
    if (const auto span = maxDrawdownSpan(values))
        painter.fillRect(QRectF(QPointF(x(span->first), inset), QPointF(x(span->second), h - inset)), st.navBand);

    QPainterPath line(QPointF(0, y(values[0])));
    for (int i = 1; i < n; ++i) line.lineTo(x(i), y(values[i]));
    QPainterPath fill = line;
    // The area closes along the y of the lowest value, not the widget's bottom edge. It is a copy
    // of the path, so the stroke below follows the curve alone.
    fill.lineTo(w, h - inset);
    fill.lineTo(0, h - inset);
    fill.closeSubpath();
    painter.fillPath(fill, st.navFill);
    painter.strokePath(line, QPen(st.navLine, st.navLineWidth));

    const QFont label = vlFigureFont({10});
    painter.setFont(label);
    painter.setPen(st.navLabel);
    const QFontMetricsF metrics(label);
    // drawText() takes a baseline, so the font's ascent is added to the wanted top of the label,
    // which sits navLabelRise above the value's y.
    for (const double v : {hi, lo})
        painter.drawText(QPointF(w + st.navLabelGap, y(v) - st.navLabelRise + metrics.ascent()), formatFixed(v, 2));
}

NavChart::NavChart(NavSeries series, QWidget* parent) : QWidget(parent), _series(std::move(series)) {
    setObjectName(QStringLiteral("nav-chart"));
    const BacktestStyle& st = vlStyle<BacktestStyle>();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setFixedHeight(st.navHeight);
    // A rejected series ends here with the notice alone: no canvas, graphic role or accessible
    // name is set.
    if (!_series.ok()) {
        auto* note = vlText(QStringLiteral("平仓日太少，画不出曲线"), st.f12, &VlPalette::muted);
        note->setAlignment(Qt::AlignHCenter);
        layout->addWidget(note, 0, Qt::AlignCenter);
        return;
    }
    vlAccessibleLeaf(this, QAccessible::Graphic);
    setAccessibleName(accessibleSummary());
    layout->addWidget(new NavCanvas(_series.values));
}

QString NavChart::accessibleSummary() const {
    if (_series.values.isEmpty()) return {};
    return QStringLiteral("净值曲线，从 ") + formatFixed(_series.values.first(), 2) + QStringLiteral(" 到 ") +
           formatFixed(_series.values.last(), 2);
}

}  // namespace vl
