#pragma once
// The blocks of the review body: trade list, trip causes, gap list with its repeat line,
// attribution, comparison with usual games, goal, strategy and data-recipe cards and the closing
// profile card, plus the section card most of them sit in.

#include "features/training/model/data_recipe.h"
#include "features/training/model/session_review.h"
#include "features/training/model/session_view.h"
#include "features/training/model/strategy_execution.h"

#include <QWidget>
#include <optional>

namespace vl {

// A card filling the width: a title, then the child.
QWidget* reviewCard(const QString& title, const QString& key, QWidget* child);

// "逐笔": every round trip, then every lot still open; with tap-to-seek a trip cuts the chart. Prices
// as the session writes them.
QWidget* tradeList(const SessionReview& review, const QString& sessionId, bool tapToSeek,
                   VlPriceDigits digits);
// "每一笔": the causes of every trade, summed up on top.
QWidget* tripCauses(const SessionReview& review, VlPriceDigits digits);
// The gaps against the rule and the most repeated kind among them.
QWidget* gapList(const SessionReview& review, const QString& sessionId, bool tapToSeek);
// Where the result against the market came from, and the largest waves.
QWidget* attributionCard(const SessionReview& review);
bool attributionShown(const SessionReview& review);
// This game next to the trainee's usual ones, or how many games are still needed.
QWidget* vsUsualBlock(const ReviewVsUsual& usual, const std::optional<Scorecard>& score = std::nullopt);
QWidget* goalVerdict(const ReviewGoal& goal);
QWidget* strategyCard(const SessionView& view, const std::optional<ReviewByRule>& byRule, const QList<ExecutionLine>& lines);
QWidget* dataRecipeCard(const QString& sessionId);
QWidget* recipeBody(const DataRecipeView& recipe);
QWidget* toProfileCard(const SessionReview& review, const std::optional<SessionView>& view);
// The backtest verdict of a pattern, or nothing when the pattern list does not hold it with one.
// `below` px of room follow it while it shows (the review's closing card keeps 8).
QWidget* patternVerdictLine(const QString& patternId, int below = 0);

// The repeat line: how often this kind of gap came back, with the games on demand.
class RepeatLine : public QWidget {
    Q_OBJECT
public:
    explicit RepeatLine(const ReviewRepeat& repeat, QWidget* parent = nullptr);
    bool expanded() const { return _expanded; }
    void toggle();

private:
    void build();
    ReviewRepeat _repeat;
    bool _expanded = false;
    QWidget* _items = nullptr;
    QWidget* _toggleText = nullptr;
};

}  // namespace vl
