// The home page's answers: today's question as not played (until the trainee finishes a daily game),
// played or ranked (or none), the profile of a trainee with no games, too few games or its own games
// (the usual), the achievements, the wallet, whose log is every payment the trainee's games
// brought, and the tier, the board and the report: all but the fixtures' words count the trainee's
// own games. Tests pick a variant with
//   POST /api/stub/home/daily {"variant": "start" | "crowd" | "ranked" | "none"}
//   POST /api/stub/home/profile {"variant": "zero" | "not_enough" | "enough" | "full"}
// ("enough" counts the asker's own finished games; "full" reaches every section of the profile
// page; a "family" query answers that family's profile, see routes_profile.cpp)
//   POST /api/stub/home/report {"variant": "empty" | "full"}
// and a reset goes back to "start", "enough" and "full".

#include "routes_profile.h"
#include "stub_routes.h"
#include "stub_sessions.h"

#include <QString>

using vl::stub::Json;
using vl::stub::Reply;
using vl::stub::Request;
using vl::stub::Routes;

namespace {

struct HomeVariants {
    QString daily = QStringLiteral("start");
    QString profile = QStringLiteral("enough");
    QString report = QStringLiteral("full");
};

HomeVariants& variants() {
    static HomeVariants v;
    return v;
}

// The streak counts the days with a counted game, on the daily question or any other.
void markPlayedToday(Json& question) {
    if (question["streak"].value("played_today", false)) return;
    question["streak"] = {{"days", question["streak"].value("days", 0) + 1}, {"played_today", true}};
}

void markPlayed(Json& question, const std::string& sessionId) {
    question["played"] = true;
    question["session_id"] = sessionId;
    markPlayedToday(question);
}

bool countedToday(const vl::stub::Asker& asker) {
    vl::stub::SessionSim& sim = vl::stub::sessionSimulator();
    const QDate today = vl::stub::traineeDay(sim.now());
    for (const vl::stub::FinishedGame& game : sim.finishedGames(asker))
        if (game.counted && vl::stub::traineeDay(game.finishedAt) == today) return true;
    return false;
}

void rankMe(Json& question, const vl::stub::Asker& asker) {
    question["my_rank"] = 2;
    question["board"][1]["is_me"] = true;
    question["board"][1]["nickname"] = asker.nickname().toStdString();
}

// Under "start" the question follows the trainee's own daily game: played once it is finished, and
// ranked when it counted.
Json daily(const Routes& server, const vl::stub::Asker& asker) {
    Json question = server.loadFixture(QStringLiteral("train/daily.json"));
    const QString& variant = variants().daily;
    if (variant == u"none") return Json::object();
    const std::optional<vl::stub::DailyPlay> own =
        variant == u"start" ? vl::stub::sessionSimulator().dailyPlay(asker) : std::nullopt;
    if (variant == u"crowd" || variant == u"ranked") markPlayed(question, "s-daily-1");
    if (own) markPlayed(question, own->sessionId.toStdString());
    if (countedToday(asker)) markPlayedToday(question);
    if (variant == u"ranked" || (own && own->counted)) rankMe(question, asker);
    return question;
}

// The usual profile keeps the fixture's words, and counts its games, results, net wins, habits and
// swaps from the games themselves.
Json profile(const Routes& server, const vl::stub::Asker& asker) {
    const QString& variant = variants().profile;
    if (variant == u"zero") return {{"games", 0}, {"enough", false}, {"min_games", 5}};
    if (variant == u"not_enough")
        return {{"games", 3}, {"enough", false}, {"min_games", 5}, {"overall", {{"avg_excess_pct", -1.234}, {"excess_games", 3}}}};
    if (variant == u"full") return server.loadFixture(QStringLiteral("profile/whole.json"));
    Json own = server.loadFixture(QStringLiteral("train/profile.json"));
    vl::stub::SessionSim& sim = vl::stub::sessionSimulator();
    const QList<vl::stub::FinishedGame> games = sim.finishedGames(asker);
    vl::stub::putProfileFigures(own, games);
    vl::stub::putRedrawFigures(own["redraws"], sim.swapsOf(asker), games);
    return own;
}

// The wallet's rules in the fixture's words; its balance and log from the payments themselves.
Json wallet(const Routes& server, const Request& request) {
    const int limit = request.query.hasQueryItem(QStringLiteral("limit"))
                          ? request.query.queryItemValue(QStringLiteral("limit")).toInt()
                          : 30;
    Json data =
        vl::stub::walletOf(vl::stub::sessionSimulator().walletEntries(vl::stub::askerOf(request)), limit);
    data["rules"] = server.loadFixture(QStringLiteral("train/wallet.json")).value("rules", Json::array());
    return data;
}

// "empty": games played, none of them scored; the usual report counts the asker's own games.
Json report(const Routes& server, const vl::stub::Asker& asker) {
    if (variants().report == u"empty")
        return {{"games", 0}, {"all_games", 3}, {"min_n", 5}, {"min_bucket_games", 3}};
    Json own = server.loadFixture(QStringLiteral("train/report.json"));
    vl::stub::putReportFigures(own, vl::stub::sessionSimulator().finishedGames(asker));
    return own;
}

Json tier(const Routes& server, const vl::stub::Asker& asker) {
    Json own = server.loadFixture(QStringLiteral("train/tier.json"));
    vl::stub::putTierFigures(own, vl::stub::sessionSimulator().finishedGames(asker));
    return own;
}

// The series and nodes in the fixture's words; how far the trainee has come from its own games.
Json achievements(const Routes& server, const vl::stub::Asker& asker) {
    Json book = server.loadFixture(QStringLiteral("home/achievements.json"));
    vl::stub::putAchievementFigures(book, vl::stub::sessionSimulator().finishedGames(asker));
    return book;
}

// The trainee's own row goes by its name and its own tier; the app marks it as the trainee's.
Json leaderboard(const Routes& server, const vl::stub::Asker& asker) {
    vl::stub::SessionSim& sim = vl::stub::sessionSimulator();
    Json board = server.loadFixture(QStringLiteral("train/leaderboard.json"));
    const Json identity{{"name", asker.nickname().toStdString()},
                        {"tier", {{"label", tier(server, asker)["tier"].value("label", "")}}}};
    vl::stub::putBoardFigures(board, sim.finishedGames(asker), sim.now(),
                              achievements(server, asker).value("earned", 0), identity);
    return board;
}

// Sets one variant from the request's "variant" when it is one of `allowed`.
Reply choose(const Request& request, QString& slot, std::initializer_list<const char*> allowed) {
    const Json body = request.json();
    const QString variant = body.is_object() && body.value("variant", Json()).is_string()
                                ? QString::fromStdString(body["variant"].get<std::string>())
                                : QString();
    for (const char* name : allowed) {
        if (variant == QLatin1String(name)) {
            slot = variant;
            return Reply::ok({{"variant", variant.toStdString()}});
        }
    }
    return Reply::error(422, "unknown variant");
}

}  // namespace

