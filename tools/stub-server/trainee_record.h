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
    QString pattern;  // the pattern practised; empty without one
    QString patternName;
    QString strategy;  // the strategy practised; empty without one
    bool noted = false;       // it carries a note
    bool heldWinner = false;  // a winning trade was held 5 bars or more
    int stopsCut = 0;         // stop levels that closed a position at a loss
    int holdingDays = 0;
    double maxDrawdownPct = 0;  // 0 or below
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
// the next step's games and excess, and the ops cards. They replace those members of `profile`.
void putProfileFigures(SimJson& profile, const QList<FinishedGame>& games);
// The tier's games, the window of the latest 20 games with their net wins, the tier those net wins
// reach and the next one, onto `tier` (whose "tiers" name them).
void putTierFigures(SimJson& tier, const QList<FinishedGame>& games);
// The tier that `after` reaches when it is not the one `before` reached: {"from", "to", "direction"}
// as a finished game announces it; null otherwise.
SimJson tierChangeOf(const SimJson& tier, const QList<FinishedGame>& before,
                     const QList<FinishedGame>& after);
// The trainee's standing on the board over its window of days up to `now`, in its own row (with its
// `achievements` earned) and in "me", with the rows ranked again by net wins (then by the average
// excess).
void putBoardFigures(SimJson& board, const QList<FinishedGame>& games, const QDateTime& now,
                     int achievements);
// The report's counts: scored and all games, the weeks and months, the costs, the split, and the
// mode × pattern matrix and the skill table of the games that practised a pattern.
void putReportFigures(SimJson& report, const QList<FinishedGame>& games);
// The week of `today` ("2026-W51", its ISO week) and the trainee's plays in it and in the week
// before: the counted games finished in each, and how many of them beat holding. The themes keep
// the words they come with.
void putWeekFigures(SimJson& week, const QList<FinishedGame>& games, const QDate& today);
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
