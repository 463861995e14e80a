#pragma once
// What a trainee's games add up to: the wallet's log and balance, and the counts, rates and net wins
// of the profile, the tier, the board and the report, all worked out from the same finished games,
// so that one page never says another number than the next. Only counted games count, except in
// the report's count of all games played.

#include "price_track.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <nlohmann/json.hpp>

namespace vl::stub {

using SimJson = nlohmann::ordered_json;

// A finished game as the trainee's record counts it.
struct FinishedGame {
    QString id;
    QString mode;
    QString modeLabel;
    Market market = Market::shares;
    bool daily = false;
    bool counted = false;   // scored: it counts for the profile, the tier and the board
    bool compared = false;  // it played a bar, so holding the instrument gives a result to compare
    double returnPct = 0;
    double holdReturnPct = 0;
    bool beat = false;  // it did better than holding
    int openCount = 0;
    bool shorted = false;  // it opened a short position
    int liquidations = 0;
    bool busted = false;
    double fees = 0;    // in money
    double feePct = 0;  // of the start
    QDateTime finishedAt;
};

// One payment into the wallet.
struct WalletEntry {
    int delta = 0;
    QString bizType;  // "opening" or "settle"
    QString bizId;    // the game paid for
    QString label;    // empty: the kind says what it was
    QDateTime at;
};

// The wallet of `entries` (oldest first): the balance and the number of payments over all of them,
// and the newest `limit` of them, each with the balance before and after it.
SimJson walletOf(const QList<WalletEntry>& entries, int limit);

// The profile's figures over `games` (oldest first): games, enough, the overall block, the trend of
// net wins, the rows by mode, the games of each family, the daily-question split, the comparison of
// early and recent games and the ops cards. They replace those members of `profile`.
void putProfileFigures(SimJson& profile, const QList<FinishedGame>& games);
// The tier's games, the window of the latest 20 games with their net wins, the tier those net wins
// reach and the next one, onto `tier` (whose "tiers" name them).
void putTierFigures(SimJson& tier, const QList<FinishedGame>& games);
// The trainee's standing on the board over its window of days up to `now`, in its own row and in
// "me", with the rows ranked again by net wins (then by the average excess).
void putBoardFigures(SimJson& board, const QList<FinishedGame>& games, const QDateTime& now);
// The report's counts: scored and all games, the weeks and months, the costs and the split.
void putReportFigures(SimJson& report, const QList<FinishedGame>& games);

}  // namespace vl::stub
