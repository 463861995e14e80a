#include "past_games.h"

namespace vl::stub {

namespace {

// A stable seed from the game's id, so a past game deals the same stretch on every run.
quint64 seedOf(const QString& id) {
    quint64 hash = 1469598103934665603ULL;
    for (const char byte : id.toUtf8()) hash = (hash ^ quint64(quint8(byte))) * 1099511628211ULL;
    return hash;
}

SimAnswer missing() { return SimAnswer::refused(404, "没有这一局"); }

}  // namespace

void PastGames::setCatalogue(const SimJson& modes, const SimJson& strategies, const SimJson& patterns, const SimJson& goals) {
    _modes = modes;
    _strategies = strategies;
    _patterns = patterns;
    _goals = goals;
}

void PastGames::clear() {
    _plans.clear();
    _games.clear();
}

void PastGames::plan(const QString& id, PastPlan plan) {
    _plans.insert(id, std::move(plan));
    _games.remove(id);
}

void PastGames::forget(const QString& id) {
    _plans.remove(id);
    _games.remove(id);
}

PastGames::Played* PastGames::played(const QString& id) {
    if (const auto it = _games.constFind(id); it != _games.cend()) return it->get();
    const auto plan = _plans.constFind(id);
    if (plan == _plans.cend()) return nullptr;
    auto game = std::make_shared<Played>();
    game->sim = std::make_unique<SessionSim>();
    game->sim->setCatalogue(_modes, _strategies, _patterns, _goals);
    game->sim->setStartDealing(Dealing{!plan->classic, seedOf(id)});
    const SimAnswer opened = game->sim->open(plan->open);
    if (opened.status != 200) return nullptr;
    game->innerId = QString::fromStdString(opened.body.value("session_id", std::string()));
    for (const SimJson& move : plan->moves) {
        if (move.contains("steps")) game->sim->step(game->innerId, move);
        if (move.contains("order")) game->sim->order(game->innerId, move["order"]);
    }
    game->sim->finish(game->innerId);
    if (!plan->note.is_null()) game->sim->saveNote(game->innerId, SimJson{{"note", plan->note}});
    _games.insert(id, game);
    return game.get();
}

SimAnswer PastGames::named(const QString& id, const Played& game, SimAnswer answer) const {
    if (answer.body.is_object() && answer.body.value("session_id", std::string()) == game.innerId.toStdString())
        answer.body["session_id"] = id.toStdString();
    return answer;
}

SimAnswer PastGames::get(const QString& id) {
    Played* game = played(id);
    return game ? named(id, *game, game->sim->get(game->innerId)) : missing();
}

SimAnswer PastGames::saveNote(const QString& id, const SimJson& body) {
    Played* game = played(id);
    return game ? game->sim->saveNote(game->innerId, body) : missing();
}

SimAnswer PastGames::intraday(const QString& id, int row) {
    Played* game = played(id);
    return game ? game->sim->intraday(game->innerId, row) : missing();
}

SimJson PastGames::barsAfterShown(const QString& id, int count) {
    Played* game = played(id);
    return game ? game->sim->barsAfterShown(game->innerId, count) : SimJson::array();
}

PastGames& pastGames() {
    static PastGames games;
    return games;
}

}  // namespace vl::stub
