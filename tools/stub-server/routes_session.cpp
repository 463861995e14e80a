// The training session endpoints over the deterministic simulator, the order reasons (which follow
// the short flag), a test verb that moves a session's cursor, and control verbs:
//   POST /__stub/session/unauthorized {"times": n}   the next n requests under /api/train/sessions
//                                                    answer 401, as when the sign-in has run out
//   POST /__stub/session/games {"games": "drawn", "seed": n} | {"games": "fixed"}
//                                                    how the next games get their bars, until a reset
//   POST /__stub/session/clock {"at": "2026-12-16T08:00:00Z"} | {"advance_sec": n}
//                                                    holds the games' clock at a time, or moves it on

#include "session_sim.h"
#include "stub_sessions.h"
#include "sim_reply.h"
#include "stub_routes.h"

using vl::stub::askerOf;
using vl::stub::Json;
using vl::stub::Reply;
using vl::stub::Request;
using vl::stub::SessionSim;
using vl::stub::SimAnswer;

namespace {

SessionSim sim;
int unauthorizedLeft = 0;

bool isSessionCall(const QString& path) {
    return path == u"/api/train/sessions" || path.startsWith(QStringLiteral("/api/train/sessions/"));
}

std::optional<Reply> unauthorized(const Request& request) {
    if (unauthorizedLeft <= 0 || !isSessionCall(request.path)) return std::nullopt;
    --unauthorizedLeft;
    return Reply::error(401, "登录已失效，请重新登录");
}

// The catalogue is read on every open, like the fixtures, so editing it needs no rebuild.
void loadCatalogue(const vl::stub::Routes& server) {
    sim.setCatalogue(server.loadFixture("train/modes.json"), server.loadFixture("train/strategies.json"),
                     server.loadFixture("train/patterns.json"), server.loadFixture("train/goals.json"));
    sim.setRewards(server.loadFixture("home/achievements.json"), server.loadFixture("train/tier.json"));
}

// The games every trainee starts with, noted as the profile's notes say.
void loadPastGames(const vl::stub::Routes& server) {
    sim.setPastGames(vl::stub::pastGamesFrom(server.loadFixture("train/past_games.json"),
                                             server.loadFixture("profile/notes.json")));
}

}  // namespace

vl::stub::SessionSim& vl::stub::sessionSimulator() { return sim; }

// The account is the subject of the token's payload (the stub's tokens carry one; an unreadable
// token counts as the account "anyone").
vl::stub::Asker vl::stub::askerOf(const Request& request) {
    Asker asker{{}, QString::fromUtf8(request.header("x-vl-guest"))};
    const QByteArray header = request.header("authorization");
    if (!header.startsWith("Bearer ")) return asker;
    const QList<QByteArray> parts = header.mid(7).split('.');
    const QByteArray payload = parts.size() == 3 ? QByteArray::fromBase64(parts[1], QByteArray::Base64UrlEncoding) : QByteArray();
    const Json claims = Json::parse(payload.constData(), payload.constData() + payload.size(), nullptr, false);
    const Json subject = claims.is_object() ? claims.value("sub", Json()) : Json();
    asker.user = subject.is_string() ? QString::fromStdString(subject.get<std::string>())
                                     : QString::fromLatin1(AccountWorld::kUnnamedAccount);
    return asker;
}

