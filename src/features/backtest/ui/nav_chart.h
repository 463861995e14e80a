#pragma once
// The account's net asset value over a backtest as one filled line, with a reference line at the
// starting capital, the deepest drawdown shaded, and the scale's top and bottom at the right.

#include "features/backtest/ui/backtest_style.h"

#include <QList>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <utility>

namespace vl {

struct NavSeries {
    QStringList dates;
    QList<double> values;  // relative to the start: 1.0 is the starting capital

    // At least two values, as many as dates, each finite and above 0.
    bool ok() const;
};

// (peak index, trough index) of the deepest drawdown: the earliest of equal peaks and the
// earliest of equally deep troughs; none when the values never fall below their running peak.
std::optional<std::pair<int, int>> maxDrawdownSpan(const QList<double>& values);

// Paints an `ok` series into a box of the given size.
struct NavPainter {
    const QList<double>& values;
    const BacktestStyle& st;

    void paint(QPainter& painter, const QSizeF& size) const;
};

class NavChart : public QWidget {
    Q_OBJECT
public:
    explicit NavChart(NavSeries series, QWidget* parent = nullptr);
    const NavSeries& series() const { return _series; }
    // "净值曲线，从 a 到 b"
    QString accessibleSummary() const;

private:
    NavSeries _series;
};

}  // namespace vl
