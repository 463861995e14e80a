#pragma once
// One verdict about the trainee's trading habits, with optional evidence and a suggested practice.

#include "core/json/json_reader.h"
#include "features/profile/model/habit_evidence.h"
#include "features/profile/model/habit_verdict.h"

#include <QString>
#include <optional>

namespace vl {

struct HabitDrill {
    QString title;
    QString why;
    Json action = Json::object();  // route query of the practice; always holds a text "mode"

    static std::optional<HabitDrill> tryParse(const Json& value);
};

struct Habit {
    QString id;
    QString title;
    HabitVerdict verdict = HabitVerdict::info;
    QString detail;
    qint64 sample = 0;
    QString unit = QStringLiteral("局");
    std::optional<HabitEvidence> evidence;
    std::optional<QString> headline;
    std::optional<HabitDrill> drill;

    static Habit fromJson(const Json& json);
};

}  // namespace vl
