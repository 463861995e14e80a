#pragma once
// One backtest report as a column of cards that reads top to bottom as an argument: what was
// sampled, what to keep in mind, the run conditions and, when anything traded, the comparison with
// random entries, the two halves of the sample, the stops, the account curve and the exits.

#include "features/backtest/model/backtest_report.h"

#include <QWidget>

namespace vl {

// The verdict against random entries, and the share of it that the market's own move explains.
struct BaselineVerdict {
    QString text;
    bool warn = false;  // down colour and semi-bold; else muted
};
BaselineVerdict baselineVerdict(const BacktestReport& report);
QString timingLine(const BacktestReport& report);
// "拿满走  3 笔（43%）" lines, largest count first, equal counts by reason key.
QStringList exitMixLines(const BacktestSummary& overall);

class BacktestResult : public QWidget {
    Q_OBJECT
public:
    explicit BacktestResult(const BacktestReport& report, QWidget* parent = nullptr);
};

}  // namespace vl
