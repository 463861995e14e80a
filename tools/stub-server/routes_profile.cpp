// The profile page's answers: a family's profile, and the trainee's notes. The whole profile that
// reaches every section is the home area's profile variant "full". A note's instrument and result
// are its game's (the asker's own past game, past_games.h), and so is its text once the game holds
// one.

#include "routes_profile.h"

#include "stub_sessions.h"

using vl::stub::Reply;
using vl::stub::Request;
using vl::stub::Routes;

Reply familyProfile(const Routes& server, const Request& request, bool ownGames) {
    const QString family = request.query.queryItemValue(QStringLiteral("family"), QUrl::FullyDecoded);
    if (family != u"a_share" && family != u"fund") return Reply::error(404, "没有这个品类");
    vl::stub::Json profile = server.loadFixture(QStringLiteral("profile/%1.json").arg(family));
    if (!ownGames) return Reply::ok(profile);
    const vl::stub::Market market = family == u"fund" ? vl::stub::Market::funds : vl::stub::Market::shares;
    QList<vl::stub::FinishedGame> games;
    for (const vl::stub::FinishedGame& game :
         vl::stub::sessionSimulator().finishedGames(vl::stub::askerOf(request)))
        if (game.market == market) games << game;
    vl::stub::putProfileFigures(profile, games);
    return Reply::ok(profile);
}

namespace {

vl::stub::Json withGame(vl::stub::Json note, const vl::stub::Asker& asker) {
    const QString id = QString::fromStdString(note.value("session_id", std::string()));
    const vl::stub::SimAnswer game = vl::stub::sessionSimulator().get(asker, id);
    if (game.status != 200) return note;
    const vl::stub::Json score = game.body.value("score", vl::stub::Json::object());
    for (const char* key : {"return_pct", "benchmark_return_pct", "beat_benchmark"})
        if (score.contains(key)) note[key] = score[key];
    for (const char* key : {"display_name", "ts_code", "note"})
        if (game.body.value(key, vl::stub::Json()).is_string()) note[key] = game.body[key];
    return note;
}

}  // namespace

VL_STUB_ROUTES(profile) {
    server.get("/api/train/notes", [&server](const Request& request) {
        vl::stub::Json notes = server.loadFixture(QStringLiteral("profile/notes.json"));
        const vl::stub::Asker asker = vl::stub::askerOf(request);
        const vl::stub::AccountWorld world = vl::stub::AccountWorld::of(asker.user);
        for (vl::stub::Json& note : notes["items"]) {
            note["session_id"] = world.gameId(QString::fromStdString(note.value("session_id", std::string()))).toStdString();
            note = withGame(note, asker);
        }
        return Reply::ok(notes);
    });
}
