#pragma once
// A strategy's own training record: the game count and the standing text until the record is
// reliable and long enough, then wins, the win rate with its interval, how each game compared with
// holding and, in the detailed form, the figures behind them.

#include "features/strategy/model/strategy_records.h"
#include "features/strategy/ui/strategy_style.h"

#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vl {

class StrategyWinRateBar : public QWidget {
    Q_OBJECT
public:
    StrategyWinRateBar(qreal rate, qreal low, qreal high, QWidget* parent = nullptr);

    QSize sizeHint() const override { return _st->winBarSize; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VlStyleRef<StrategyStyle> _st{this};
    qreal _rate, _low, _high;
};

class StrategyStatLine : public QWidget {
    Q_OBJECT
public:
    StrategyStatLine(const TrainStrategy& strategy, std::optional<int> minimum, bool detailed, QWidget* parent = nullptr);
};

// A dialog titled with the strategy's name holding its detailed record; completes when it closes.
QCoro::Task<void> showStrategyStatDetails(QWidget* context, TrainStrategy strategy, std::optional<int> minimum);

}  // namespace vl
