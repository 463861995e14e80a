/*
 * Reads the daily question answer into one record, with a reader of its own for each board row and
 * for the streak. An empty mode is what hasQuestion() takes as no question today.
 */
#include "features/training/model/daily_question.h"

#include "features/training/model/model_json.h"

namespace vl {

DailyStreak DailyStreak::fromJson(const Json& json) {
    return {jr::integer(json, "days"), jr::boolean(json, "played_today")};
}

DailyBoardRow DailyBoardRow::fromJson(const Json& json) {
    return {jr::integer(json, "rank"), jr::str(json, "nickname"), jr::num(json, "excess_pct"), jr::boolean(json, "is_me")};
}

DailyQuestion DailyQuestion::fromJson(const Json& json) {
    DailyQuestion q;
    q.mode = jr::str(json, "mode");
    q.modeLabel = jr::str(json, "mode_label");
    q.playBars = jr::optInt(json, "play_bars");
    q.played = jr::boolean(json, "played");
    q.sessionId = jr::optStr(json, "session_id");
    q.myRank = jr::optInt(json, "my_rank");
    q.board = jr::list(json, "board", DailyBoardRow::fromJson);
    q.joined = jr::integer(json, "joined");
    // Without a streak object the field stays none, which is distinct from a streak of 0 days.
    if (const Json& streak = model::raw(json, "streak"); streak.is_object()) q.streak = DailyStreak::fromJson(streak);
    // The day is read but not kept in the record.
    jr::optStr(json, "day");
    return q;
}

}  // namespace vl
