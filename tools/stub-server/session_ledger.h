#pragma once
// What a game's fills made of its bars, worked out from the fills and the closes alone, so that the
// session view, its score and the review all tell the same story: the position and equity at each
// close, the bars spent holding, watching and heavily invested, the openings, the round trips
// (first in, first out) and the drawdowns of the account and of simply holding.

#include <QList>
#include <nlohmann/json.hpp>
#include <string>

namespace vl::stub {

using LedgerJson = nlohmann::ordered_json;

// A position share of the equity (of the margin allowed, on margin) from which a bar counts as heavy.
inline constexpr double kHeavyShare = 0.7;

struct LedgerTrip {
    bool longSide = true;
    int openI = 0;
    int closeI = 0;
    qint64 qty = 0;
    double openPrice = 0;
    double closePrice = 0;
    double pnl = 0;
    std::string exit;  // the closing fill's kind: "manual", "stop", "take", "liq", "forced"
    std::string openReason, closeReason;  // reason ids the orders gave; empty without one
    bool seeded = false;  // the lot came with the game's start
};

struct LedgerLot {
    bool longSide = true;
    int openI = 0;
    qint64 qty = 0;
    double price = 0;
    std::string reason;  // of the opening order
    bool seeded = false;
};

struct SessionLedger {
    QList<qint64> qty;      // position at each shown bar's close
    QList<double> equity;   // account value at each shown bar's close
    int playedBars = 0;
    int holdingDays = 0;    // played bars whose close found a position
    int lookDays = 0;
    int heavyDays = 0;
    int openCount = 0;      // positions opened from flat by the trainee
    double totalFee = 0;
    double maxDrawdownPct = 0;           // 0 or below
    double benchmarkDrawdownPct = 0;     // of holding the instrument over the shown bars
    QList<LedgerTrip> trips;
    QList<LedgerLot> openLots;

    // `fills` as the session view sends them; `closes` of the shown bars (row 0 first); `played`
    // the bars stepped through; `startCash` the cash before any fill.
    static SessionLedger of(const LedgerJson& fills, const QList<double>& closes, int played, double startCash,
                            double leverage);

    // The score members worked out here (the counts, rates, round trips, fees and drawdowns).
    LedgerJson scoreMembers(double startEquity, double returnPct) const;
};

}  // namespace vl::stub
