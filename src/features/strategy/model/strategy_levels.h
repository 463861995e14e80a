#pragma once
// A strategy's price levels for the chart, measured on the warm-up bars so they stay fixed for the
// whole session.

#include <QList>
#include <QString>
#include <optional>

#include "features/strategy/model/strategy_rules.h"
#include "kline/model/kline_bar.h"

namespace vl {

struct StrategyLevel {
    double price = 0;
    QString label;

    QString toString() const;
    bool operator==(const StrategyLevel&) const = default;
};

// The entry level first, then the exit level; a level within 1/10000 of one already listed is
// dropped. Empty for absent rules or no bars. Never fails.
QList<StrategyLevel> strategyLevelsFor(const std::optional<StrategySpec>& spec, const QList<KlineBar>& bars);

// The last n bars; empty when n is absent, not positive or more than there are bars.
QList<KlineBar> warmupTail(const QList<KlineBar>& bars, std::optional<int> n);
std::optional<double> highestHighOf(const QList<KlineBar>& bars, std::optional<int> n);
std::optional<double> lowestLowOf(const QList<KlineBar>& bars, std::optional<int> n);
// The engine's simple moving average of the closes at the last bar.
std::optional<double> movingAvgOf(const QList<KlineBar>& bars, int n);
// The engine's upper Bollinger band (population deviation) at the last bar.
std::optional<double> bollUpperOf(const QList<KlineBar>& bars, int n, double k);

// A rule parameter as the integer it truncates to.
std::optional<int> intParam(std::optional<double> value);

}  // namespace vl
