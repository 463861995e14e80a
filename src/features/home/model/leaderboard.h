#pragma once
// The season leaderboard: players ranked by net wins against simply holding, as the server orders them.

#include "core/json/json_reader.h"

#include <QList>
#include <QString>
#include <optional>

namespace vl {

struct LeaderRow {
    int rank = 0;
    QString name;
    int games = 0;
    int netWins = 0;
    std::optional<QString> tierLabel;
    std::optional<int> achievements;
    bool me = false;  // this row is the user

    static LeaderRow fromJson(const Json& json);
};

struct LeaderMe {
    std::optional<int> rank;  // none: not on the board yet
    int games = 0;
    int netWins = 0;
    int minGames = 5;

    static LeaderMe fromJson(const Json& json);
};

struct Leaderboard {
    int windowDays = 30;
    int minGames = 5;
    QList<LeaderRow> rows;
    int total = 0;  // players on the board
    std::optional<LeaderMe> me;
    std::optional<QString> note;

    static Leaderboard fromJson(const Json& json);
};

}  // namespace vl