VL_STUB_ROUTES(home) {
    server.onReset([] { variants() = HomeVariants{}; });
    server.get("/api/train/daily", [&server](const Request& request) {
        return Reply::ok(daily(server, vl::stub::askerOf(request)));
    });
    server.get("/api/train/profile", [&server](const Request& request) {
        if (request.query.hasQueryItem(QStringLiteral("family")))
            return familyProfile(server, request, variants().profile != u"full");
        return Reply::ok(profile(server, vl::stub::askerOf(request)));
    });
    server.get("/api/train/wallet",
               [&server](const Request& request) { return Reply::ok(wallet(server, request)); });
    server.get("/api/train/report", [&server](const Request& request) {
        return Reply::ok(report(server, vl::stub::askerOf(request)));
    });
    server.get("/api/train/tier", [&server](const Request& request) {
        return Reply::ok(tier(server, vl::stub::askerOf(request)));
    });
    server.get("/api/train/leaderboard", [&server](const Request& request) {
        return Reply::ok(leaderboard(server, vl::stub::askerOf(request)));
    });
    server.get("/api/train/achievements", [&server](const Request& request) {
        return Reply::ok(achievements(server, vl::stub::askerOf(request)));
    });
    server.post("/api/stub/home/daily", [](const Request& request) {
        return choose(request, variants().daily, {"start", "crowd", "ranked", "none"});
    });
    server.post("/api/stub/home/profile", [](const Request& request) {
        return choose(request, variants().profile, {"zero", "not_enough", "enough", "full"});
    });
    server.post("/api/stub/home/report", [](const Request& request) { return choose(request, variants().report, {"empty", "full"}); });
}
