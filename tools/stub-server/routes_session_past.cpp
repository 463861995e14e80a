// The session calls for the trainee's past games (past_games.h): their views, notes and minute
// bars. The games that the profile's notes name are planned from train/past_games.json with the
// notes' own texts; the history area plans its seeded rows. The answers are given before the
// session routes (whose simulator does not hold these games) and after the session area's own
// early answers, since areas register in the order of their names.

#include "past_games.h"
#include "sim_reply.h"
#include "stub_routes.h"

using vl::stub::Json;
using vl::stub::PastPlan;
using vl::stub::Reply;
using vl::stub::Request;
using vl::stub::Routes;
using vl::stub::SimAnswer;

namespace {

void loadCatalogue(const Routes& server) {
    vl::stub::pastGames().setCatalogue(server.loadFixture("train/modes.json"), server.loadFixture("train/strategies.json"),
                                       server.loadFixture("train/patterns.json"), server.loadFixture("train/goals.json"));
}

void planNotedGames(const Routes& server) {
    Json notes = Json::object();
    for (const Json& item : server.loadFixture("profile/notes.json").value("items", Json::array()))
        notes[item.value("session_id", std::string())] = item.value("note", Json());
    for (const Json& game : server.loadFixture("train/past_games.json").value("items", Json::array())) {
        const std::string id = game.value("session_id", std::string());
        vl::stub::pastGames().plan(QString::fromStdString(id),
                                   PastPlan{game.value("open", Json::object()), game.value("moves", Json::array()),
                                            notes.value(id, Json()), game.value("classic", false)});
    }
}

// GET …/sessions/{id}, PUT …/{id}/note and GET …/{id}/intraday of a past game; none for the rest.
std::optional<Reply> pastGameCall(const Request& request) {
    const QStringList parts = request.path.split(u'/', Qt::SkipEmptyParts);
    if (parts.size() < 4 || parts.size() > 5 || parts[0] != u"api" || parts[1] != u"train" || parts[2] != u"sessions")
        return std::nullopt;
    const QString& id = parts[3];
    vl::stub::PastGames& games = vl::stub::pastGames();
    if (!games.knows(id)) return std::nullopt;
    const QString verb = parts.size() == 5 ? parts[4] : QString();
    if (verb.isEmpty() && request.method == "GET") return replyOf(games.get(id));
    if (verb == u"note" && request.method == "PUT") return replyOf(games.saveNote(id, request.json()));
    if (verb == u"intraday" && request.method == "GET") {
        bool ok = false;
        const int row = request.query.queryItemValue(QStringLiteral("row")).toInt(&ok);
        if (!ok) return Reply::error(422, Json::array({{{"msg", "row 必须是整数"}}}));
        return replyOf(games.intraday(id, row));
    }
    return std::nullopt;
}

}  // namespace

VL_STUB_ROUTES(session_past) {
    loadCatalogue(server);
    planNotedGames(server);
    server.onReset([&server] {
        loadCatalogue(server);
        planNotedGames(server);
    });
    server.onIntercept(pastGameCall);
}
