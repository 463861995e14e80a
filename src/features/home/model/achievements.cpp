/*
 * Reads the achievement book from JSON, from book to series to nodes, and works out progress from
 * it. A node counts as earned by its session id alone, and both the totals and the choice of the
 * next goal rest on that.
 */
#include "features/home/model/achievements.h"

#include <algorithm>

namespace vl {

std::optional<double> AchievementNode::fraction() const {
    // Testing need first also keeps the division clear of zero. 3 of 4 gives 0.75, and 12 of 10 is
    // clamped to 1.
    if (!done || !need || *need < 1) return std::nullopt;
    return std::clamp(double(*done) / double(*need), 0.0, 1.0);
}

AchievementNode AchievementNode::fromJson(const Json& json) {
    AchievementNode n;
    n.node = jr::str(json, "node");
    n.title = jr::str(json, "title");
    jr::optStr(json, "desc");  // checked for its type, not kept
    n.sessionId = jr::optStr(json, "session_id");
    n.earnedAt = jr::optStr(json, "earned_at");
    n.done = jr::optInt(json, "done");
    n.need = jr::optInt(json, "need");
    return n;
}

int AchievementSeries::earnedCount() const {
    return int(std::count_if(nodes.begin(), nodes.end(), [](const AchievementNode& n) { return n.earned(); }));
}

AchievementSeries AchievementSeries::fromJson(const Json& json) {
    AchievementSeries s;
    s.key = jr::str(json, "key");
    s.title = jr::str(json, "title");
    s.icon = jr::str(json, "icon");
    s.desc = jr::str(json, "desc");
    jr::optStr(json, "current");  // checked for its type, not kept
    // Anything but an object is ignored, and action stays the empty object it starts as.
    if (const Json* action = jr::member(json, "action"); action && action->is_object()) s.action = *action;
    s.nodes = jr::list(json, "nodes", AchievementNode::fromJson);
    return s;
}

std::optional<AchievementBook::Next> AchievementBook::next() const {
    double best = -1;
    std::optional<Next> result;
    for (const AchievementSeries& s : series) {
        const auto open = std::find_if(s.nodes.begin(), s.nodes.end(), [](const AchievementNode& n) { return !n.earned(); });
        if (open == s.nodes.end()) continue;
        // A node without usable counts scores -0.5: above the starting -1, so it can still be
        // chosen, but below a node at 0. The strict comparison lets the earlier series win a tie.
        const double score = open->fraction().value_or(-0.5);
        if (score > best) {
            best = score;
            result = Next{*open, s};
        }
    }
    return result;
}

AchievementBook AchievementBook::fromJson(const Json& json) {
    AchievementBook book;
    book.series = jr::list(json, "series", AchievementSeries::fromJson);
    int earned = 0, total = 0;
    for (const AchievementSeries& s : book.series) {
        earned += s.earnedCount();
        total += int(s.nodes.size());
    }
    // The sums counted from the nodes are the fallback values for the book's own figures.
    book.earned = jr::integer(json, "earned", earned);
    book.total = jr::integer(json, "total", total);
    return book;
}

}  // namespace vl