VL_STUB_ROUTES(session) {
    loadCatalogue(server);
    loadPastGames(server);
    server.onReset([&server] {
        sim.reset();
        loadCatalogue(server);
        loadPastGames(server);
        unauthorizedLeft = 0;
    });
    server.onIntercept(unauthorized);
    // Whatever a trainee asks for after settling a game, other than a new game, means the game was
    // settled in its hands (its reveal was read), not on the way to the next one. The app reads the
    // unfinished game's pointer just before it asks for a new game; that read is on the way too.
    server.onIntercept([](const Request& request) -> std::optional<Reply> {
        const bool onTheWay = (request.method == "POST" && request.path == u"/api/train/sessions") ||
                              (request.method == "GET" && request.path == u"/api/train/active-session");
        if (!onTheWay) sim.noteAsked(askerOf(request));
        return std::nullopt;
    });
    server.onControl(QStringLiteral("session/unauthorized"), [](const Json& body) {
        const Json times = body.value("times", Json(1));
        if (!times.is_number_integer() || times.get<int>() < 1) return Reply::error(422, "times 要是正整数");
        unauthorizedLeft = times.get<int>();
        return Reply::ok({{"times", unauthorizedLeft}});
    });

    server.onControl(QStringLiteral("session/games"), [](const Json& body) {
        const Json games = body.value("games", Json()), seed = body.value("seed", Json(std::uint64_t(0)));
        if ((games != "drawn" && games != "fixed") || !seed.is_number_unsigned())
            return Reply::error(422, "games 是 drawn 或 fixed，seed 是非负整数");
        sim.setDealing(vl::stub::Dealing{games == "drawn", seed.get<quint64>()});
        return Reply::ok({{"games", games}, {"seed", seed}});
    });

    server.onControl(QStringLiteral("session/clock"), [](const Json& body) {
        const Json at = body.value("at", Json()), advance = body.value("advance_sec", Json());
        if (at.is_string()) {
            const QDateTime held = QDateTime::fromString(QString::fromStdString(at.get<std::string>()), Qt::ISODate);
            if (!held.isValid()) return Reply::error(422, "at 要是 ISO 时间");
            sim.holdClock(held);
        } else if (advance.is_number_integer()) {
            sim.advanceClock(advance.get<qint64>());
        } else {
            return Reply::error(422, "要 at 或 advance_sec");
        }
        return Reply::ok();
    });

    server.post("/api/train/sessions", [&server](const Request& request) {
        loadCatalogue(server);
        return replyOf(sim.open(askerOf(request), request.json()));
    });
    server.get("/api/train/sessions/:id", [](const Request& request) {
        return replyOf(sim.get(askerOf(request), request.param("id")));
    });
    server.del("/api/train/sessions/:id", [](const Request& request) {
        return replyOf(sim.remove(askerOf(request), request.param("id")));
    });
    server.post("/api/train/sessions/:id/step", [](const Request& request) {
        return replyOf(sim.step(askerOf(request), request.param("id"), request.json()));
    });
    server.post("/api/train/sessions/:id/order", [](const Request& request) {
        return replyOf(sim.order(askerOf(request), request.param("id"), request.json()));
    });
    server.post("/api/train/sessions/:id/bracket", [](const Request& request) {
        return replyOf(sim.bracket(askerOf(request), request.param("id"), request.json()));
    });
    server.post("/api/train/sessions/:id/finish", [](const Request& request) {
        return replyOf(sim.finish(askerOf(request), request.param("id")));
    });
    server.post("/api/train/sessions/:id/replay", [&server](const Request& request) {
        loadCatalogue(server);
        return replyOf(sim.replay(askerOf(request), request.param("id")));
    });
    server.put("/api/train/sessions/:id/note", [](const Request& request) {
        return replyOf(sim.saveNote(askerOf(request), request.param("id"), request.json()));
    });
    server.put("/api/train/sessions/:id/pin", [](const Request& request) {
        return replyOf(sim.pin(askerOf(request), request.param("id")));
    });
    server.post("/api/train/sessions/:id/archive", [](const Request& request) {
        return replyOf(sim.archive(askerOf(request), request.param("id"), true));
    });
    server.del("/api/train/sessions/:id/archive", [](const Request& request) {
        return replyOf(sim.archive(askerOf(request), request.param("id"), false));
    });
    server.get("/api/train/sessions/:id/intraday", [](const Request& request) {
        bool ok = false;
        const int row = request.query.queryItemValue(QStringLiteral("row")).toInt(&ok);
        if (!ok) return Reply::error(422, Json::array({{{"msg", "row 必须是整数"}}}));
        return replyOf(sim.intraday(askerOf(request), request.param("id"), row));
    });
    server.get("/api/train/active-session",
               [](const Request& request) { return replyOf(sim.activeSession(askerOf(request))); });
    server.get("/api/train/reasons", [&server](const Request& request) {
        const bool shortSide = request.query.queryItemValue(QStringLiteral("short")) == u"true";
        return Reply::ok(server.loadFixture(shortSide ? "train/reasons_short.json" : "train/reasons.json"));
    });

    // Test verb: {"cursor": n} moves the session there.
    server.post("/api/stub/sessions/:id/seek", [](const Request& request) {
        const Json body = request.json();
        if (!body.is_object() || !body.contains("cursor") || !body["cursor"].is_number_integer())
            return Reply::error(422, Json::array({{{"msg", "cursor 必填"}}}));
        return replyOf(sim.seek(request.param("id"), body["cursor"].get<int>()));
    });
}
