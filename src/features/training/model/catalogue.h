#pragma once
// Small catalogue records of the training server: goals, order reasons, the pinned focus note, the
// unfinished-session pointer, the weekly theme and the standing-goal settings.

#include <QString>
#include <optional>

#include "core/json/json_reader.h"

namespace vl {

struct TrainGoal {
    QString id;
    QString title;
    QString why;

    static TrainGoal fromJson(const Json& json);
};

// Which orders a reason explains; a side the client does not know explains neither (`other`).
enum class ReasonSide { open, close, both, other };

struct TrainReason {
    QString id;
    QString label;
    QString hint;
    ReasonSide side = ReasonSide::both;

    bool forOpen() const;
    bool forClose() const;

    static TrainReason fromJson(const Json& json);
};

struct TrainFocus {
    QString sessionId;
    QString note;  // trimmed

    static TrainFocus fromJson(const Json& json);
};

// The trainee's unfinished session.
struct ActivePointer {
    QString sessionId;
    QString mode;
    QString modeLabel;
    int cursor = 0;
    int totalBars = 0;

    static ActivePointer fromJson(const Json& json);
};

struct WeekTheme {
    QString id;
    QString name;
    QString hint;
    int poolSize = 0;
    QString unit;

    // None for a value that is not an object or a theme without id or name.
    static std::optional<WeekTheme> tryFrom(const Json& value);
};

struct WeekPlays {
    int played = 0;

    static WeekPlays tryFrom(const Json& value);
};

struct WeekLast {
    WeekTheme theme;
    WeekPlays mine;

    static std::optional<WeekLast> tryFrom(const Json& value);
};

// A partial week answer still reads: parts that are missing or not objects fall back.
struct TrainWeek {
    std::optional<WeekTheme> theme;
    WeekPlays mine;
    std::optional<WeekLast> last;

    static TrainWeek fromJson(const Json& json);
};

struct StandingGoalRecord {
    int done = 0;
    int judged = 0;
    int streak = 0;
};

struct StandingGoalSettings {
    std::optional<QString> id;
    std::optional<StandingGoalRecord> record;
    std::optional<QString> title;

    // Reads the data object of the settings answer.
    static StandingGoalSettings fromJson(const Json& json);
};

}  // namespace vl
