#pragma once
// Small records of the profile area: the families a profile can be narrowed to, the per-game ops
// cards and the notes the trainee wrote on finished sessions.

#include "core/json/json_reader.h"
#include "features/profile/model/habit_evidence.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace vl {

struct ProfileFamily {
    QString id;  // sent as the "family" query of the profile call
    QString label;
    QString note;
    bool open = false;  // the family's own profile is available
    qint64 games = 0;

    static ProfileFamily fromJson(const Json& json);
    // Any value; a non-list gives none, and one malformed family empties the whole list.
    static QList<ProfileFamily> listFrom(const Json& value);
};

struct OpsCard {
    QString id;
    QString title;
    qint64 n = 0;
    QString unit = QStringLiteral("局");
    std::optional<QString> headline;
    std::optional<HabitEvidence> evidence;
    QStringList lines;

    // The profile's "ops" value; cards without a text id and title are skipped.
    static QList<OpsCard> listFrom(const Json& value);
};

struct TrainNote {
    QString sessionId;
    QString note;
    std::optional<QString> displayName;
    std::optional<QString> tsCode;
    std::optional<double> returnPct;
    std::optional<double> benchmarkReturnPct;
    std::optional<bool> beatBenchmark;
    std::optional<QString> at;

    // The local calendar day of "at" (a stamp without a zone is UTC), or "" when it does not read.
    QString day() const;

    static TrainNote fromJson(const Json& json);
};

}  // namespace vl
