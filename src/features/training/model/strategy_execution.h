#pragma once
// How a session played under a strategy carried its rules out, and the strategy's levels for the
// session's chart. Computed on the client only.

#include <QList>
#include <QString>
#include <optional>

#include "features/strategy/model/strategy_levels.h"
#include "features/strategy/model/strategy_records.h"
#include "features/training/model/session_view.h"

namespace vl {

struct ExecutionLine {
    QString title;  // "进场位", "规则止损" or "拿根数"
    QString detail;
    std::optional<QString> note;
    std::optional<bool> ok;  // absent: cannot be judged

    QString toString() const;
};

// Empty without a session strategy or with an empty strategy id; `book` may be absent (loading).
QList<StrategyLevel> sessionStrategyLevels(const SessionView& view, const StrategyBook* book);
QList<ExecutionLine> sessionExecutionLines(const SessionView& view, const StrategyBook* book);

// Rows in the order entry level, rule stop, bars held; long-side specs only. Prices are written as
// the session writes them.
QList<ExecutionLine> strategyExecutionFor(const QList<KlineBar>& bars, const QList<TrainFill>& fills,
                                          const std::optional<StrategySpec>& spec,
                                          const QList<KlineBar>& warmup, VlPriceDigits digits = {});

}  // namespace vl
