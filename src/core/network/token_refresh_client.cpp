/*
 * Renews sign-in tokens over HTTP and sorts each answer into three ends: a new token, a refusal
 * given as an empty optional, or a TransportError that leaves the credential unjudged.
 * renewOrRefresh() reads the store, tries renew() when the access token is a session ticket, then
 * refresh() with the refresh token, and saves what comes back under the revision read at the
 * start. Both calls build their request with request(), send it through a transport made on first
 * use, and read the answer with dataOf().
 */
#include "core/network/token_refresh_client.h"

#include "core/auth/jwt.h"
#include "core/json/json_reader.h"
#include "core/network/api_client.h"
#include "core/network/failure_kind.h"
#include "core/network/qt_http_transport.h"
#include "core/storage/token_store.h"

#include <QDebug>

namespace vl {

namespace {

// The server refuses the credential it was given with these; nothing else says it is no good.
bool refusesCredential(int status) { return status == 400 || status == 401 || status == 403; }

// The "data" object of a 200 in the API's envelope; none when the server refused the credential or
// answered without data. Every other answer (another status, a body that is not the envelope,
// "success": false) fails like a transport failure: it says nothing about the credential.
std::optional<Json> dataOf(const HttpResponse& response) {
    // The status decides before the body is looked at, so a 401 that carries an HTML page is still
    // a refusal and not an unreadable answer.
    if (refusesCredential(response.status)) return std::nullopt;
    if (response.status != 200)
        throw TransportError(TransportFailure::other, QStringLiteral("服务器暂时不可用（%1）").arg(response.status),
                             response.status);
    const QString unexpected = QStringLiteral("服务返回了非预期内容");
    if (response.overLimit) throw TransportError(TransportFailure::other, unexpected);
    Json body;
    // A body that does not parse becomes a TransportError because renewOrRefresh() holds back only
    // that type to tell an unjudged credential from a refused one.
    try {
        body = parseJson(response.body);
    } catch (const JsonReadError&) {
        throw TransportError(TransportFailure::other, unexpected);
    }
    if (!body.is_object()) throw TransportError(TransportFailure::other, unexpected);
    const auto success = body.find("success");
    // Only a boolean false counts as failure here; a missing "success", or one of another type,
    // goes on to the check for data.
    if (success != body.end() && success->is_boolean() && !success->get<bool>()) {
        const auto message = body.find("message");
        throw TransportError(TransportFailure::other, message != body.end() && message->is_string()
                                                          ? toQString(*message)
                                                          : QStringLiteral("请求失败"));
    }
    // An answer such as {"success": true, "data": null} ends here as none, which the callers treat
    // like a refusal.
    const auto data = body.find("data");
    if (data == body.end() || !data->is_object()) return std::nullopt;
    return *data;
}

// An empty string counts as absent, so {"token": ""} never reaches the store as a token.
std::optional<QString> nonEmptyText(const Json& object, std::string_view key) {
    const std::optional<QString> text = jr::optStr(object, key);
    return text && !text->isEmpty() ? text : std::nullopt;
}

}  // namespace

TokenRefreshClient::TokenRefreshClient(ApiConfig config, std::shared_ptr<HttpTransport> transport)
    : _config(std::move(config)), _transport(std::move(transport)) {}

// The transport is kept in the member once made, so later calls share it and its connections.
std::shared_ptr<HttpTransport> TokenRefreshClient::transport() {
    if (!_transport) _transport = std::make_shared<QtHttpTransport>();
    return _transport;
}

HttpRequest TokenRefreshClient::request(const QString& path) const {
    HttpRequest request;
    request.method = "POST";
    request.url = QUrl(_config.baseUrl + path);
    request.timeouts = kTimeouts;
    request.maxBodyBytes = AnswerLimits().record;
    request.addHeader("Accept", "application/json");
    return request;
}

// The token is taken by value because the coroutine outlives the caller's expression once it
// suspends.
QCoro::Task<std::optional<RefreshResult>> TokenRefreshClient::refresh(QString refreshToken) {
    if (refreshToken.isEmpty()) co_return std::nullopt;
    HttpRequest call = request(QStringLiteral("/api/auth/wechat/refresh"));
    call.addHeader("Content-Type", "application/json");
    call.body = dumpJson(Json{{"refresh_token", toStd(refreshToken)}});
    std::shared_ptr<HttpTransport> transport = this->transport();  // kept alive for the call
    try {
        const HttpResponse response = co_await transport->send(std::move(call), nullptr);
        const std::optional<Json> data = dataOf(response);
        if (!data) co_return std::nullopt;
        std::optional<QString> token = nonEmptyText(*data, "token");
        if (!token) co_return std::nullopt;
        // Only the token is required. An empty "vl_token" is dropped here, which lets
        // renewOrRefresh() fall back to the plain token.
        co_return RefreshResult{*token, jr::optStr(*data, "refresh_token"), nonEmptyText(*data, "vl_token")};
    } catch (const TransportError&) {
        // Rethrown after logging, since an empty result would read as a refusal and could cost the
        // user the sign-in.
        qDebug().noquote() << QStringLiteral("刷新 token 失败: ") + failureLabel(std::current_exception());
        throw;
    } catch (...) {
        qDebug().noquote() << QStringLiteral("刷新 token 失败: ") + failureLabel(std::current_exception());
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> TokenRefreshClient::renew(QString ticket) {
    if (ticket.isEmpty()) co_return std::nullopt;
    HttpRequest call = request(QStringLiteral("/api/auth/wechat/vl-session/renew"));
    call.addHeader("Authorization", "Bearer " + ticket.toUtf8());
    // Nothing after the await reads a member, so this local share is all the call still needs from
    // the client.
    std::shared_ptr<HttpTransport> transport = this->transport();
    try {
        const HttpResponse response = co_await transport->send(std::move(call), nullptr);
        const std::optional<Json> data = dataOf(response);
        if (data) co_return nonEmptyText(*data, "vl_token");
        co_return std::nullopt;
    } catch (const TransportError&) {
        qDebug().noquote() << QStringLiteral("续 vl 会话票失败: ") + failureLabel(std::current_exception());
        throw;
    } catch (...) {
        qDebug().noquote() << QStringLiteral("续 vl 会话票失败: ") + failureLabel(std::current_exception());
    }
    co_return std::nullopt;
}

QCoro::Task<bool> renewOrRefresh(std::shared_ptr<TokenStore> store, std::shared_ptr<TokenRefreshClient> client) {
    // Read before the first await: sign-in may change while a request is out, and both saves hand
    // this number back so the store can tell.
    const int revision = store->revision();
    // A server that could not be reached has refused nothing: the caller keeps the sign-in.
    std::exception_ptr unreachable;
    // A plain access token skips this step and goes straight to the refresh token.
    const std::optional<QString> access = store->accessToken();
    if (access && !access->isEmpty() && isVlToken(*access)) {
        try {
            if (const std::optional<QString> ticket = co_await client->renew(*access)) {
                co_await store->save(*ticket, revision);
                co_return true;
            }
        } catch (const TransportError&) {
            // Held back instead of thrown, because the refresh token may still bring a new token.
            // The second attempt stays outside the handler, where co_await is not allowed.
            unreachable = std::current_exception();
        }
    }
    const std::optional<QString> refreshToken = store->refreshToken();
    if (refreshToken && !refreshToken->isEmpty()) {
        try {
            if (const std::optional<RefreshResult> result = co_await client->refresh(*refreshToken)) {
                // The session ticket wins over the plain token when both came back, so the next
                // renewal can go through renew().
                co_await store->save(result->vlToken ? *result->vlToken : result->token, revision,
                                     result->refreshToken);
                co_return true;
            }
        } catch (const TransportError&) {
            unreachable = std::current_exception();
        }
    }
    // One attempt without a clear answer is enough to fail: if renew() times out and refresh()
    // then gets a 401, this throws and does not return false. When both fail, the later failure is
    // the one thrown.
    if (unreachable) std::rethrow_exception(unreachable);
    co_return false;
}

}  // namespace vl
