/*
 * Judges a training game against one named goal from its ledger of closed trips and still open
 * lots. goalProgressOf picks the rule by the goal's key, and each rule recomputes its answer from
 * the whole ledger, keeping no state between calls. Open lots are valued at the last close passed
 * in, so an answer can change while a position is open.
 */
#include "session_goal.h"

#include <QString>
#include <algorithm>

namespace vl::stub {

namespace {

constexpr int kHoldBars = 5;         // "盈利单至少拿满 5 根"
constexpr double kCutPct = -5;       // "亏到 -5% 之前离场"
constexpr int kMostOpenings = 3;     // "一局不超过 3 次开仓"

std::string pct(double v) { return QString::number(v, 'f', 2).toStdString() + "%"; }

// Signed so that a gain is positive on either side: a short opened at 10 and closed at 9 gives -1
// * (0.9 - 1) * 100 = 10.
double tripPct(const LedgerTrip& t) { return (t.longSide ? 1 : -1) * (t.closePrice / t.openPrice - 1) * 100; }
double lotPct(const LedgerLot& l, double last) { return (l.longSide ? 1 : -1) * (last / l.price - 1) * 100; }

GoalProgress holdWinner(const SessionLedger& ledger, int lastRow, double lastClose) {
    // -1 means none found, as 0 is a real count: a trade closed on the bar it opened.
    int closedEarly = -1, running = -1;
    for (const LedgerTrip& t : ledger.trips) {
        if (t.pnl <= 0) continue;
        if (t.closeI - t.openI >= kHoldBars) return {"盈利单拿满了 " + std::to_string(kHoldBars) + " 根", true, true};
        closedEarly = std::max(closedEarly, t.closeI - t.openI);
    }
    for (const LedgerLot& l : ledger.openLots)
        if (lotPct(l, lastClose) > 0) running = std::max(running, lastRow - l.openI);
    // A winner still open has been held as long as one closed then would have been.
    if (running >= kHoldBars) return {"盈利单拿满了 " + std::to_string(kHoldBars) + " 根", true, true};
    // A running winner outranks one closed early, since it can still reach the full count.
    if (running >= 0)
        return {"盈利单拿了 " + std::to_string(running) + "/" + std::to_string(kHoldBars) + " 根", true, false};
    if (closedEarly >= 0) return {"盈利单只拿了 " + std::to_string(closedEarly) + " 根", false, false};
    return {"还没有盈利单", std::nullopt, false};
}

GoalProgress cutLoser(const SessionLedger& ledger, double lastClose) {
    if (ledger.trips.isEmpty() && ledger.openLots.isEmpty()) return {"还没有开仓", std::nullopt, true};
    // Starting from 0 lets only losses move it.
    double worst = 0;
    for (const LedgerTrip& t : ledger.trips) worst = std::min(worst, tripPct(t));
    for (const LedgerLot& l : ledger.openLots) worst = std::min(worst, lotPct(l, lastClose));
    // Strict, so a loss of exactly 5% already breaks the goal.
    const bool kept = worst > kCutPct;
    if (worst >= 0) return {"还没有亏损单", true, true};
    return {"最多亏到 " + pct(worst), kept, kept};
}

GoalProgress fewerTrades(const SessionLedger& ledger) {
    // The third opening still keeps the goal; the fourth breaks it.
    const bool kept = ledger.openCount <= kMostOpenings;
    return {"开仓 " + std::to_string(ledger.openCount) + "/" + std::to_string(kMostOpenings) + " 次", kept, kept};
}

}  // namespace

std::optional<GoalProgress> goalProgressOf(const std::string& goal, const SessionLedger& ledger, int lastRow, double lastClose) {
    if (goal == "hold_winner") return holdWinner(ledger, lastRow, lastClose);
    if (goal == "cut_loser") return cutLoser(ledger, lastClose);
    if (goal == "fewer_trades") return fewerTrades(ledger);
    return std::nullopt;
}

}  // namespace vl::stub
