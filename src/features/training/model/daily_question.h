#pragma once
// Today's shared daily question with its board of players and the trainee's streak.

#include <QList>
#include <QString>
#include <optional>

#include "core/json/json_reader.h"

namespace vl {

struct DailyStreak {
    int days = 0;
    bool playedToday = false;

    static DailyStreak fromJson(const Json& json);
};

struct DailyBoardRow {
    int rank = 0;
    QString nickname;
    double excessPct = 0;
    bool isMe = false;

    static DailyBoardRow fromJson(const Json& json);
};

struct DailyQuestion {
    QString mode;  // empty: no question today
    QString modeLabel;
    std::optional<int> playBars;
    bool played = false;
    std::optional<QString> sessionId;
    std::optional<int> myRank;
    QList<DailyBoardRow> board;
    int joined = 0;
    std::optional<DailyStreak> streak;

    bool hasQuestion() const { return !mode.isEmpty(); }

    static DailyQuestion fromJson(const Json& json);
};

}  // namespace vl
