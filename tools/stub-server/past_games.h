#pragma once
// The past games every trainee's record starts with: the games the history lists before anything is
// played here, among them the ones that the profile's notes, the achievements and the wallet name.
// Each trainee plays them into its own record the first time it asks for anything, each game on a
// stretch of its own (drawn from its id, so it never depends on which game came first), so that its
// view, review, history row, note and reward all tell that one game.

#include <QDateTime>
#include <QList>
#include <QString>
#include <nlohmann/json.hpp>

namespace vl::stub {

using SimJson = nlohmann::ordered_json;

// How a past game went: its start, then steps and orders in turn ({"steps": n} or {"order": {…}});
// then it is settled at its finishing time, left as it stands when it is still going, or given up
// when it was abandoned.
struct PastGame {
    enum class End { finished, going, abandoned };

    QString id;
    SimJson open;
    SimJson moves = SimJson::array();
    End end = End::finished;
    QDateTime createdAt;
    QDateTime finishedAt;
    bool archived = false;
    SimJson note;
};

// The games of a fixture ({"items": [...]}, oldest first), with the notes of a notes fixture
// ({"items": [{"session_id", "note"}]}) as their notes.
QList<PastGame> pastGamesFrom(const SimJson& games, const SimJson& notes);
// `n` finished games "h-row-1" … "h-row-n" of one mode, for a history longer than a few pages.
QList<PastGame> plainPastGames(int n);
// A stable seed from the game's id, so that a past game deals the same stretch on every run.
quint64 seedOf(const QString& id);

}  // namespace vl::stub
