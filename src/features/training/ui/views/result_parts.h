#pragma once
// The result of a finished game as the reveal sheet and the review body show it: the verdict against
// holding, the three equity curves, the comparison with the previous game on the same instrument,
// the rule's trades in one line and one row of the strategy execution check. Each reads only what
// it is given; a part without its data is left out by the caller, or builds to nothing.

#include "design/controls/mini_line_chart.h"
#include "features/training/model/session_review.h"
#include "features/training/model/session_view.h"
#include "features/training/model/strategy_execution.h"
#include "features/training/ui/views/review_lines.h"

#include <QList>
#include <QWidget>
#include <optional>

namespace vl {

// The verdict card: the game's return, whether it beat holding, and by how much.
QWidget* sessionVerdict(const Scorecard& score);
// The three curves as the mini line chart draws them: holding, the rule when it is as long as the
// trainee's, the trainee's on top, over a baseline at 1.0.
MiniLineData equityCurveData(const QList<double>& mine, const QList<double>& hold, const QList<double>& rule);
// The legend, `chart` (holding the curves' data) and the sentences under it; nullptr when the
// curves cannot be drawn (fewer than 2 points, or lengths that differ).
QWidget* equityCurve(const QList<double>& mine, const QList<double>& hold, const QList<double>& rule,
                     const std::optional<Scorecard>& score, MiniLineChart* chart);
// "这次 vs 上次"; nullptr when the previous game has nothing to compare.
QWidget* prevCompare(const TrainPrev& prev, const PrevNow& now);
// What the rule would have done, in one line; nullptr without a text.
QWidget* ruleTradeLine(const std::optional<ReviewByRule>& rule);
// One row of the execution check.
QWidget* executionRow(const ExecutionLine& line);

}  // namespace vl
