/*
 * Replays a game's fills against its closes and derives positions, equity, round trips and
 * drawdowns from them. SessionLedger::of walks the shown rows in order, hands the fills due at a
 * row to apply, then values the account at that row's close. apply moves the walk's cash and
 * position and opens a lot, or passes a closing fill to closeLots, which turns lots into trips.
 * scoreMembers reads the filled ledger. The fills must come sorted by bar_index, since the walk
 * does not go back.
 */
#include "session_ledger.h"

#include <algorithm>
#include <cmath>

namespace vl::stub {

namespace {

double round2(double v) { return std::round(v * 100) / 100; }
double round4(double v) { return std::round(v * 10000) / 10000; }

bool opens(const std::string& side) { return side == "buy" || side == "short"; }

std::string exitOf(const LedgerJson& fill) {
    const std::string kind = fill.value("kind", std::string());
    if (kind == "stop" || kind == "take" || kind == "forced" || kind == "liq") return kind;
    return "manual";
}

// The largest fall from a running peak, in percent (0 or below).
double drawdownPct(const QList<double>& values) {
    // With 100, 120, 90, 130 the worst fall is 90 against the peak of 120, which gives -25. Values
    // before the first positive one are passed over, as there is no peak to divide by.
    double peak = 0, worst = 0;
    for (double v : values) {
        peak = std::max(peak, v);
        if (peak > 0) worst = std::min(worst, (v / peak - 1) * 100);
    }
    return round2(worst);
}

// Closes lots first in, first out; what is left over stays open.
void closeLots(SessionLedger& ledger, const LedgerJson& fill, qint64 qty) {
    const double price = fill.value("price", 0.0);
    const int at = fill.value("bar_index", 0);
    while (qty > 0 && !ledger.openLots.isEmpty()) {
        LedgerLot& lot = ledger.openLots.first();
        // Selling 150 at 12 against lots of 100 at 10 and 200 at 11 gives two trips, with a pnl of
        // 200 and 50, and leaves 150 in the second lot. Fees stay out of the pnl, and a quantity
        // beyond the open lots makes no trip.
        const qint64 taken = std::min(qty, lot.qty);
        const double sign = lot.longSide ? 1 : -1;
        ledger.trips.append(LedgerTrip{lot.longSide, lot.openI, at, taken, lot.price, price,
                                       round2(sign * (price - lot.price) * double(taken)), exitOf(fill), lot.reason,
                                       fill.value("reason", std::string()), lot.seeded});
        lot.qty -= taken;
        qty -= taken;
        if (lot.qty == 0) ledger.openLots.removeFirst();
    }
}

// Cash and position after one fill, and its lots.
void apply(SessionLedger& ledger, const LedgerJson& fill, double& cash, qint64& position) {
    const std::string side = fill.value("side", std::string());
    const qint64 qty = fill.value("qty", qint64(0));
    const double price = fill.value("price", 0.0), fee = fill.value("fee", 0.0);
    const bool buying = side == "buy" || side == "cover";
    cash += (buying ? -1 : 1) * price * double(qty) - fee;
    ledger.totalFee += fee;
    if (opens(side)) {
        // position still holds the value from before this fill, so adding to a holding is no new
        // opening; it must be updated last.
        if (position == 0 && fill.value("kind", std::string()) != "seeded") ++ledger.openCount;
        ledger.openLots.append(LedgerLot{side == "buy", fill.value("bar_index", 0), qty, price, fill.value("reason", std::string()),
                                         fill.value("kind", std::string()) == "seeded"});
    } else {
        closeLots(ledger, fill, qty);
    }
    position += buying ? qty : -qty;
}

}  // namespace

SessionLedger SessionLedger::of(const LedgerJson& fills, const QList<double>& closes, int played, double startCash,
                                double leverage) {
    SessionLedger ledger;
    double cash = startCash;
    qint64 position = 0;
    std::size_t next = 0;
    for (int i = 0; i < closes.size(); ++i) {
        for (; next < fills.size() && fills[next].value("bar_index", 0) <= i; ++next) apply(ledger, fills[next], cash, position);
        const double equity = cash + double(position) * closes[i];
        ledger.qty.append(position);
        ledger.equity.append(equity);
        // The newest shown row is valued but not yet played: with played at 3, rows 0 to 2 can
        // count as holding or heavy, row 3 cannot.
        if (i >= played) continue;
        if (position == 0) continue;
        ++ledger.holdingDays;
        // A holding worth 8000 on an equity of 10000 is a share of 0.8 and heavy without leverage;
        // at leverage 10 it commits 800 and is not.
        const double committed = std::fabs(double(position) * closes[i]) / std::max(1.0, leverage);
        if (equity > 0 && committed / equity >= kHeavyShare) ++ledger.heavyDays;
    }
    ledger.playedBars = played;
    ledger.lookDays = played - ledger.holdingDays;
    ledger.maxDrawdownPct = drawdownPct(ledger.equity);
    ledger.benchmarkDrawdownPct = drawdownPct(closes);
    return ledger;
}

LedgerJson SessionLedger::scoreMembers(double startEquity, double returnPct) const {
    const int roundTrips = int(trips.size());
    int wins = 0;
    double gains = 0, losses = 0;
    for (const LedgerTrip& t : trips) {
        wins += t.pnl > 0 ? 1 : 0;
        (t.pnl > 0 ? gains : losses) += std::fabs(t.pnl);
    }
    // A game without a losing round trip is marked -1, one without a winning one 0.
    const double profitFactor = roundTrips == 0 || gains == 0 ? 0 : losses == 0 ? -1 : round2(gains / losses);
    const double feePct = startEquity > 0 ? round2(totalFee / startEquity * 100) : 0;
    const auto share = [&](int bars) { return playedBars > 0 ? round2(100.0 * bars / playedBars) : 0.0; };
    LedgerJson score{{"max_drawdown_pct", maxDrawdownPct}, {"benchmark_drawdown_pct", benchmarkDrawdownPct}};
    if (totalFee > 0) score["fee_pct"] = feePct;
    // True when the fees alone turned a gain into a loss: a return of -0.1 with fees of 0.3
    // percent.
    score["fee_flipped"] = returnPct < 0 && returnPct + feePct > 0;
    score["win_trips"] = wins;
    if (roundTrips > 0) {
        // The Wilson interval of the win rate at 95 %.
        const double n = roundTrips, p = wins / n, z = 1.96, z2 = z * z;
        // For 3 wins in 4 trips the centre is 0.6275 and the half width 0.3269, so the bounds are
        // 0.3006 and 0.9544. They are fractions, while win_rate is a percentage (75).
        const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
        const double half = z * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n)) / (1 + z2 / n);
        score["win_rate_lo"] = round4(std::max(0.0, centre - half));
        score["win_rate_hi"] = round4(std::min(1.0, centre + half));
    }
    score["open_count"] = openCount;
    score["round_trips"] = roundTrips;
    score["win_rate"] = roundTrips > 0 ? round2(100.0 * wins / roundTrips) : 0.0;
    score["profit_factor"] = profitFactor;
    score["holding_rate"] = share(holdingDays);
    score["heavy_rate"] = share(heavyDays);
    score["total_fee"] = round2(totalFee);
    score["played_bars"] = playedBars;
    score["holding_days"] = holdingDays;
    score["look_days"] = lookDays;
    score["heavy_days"] = heavyDays;
    return score;
}

}  // namespace vl::stub
