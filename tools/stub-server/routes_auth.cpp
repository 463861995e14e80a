// Sign-in endpoints: QR tickets with a stub authorisation page that confirms (or expires) them,
// token refresh, session-ticket renewal, and the adoption of a guest's sessions after sign-in.
//
// Opening a ticket's "authorize_url" in a browser confirms it, so someone trying the app against
// the stub can sign in; tests call the same address with "&action=expire" to let it expire.

#include "stub_routes.h"
#include "stub_sessions.h"

#include <QDateTime>
#include <QHash>
#include <QUuid>

namespace {

using vl::stub::Json;
using vl::stub::Reply;
using vl::stub::Request;

enum class TicketState { pending, confirmed, expired };

struct AuthArea {
    QHash<QString, TicketState> tickets;
    int issued = 0;
};

AuthArea& area() {
    static AuthArea state;
    return state;
}

std::string base64Url(const std::string& text) {
    return QByteArray::fromStdString(text)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
        .toStdString();
}

// Three-part tokens the client can read: a session ticket ("iss" = "vl") or a plain token.
std::string makeToken(bool sessionTicket, qint64 lifetimeSeconds) {
    Json payload = Json::object();
    if (sessionTicket) payload["iss"] = "vl";
    payload["sub"] = "stub-user";
    payload["exp"] = QDateTime::currentSecsSinceEpoch() + lifetimeSeconds;
    payload["n"] = ++area().issued;
    return "e30." + base64Url(payload.dump()) + ".c3R1Yg";
}

std::string newRefreshToken() { return "stub-refresh-" + std::to_string(++area().issued); }

QString bearerOf(const Request& request) {
    const QByteArray header = request.header("authorization");
    return header.startsWith("Bearer ") ? QString::fromUtf8(header.mid(7)) : QString();
}

Reply htmlPage(const QString& text) {
    const QString html = QStringLiteral("<!doctype html><meta charset=\"utf-8\"><title>Vorlane</title><p>%1</p>")
                             .arg(text.toHtmlEscaped());
    return Reply{200, html.toUtf8(), "text/html; charset=utf-8"};
}

}  // namespace

VL_STUB_ROUTES(auth) {
    server.onReset([] { area() = AuthArea{}; });

    server.post("/api/auth/wechat/qr", [&server](const Request& request) {
        const QString ticket = QUuid::createUuid().toString(QUuid::WithoutBraces);
        area().tickets.insert(ticket, TicketState::pending);
        QByteArray host = request.header("host");
        if (host.isEmpty()) host = "127.0.0.1";
        Json data = server.loadFixture(QStringLiteral("auth/qr.json"));
        data["ticket"] = ticket.toStdString();
        data["authorize_url"] = "http://" + host.toStdString() + "/vl/api/auth/wechat/stub-authorize?ticket=" +
                                ticket.toStdString();
        return Reply::ok(data);
    });

    server.get("/api/auth/wechat/qr/:ticket", [](const Request& request) {
        const auto found = area().tickets.constFind(request.param("ticket"));
        if (found == area().tickets.constEnd()) return Reply::ok({{"status", "expired"}});
        switch (*found) {
            case TicketState::pending:
                return Reply::ok({{"status", "pending"}});
            case TicketState::expired:
                return Reply::ok({{"status", "expired"}});
            case TicketState::confirmed:
                break;
        }
        area().tickets.remove(request.param("ticket"));  // a confirmed ticket signs in once
        return Reply::ok({{"status", "confirmed"},
                          {"token", makeToken(false, 7200)},
                          {"refresh_token", newRefreshToken()},
                          {"vl_token", makeToken(true, 30 * 86400)}});
    });

    // The stand-in for the authorisation page the user scans.
    server.get("/api/auth/wechat/stub-authorize", [](const Request& request) {
        const QString ticket = request.query.queryItemValue(QStringLiteral("ticket"));
        if (!area().tickets.contains(ticket)) return htmlPage(QStringLiteral("这个授权链接已失效。"));
        const bool expire = request.query.queryItemValue(QStringLiteral("action")) == QLatin1String("expire");
        area().tickets.insert(ticket, expire ? TicketState::expired : TicketState::confirmed);
        return htmlPage(expire ? QStringLiteral("授权链接已过期。") : QStringLiteral("已授权，回到 Vorlane 即可。"));
    });

    server.post("/api/auth/wechat/refresh", [](const Request& request) {
        const Json body = request.json();
        const bool known = body.is_object() && body.contains("refresh_token") && body["refresh_token"].is_string() &&
                           body["refresh_token"].get<std::string>().rfind("stub-refresh-", 0) == 0;
        if (!known) return Reply::error(401, "refresh token 无效");
        return Reply::ok({{"token", makeToken(false, 7200)}, {"refresh_token", newRefreshToken()}});
    });

    server.post("/api/auth/wechat/vl-session/renew", [](const Request& request) {
        if (bearerOf(request).isEmpty()) return Reply::error(401, "没有会话票");
        return Reply::ok({{"vl_token", makeToken(true, 30 * 86400)}});
    });

    // The guest's games played here move to the account that signed in on its machine.
    server.post("/api/train/adopt", [](const Request& request) {
        if (bearerOf(request).isEmpty()) return Reply::error(401, "请先登录");
        return Reply::ok({{"moved", vl::stub::sessionSimulator().adopt(vl::stub::askerOf(request))}});
    });
}
