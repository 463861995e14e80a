// The home page's answers: today's question as not played (until the trainee finishes a daily game),
// played or ranked (or none), the profile of a trainee with no games, too few games or enough, and
// achievements whose earned nodes carry session ids (one of them without). Tests pick a variant with
//   POST /api/stub/home/daily {"variant": "start" | "crowd" | "ranked" | "none"}
//   POST /api/stub/home/profile {"variant": "zero" | "not_enough" | "enough" | "full"}
// ("full" reaches every section of the profile page; a "family" query answers that family's
// profile, see routes_profile.cpp)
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

void markPlayed(Json& question, const std::string& sessionId) {
    question["played"] = true;
    question["session_id"] = sessionId;
    question["streak"] = {{"days", question["streak"].value("days", 0) + 1}, {"played_today", true}};
}

void rankMe(Json& question) {
    question["my_rank"] = 2;
    question["board"][1]["is_me"] = true;
    question["board"][1]["nickname"] = "我";
}

// Under "start" the question follows the trainee's own daily game: played once it is finished, and
// ranked when it counted.
Json daily(const Routes& server) {
    Json question = server.loadFixture(QStringLiteral("train/daily.json"));
    const QString& variant = variants().daily;
    if (variant == u"none") return Json::object();
    const std::optional<vl::stub::DailyPlay> own = variant == u"start" ? vl::stub::sessionSimulator().dailyPlay() : std::nullopt;
    if (variant == u"crowd" || variant == u"ranked") markPlayed(question, "s-daily-1");
    if (own) markPlayed(question, own->sessionId.toStdString());
    if (variant == u"ranked" || (own && own->counted)) rankMe(question);
    return question;
}

Json profile(const Routes& server) {
    const QString& variant = variants().profile;
    if (variant == u"zero") return {{"games", 0}, {"enough", false}, {"min_games", 5}};
    if (variant == u"not_enough")
        return {{"games", 3}, {"enough", false}, {"min_games", 5}, {"overall", {{"avg_excess_pct", -1.234}, {"excess_games", 3}}}};
    if (variant == u"full") return server.loadFixture(QStringLiteral("profile/whole.json"));
    return server.loadFixture(QStringLiteral("train/profile.json"));
}

// "empty": games played, none of them scored.
Json report(const Routes& server) {
    if (variants().report == u"empty") return {{"games", 0}, {"all_games", 3}, {"min_n", 5}, {"min_bucket_games", 3}};
    return server.loadFixture(QStringLiteral("train/report.json"));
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
    server.get("/api/train/daily", [&server](const Request&) { return Reply::ok(daily(server)); });
    server.get("/api/train/profile", [&server](const Request& request) {
        if (request.query.hasQueryItem(QStringLiteral("family"))) return familyProfile(server, request);
        return Reply::ok(profile(server));
    });
    server.get("/api/train/report", [&server](const Request&) { return Reply::ok(report(server)); });
    server.fixture("GET", "/api/train/achievements", "home/achievements.json");
    server.post("/api/stub/home/daily", [](const Request& request) {
        return choose(request, variants().daily, {"start", "crowd", "ranked", "none"});
    });
    server.post("/api/stub/home/profile", [](const Request& request) {
        return choose(request, variants().profile, {"zero", "not_enough", "enough", "full"});
    });
    server.post("/api/stub/home/report", [](const Request& request) { return choose(request, variants().report, {"empty", "full"}); });
}
