/*
 * Turns the server's JSON objects for goals, reasons, the pinned note, the unfinished session, the
 * week and the standing goal into plain records. The fromJson readers take the object as given,
 * while the tryFrom readers test the value first and fall back to none or to zero plays. TrainWeek
 * passes its nested parts to the tryFrom readers, and WeekLast runs the theme reader on its own
 * object.
 */
#include "features/training/model/catalogue.h"

#include <array>

#include "features/training/model/model_json.h"

namespace vl {

TrainGoal TrainGoal::fromJson(const Json& json) {
    return {jr::str(json, "id"), jr::str(json, "title"), jr::str(json, "why")};
}

namespace {

constexpr std::array<jr::EnumWord<ReasonSide>, 3> kReasonSideWords{{
    {"open", ReasonSide::open},
    {"close", ReasonSide::close},
    {"both", ReasonSide::both},
}};

}  // namespace

// Each test names the sides it accepts, so `other` fails both and such a reason is offered for
// neither kind of order.
bool TrainReason::forOpen() const { return side == ReasonSide::open || side == ReasonSide::both; }
bool TrainReason::forClose() const { return side == ReasonSide::close || side == ReasonSide::both; }

TrainReason TrainReason::fromJson(const Json& json) {
    // The two fallbacks differ: without a side the reason counts as both, while a word outside the
    // table, such as "hold", becomes `other`.
    const QString side = jr::str(json, "side", QStringLiteral("both"));
    return {jr::str(json, "id"), jr::str(json, "label"), jr::str(json, "hint"),
            jr::enumFromWord(side, kReasonSideWords, ReasonSide::other)};
}

TrainFocus TrainFocus::fromJson(const Json& json) {
    TrainFocus focus{jr::str(json, "session_id"), jr::str(json, "note").trimmed()};
    // These results are dropped; the fields never reach the record.
    jr::optStr(json, "display_name");
    jr::optStr(json, "ts_code");
    jr::optNum(json, "since_games");
    return focus;
}

// The label goes through the lenient reader and the other four fields through the strict one. A
// failure raised here becomes none in activePointer() but reaches the caller of
// heldActivePointer().
ActivePointer ActivePointer::fromJson(const Json& json) {
    ActivePointer p{jstrict::str(json, "session_id"), jstrict::str(json, "mode"), jr::str(json, "mode_label"),
                    jstrict::integer(json, "cursor"), jstrict::integer(json, "total_bars")};
    jr::optNum(json, "played_bars");
    return p;
}

std::optional<WeekTheme> WeekTheme::tryFrom(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const QString id = jr::str(value, "id");
    const QString name = jr::str(value, "name");
    // The test is for empty strings without trimming, so a name of blanks still passes.
    if (id.isEmpty() || name.isEmpty()) return std::nullopt;
    return WeekTheme{id, name, jr::str(value, "hint"), jr::integer(value, "pool_size"),
                     jr::str(value, "unit").trimmed()};
}

WeekPlays WeekPlays::tryFrom(const Json& value) {
    if (!value.is_object()) return {};
    return {jr::integer(value, "played")};
}

std::optional<WeekLast> WeekLast::tryFrom(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    // The theme's fields lie directly in this object beside "mine", hence the same value goes to
    // the theme reader. Without a usable theme the whole entry is none, even if plays were sent.
    const std::optional<WeekTheme> theme = WeekTheme::tryFrom(value);
    if (!theme) return std::nullopt;
    return WeekLast{*theme, WeekPlays::tryFrom(model::raw(value, "mine"))};
}

TrainWeek TrainWeek::fromJson(const Json& json) {
    jr::optStr(json, "week");
    return {WeekTheme::tryFrom(model::raw(json, "theme")), WeekPlays::tryFrom(model::raw(json, "mine")),
            WeekLast::tryFrom(model::raw(json, "last"))};
}

StandingGoalSettings StandingGoalSettings::fromJson(const Json& json) {
    StandingGoalSettings settings;
    settings.id = jr::optStr(json, "standing_goal");
    settings.title = jr::optStr(json, "standing_goal_title");
    const Json& record = model::raw(json, "standing_goal_record");
    // The record stays none unless an object was sent, which keeps "no record" apart from a record
    // of zeros.
    if (record.is_object())
        settings.record = StandingGoalRecord{jr::integer(record, "done"), jr::integer(record, "judged"),
                                             jr::integer(record, "streak")};
    return settings;
}

}  // namespace vl
