#pragma once
// What a trainee's games add up to: the wallet's log and balance, the counts, rates and net wins of
// the profile, the tier, the board and the report, and how far the achievements have come, all
// worked out from the same finished games, so that one page never says another number than the
// next. Only counted games count, except in the report's count of all games played.

#include "price_track.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <nlohmann/json.hpp>

namespace vl::stub {

using SimJson = nlohmann::ordered_json;

// The trainee's day of `at`: the date in UTC+8, the market's zone. Days, weeks and months of the
// record, today's swaps and the streak all follow it, whatever zone the server runs in.
QDate traineeDay(const QDateTime& at);

// A round trip the trainee closed: how many bars it was held, whether it made money, and whether it
// was opened the bar after a long upper shadow on heavy volume (a chase of a high that failed).
struct HeldTrade {
    int bars = 0;
    bool won = false;
    bool chased = false;
};

// A finished game as the trainee's record counts it.
struct FinishedGame {
    QString id;
    QString mode;
    QString modeLabel;
    Market market = Market::shares;
    bool daily = false;
    bool counted = false;   // scored: it counts for the profile, the tier and the board
    bool swapped = false;   // settled by a swap for another game: played, never counted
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
    QString pattern;  // the pattern practised; empty without one
    QString patternName;
    QString strategy;  // the strategy practised; empty without one
    bool noted = false;       // it carries a note
    bool heldWinner = false;  // a winning trade was held 5 bars or more
    int stopsCut = 0;         // stop levels that closed a position at a loss
    int holdingDays = 0;
    double maxDrawdownPct = 0;  // 0 or below
    QList<HeldTrade> trades;    // the trainee's own closed round trips, a seeded position's aside
    bool stopSet = false;       // a stop level was set during the game
};

// A redraw that replaced a game still being played: when, and how long that game had been in play.
struct Swap {
    QDateTime at;
    qint64 staySec = 0;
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
// net wins, the rows by mode and by pattern, the skill table, the games of each family, the
// daily-question split, the comparison of early and recent games (overall, by pattern and by mode),
// the next step's games and excess, the ops cards and the habits it has. They replace those members
// of `profile`.
void putProfileFigures(SimJson& profile, const QList<FinishedGame>& games);
// The habits (chasing a failed high, holding winners, setting stops) in `habits`, by their ids, from
// the counted games' own trades and stops: each habit's sample, verdict, detail and evidence.
void putHabitFigures(SimJson& habits, const QList<FinishedGame>& games);
// The redraw block: the trainee's swaps, the ones made within the block's `fast_sec` of the game's
// start, and the games played through (the counted ones).
void putRedrawFigures(SimJson& redraws, const QList<Swap>& swaps, const QList<FinishedGame>& games);
// The tier's games, the window of the latest 20 games with their net wins, the tier those net wins
// reach and the next one, onto `tier` (whose "tiers" name them).
void putTierFigures(SimJson& tier, const QList<FinishedGame>& games);
// The tier that `after` reaches when it is not the one `before` reached: {"from", "to", "direction"}
// as a finished game announces it; null otherwise.
SimJson tierChangeOf(const SimJson& tier, const QList<FinishedGame>& before,
                     const QList<FinishedGame>& after);
// The trainee's standing on the board over its window of days up to `now`, in its own row (with its
// `achievements` earned, and `identity`'s members, its name and tier) and in "me", with the rows
// ranked again by net wins (then by the average excess).
void putBoardFigures(SimJson& board, const QList<FinishedGame>& games, const QDateTime& now,
                     int achievements, const SimJson& identity);
// The report's counts: scored and all games, the weeks and months, the costs, the split, and the
// mode × pattern matrix and the skill table of the games that practised a pattern.
void putReportFigures(SimJson& report, const QList<FinishedGame>& games);
// The week of `today` ("2026-W51", its ISO week) and the trainee's plays in it and in the week
// before: the counted games finished in each, and how many of them beat holding. The themes keep
// the words they come with.
void putWeekFigures(SimJson& week, const QList<FinishedGame>& games, const QDate& today);
// Today's suggestion over the trainee's latest 10 counted games: the pattern that lost to holding
// most often among them, with how often; without one, the suggestion's own pattern, with how often
// those games lost to holding.
void putSuggestionFigures(SimJson& suggestion, const QList<FinishedGame>& games);
// Each strategy's record in `book` ({"strategy_min_n", "items"}) over the counted games played
// with it: games, wins, and, once it has the book's least number of games, its rates and excess.
// A strategy never played and without a record stays without one.
void putStrategyFigures(SimJson& book, const QList<FinishedGame>& games);
// How far `games` (oldest first) have come towards each achievement of `book`: a node is earned in
// the game that reached it (its id and finishing time), else it shows what it has done of what it
// needs; a node the games cannot tell keeps its figures. The book's earned and total follow.
void putAchievementFigures(SimJson& book, const QList<FinishedGame>& games);
// The nodes of `book` (as putAchievementFigures left it) earned in game `id`: {"key", "icon",
// "title"} each, as a finished game announces them.
SimJson achievementsEarnedIn(const SimJson& book, const QString& id);

}  // namespace vl::stub
