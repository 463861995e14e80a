// Sign-in endpoints: QR tickets with a stub authorisation page that confirms (or expires) them,
// token refresh, session-ticket renewal, and the adoption of a guest's sessions after sign-in.
//
// Opening a ticket's "authorize_url" in a browser confirms it, so someone trying the app against
// the stub can sign in; tests call the same address with "&action=expire" to let it expire.
//
//   GET /vl/api/auth/wechat/stub-authorize?ticket=…&account=NAME   confirms the ticket as the
//       account NAME ("stub-user" when absent or empty): its tokens name NAME as their subject, and
//       so do the tokens its refresh and renewal hand out. Each account has its own games, notes,
//       wallet, figures and strategies, and each but the usual one a world of its own
//       (account_world.h), so a change of account can be tried in the window ("&account=b" for a
//       second trainee).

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

const QString kDefaultAccount = QString::fromLatin1(vl::stub::AccountWorld::kUsualAccount);

struct Ticket {
    TicketState state = TicketState::pending;
    QString account = kDefaultAccount;  // who confirmed it
};

struct AuthArea {
    QHash<QString, Ticket> tickets;
    QHash<QString, QString> refreshAccounts;  // refresh token → the account it renews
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
std::string makeToken(bool sessionTicket, qint64 lifetimeSeconds, const QString& account) {
    Json payload = Json::object();
    if (sessionTicket) payload["iss"] = "vl";
    payload["sub"] = account.toStdString();
    payload["exp"] = QDateTime::currentSecsSinceEpoch() + lifetimeSeconds;
    payload["n"] = ++area().issued;
    return "e30." + base64Url(payload.dump()) + ".c3R1Yg";
}

std::string newRefreshToken(const QString& account) {
    std::string token = "stub-refresh-" + std::to_string(++area().issued);
    area().refreshAccounts.insert(QString::fromStdString(token), account);
    return token;
}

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
        area().tickets.insert(ticket, Ticket{});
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
        switch (found->state) {
            case TicketState::pending:
                return Reply::ok({{"status", "pending"}});
            case TicketState::expired:
                return Reply::ok({{"status", "expired"}});
            case TicketState::confirmed:
                break;
        }
        const QString account = found->account;
        area().tickets.remove(request.param("ticket"));  // a confirmed ticket signs in once
        return Reply::ok({{"status", "confirmed"},
                          {"token", makeToken(false, 7200, account)},
                          {"refresh_token", newRefreshToken(account)},
                          {"vl_token", makeToken(true, 30 * 86400, account)}});
    });

    // The stand-in for the authorisation page the user scans.
    server.get("/api/auth/wechat/stub-authorize", [](const Request& request) {
        const QString ticket = request.query.queryItemValue(QStringLiteral("ticket"));
        if (!area().tickets.contains(ticket)) return htmlPage(QStringLiteral("这个授权链接已失效。"));
        const bool expire = request.query.queryItemValue(QStringLiteral("action")) == QLatin1String("expire");
        const QString account = request.query.queryItemValue(QStringLiteral("account"), QUrl::FullyDecoded);
        area().tickets.insert(ticket, Ticket{expire ? TicketState::expired : TicketState::confirmed,
                                             account.isEmpty() ? kDefaultAccount : account});
        return htmlPage(expire ? QStringLiteral("授权链接已过期。") : QStringLiteral("已授权，回到 Vorlane 即可。"));
    });

    server.post("/api/auth/wechat/refresh", [](const Request& request) {
        const Json body = request.json();
        const bool known = body.is_object() && body.contains("refresh_token") && body["refresh_token"].is_string() &&
                           body["refresh_token"].get<std::string>().rfind("stub-refresh-", 0) == 0;
        if (!known) return Reply::error(401, "refresh token 无效");
        const QString account = area().refreshAccounts.value(QString::fromStdString(body["refresh_token"].get<std::string>()), kDefaultAccount);
        return Reply::ok({{"token", makeToken(false, 7200, account)}, {"refresh_token", newRefreshToken(account)}});
    });

    server.post("/api/auth/wechat/vl-session/renew", [](const Request& request) {
        if (bearerOf(request).isEmpty()) return Reply::error(401, "没有会话票");
        return Reply::ok({{"vl_token", makeToken(true, 30 * 86400, vl::stub::askerOf(request).user)}});
    });

    // The guest's games played here move to the account that signed in on its machine.
    server.post("/api/train/adopt", [](const Request& request) {
        if (bearerOf(request).isEmpty()) return Reply::error(401, "请先登录");
        return Reply::ok({{"moved", vl::stub::sessionSimulator().adopt(vl::stub::askerOf(request))}});
    });
}
