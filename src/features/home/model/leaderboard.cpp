/*
 * Turns the server's leaderboard JSON into plain values: Leaderboard::fromJson reads the board's
 * own members and hands each row and the user's entry to the readers above it.
 */
#include "features/home/model/leaderboard.h"

namespace vl {

LeaderRow LeaderRow::fromJson(const Json& json) {
    LeaderRow row;
    row.rank = jr::integer(json, "rank");
    row.name = jr::str(json, "name");
    row.games = jr::integer(json, "games");
    row.netWins = jr::integer(json, "net_wins");
    // A tier that is missing or not an object leaves the label empty, and the row is still read.
    if (const Json* tier = jr::member(json, "tier"); tier && tier->is_object()) row.tierLabel = jr::optStr(*tier, "label");
    row.achievements = jr::optInt(json, "achievements");
    row.me = jr::boolean(json, "me");
    jr::optNum(json, "avg_excess_pct");  // checked for its type, not kept
    return row;
}

LeaderMe LeaderMe::fromJson(const Json& json) {
    LeaderMe me;
    // The rank is optional here, though LeaderRow requires one.
    me.rank = jr::optInt(json, "rank");
    me.games = jr::integer(json, "games");
    me.netWins = jr::integer(json, "net_wins");
    me.minGames = jr::integer(json, "min_games", 5);
    return me;
}

Leaderboard Leaderboard::fromJson(const Json& json) {
    Leaderboard board;
    board.windowDays = jr::integer(json, "window_days", 30);
    board.minGames = jr::integer(json, "min_games", 5);
    board.rows = jr::list(json, "rows", LeaderRow::fromJson);
    board.total = jr::integer(json, "total");
    // Without an object under "me" the board carries no entry for the user.
    if (const Json* me = jr::member(json, "me"); me && me->is_object()) board.me = LeaderMe::fromJson(*me);
    board.note = jr::optStr(json, "note");
    return board;
}

}  // namespace vl
