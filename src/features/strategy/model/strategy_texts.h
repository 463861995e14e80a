#pragma once
// Small texts of the strategy views: the training location of a strategy, the default name of a
// template copy and the percent and comparison wordings of its figures.

#include <QString>
#include <optional>

namespace vl {

// "/training?mode=M&strategy=S&new=1"; the mode only when one is given and not empty.
QString strategyTrainingLocation(const QString& strategyId, const std::optional<QString>& mode);

// The trimmed name cut to 20 UTF-16 units (never inside a surrogate pair), then "（我的）".
QString kTemplateDraftName(const QString& name);

// "+12.3%", "-5.0%": a "+" for 0 and above, one decimal.
QString pct(double x);
// A fraction as a whole percent: 0.555 → "56%".
QString fractionPct(double x);
// How each game compared with holding, in percentage points per game.
QString vsHoldText(double x);
// How the recent games compared with the earlier ones.
QString recentTrendText(double x);

}  // namespace vl
