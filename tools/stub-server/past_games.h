#pragma once
// The finished games a new trainee's record already holds: the history's seeded rows and the games
// that the profile's notes, the achievements and the wallet name. Each is played once, when it is
// first asked for, by a simulator of its own (so its bars never depend on which game was asked for
// first), from a plan of steps and orders; its view, review and history row then tell one game.

#include "session_sim.h"

#include <QHash>
#include <QString>
#include <memory>

namespace vl::stub {

// How a past game went: its start, then steps and orders in turn ({"steps": n} or {"order": {…}}),
// then it is finished and given its note. A classic game plays the one classic path; the others
// draw a stretch of their own from the game's id.
struct PastPlan {
    SimJson open;
    SimJson moves = SimJson::array();
    SimJson note;
    bool classic = false;
};

class PastGames {
public:
    // The catalogue the games start from (as SessionSim::setCatalogue takes it).
    void setCatalogue(const SimJson& modes, const SimJson& strategies, const SimJson& patterns, const SimJson& goals);
    // Forgets every plan and every game played from one.
    void clear();
    void plan(const QString& id, PastPlan plan);
    void forget(const QString& id);
    bool knows(const QString& id) const { return _plans.contains(id); }

    // The answers of the session calls for a past game (404 for an id without a plan).
    SimAnswer get(const QString& id);
    SimAnswer saveNote(const QString& id, const SimJson& body);
    SimAnswer intraday(const QString& id, int row);
    // The bars of the game's path after its shown ones; empty for an id without a plan.
    SimJson barsAfterShown(const QString& id, int count);

private:
    struct Played {
        std::unique_ptr<SessionSim> sim;
        QString innerId;
    };
    // The game of `id`, played from its plan on first use; none without a plan.
    Played* played(const QString& id);
    // The simulator's answer with the game's own id in place of the simulator's.
    SimAnswer named(const QString& id, const Played& game, SimAnswer answer) const;

    QHash<QString, PastPlan> _plans;
    QHash<QString, std::shared_ptr<Played>> _games;
    SimJson _modes, _strategies, _patterns, _goals;
};

PastGames& pastGames();

}  // namespace vl::stub
