#include "core/network/api_client.h"

#include "core/async/fire_and_forget.h"
#include "core/async/scheduler.h"
#include "core/auth/jwt.h"
#include "core/network/api_exception.h"
#include "core/network/qt_http_transport.h"
#include "core/network/single_flight.h"

#include <stdexcept>

namespace vl {

namespace {

struct Renewal {
    bool renewed = false;
    // The renewal got no answer, or one that refused nothing: the sign-in stays.
    std::exception_ptr unreachable;
};

}  // namespace

struct ApiClient::Shared {
    Setup setup;
    QUrl base;
    std::shared_ptr<HttpTransport> transport;
    CancelToken cancel = std::make_shared<CancelSignal>();
    SingleFlightOf<Renewal> renewal;
    // The token a renewal left behind when it is itself close to its end (a server that issues
    // short tickets, or a renewal that failed): it is used as it is until the server refuses it,
    // instead of being renewed again before every request.
    std::optional<QString> renewedShort;
};

namespace {

// Passes when the identity is the one the call started under. After a change the answer belongs
// to someone else and fails as stale, except a failure that arrives when nobody is signed in any
// more: that one keeps its own message.
void staleCheck(const ApiClient::Shared& shared, int heldRevision, bool errorPath) {
    if (shared.setup.revision() == heldRevision) return;
    if (errorPath) {
        const std::optional<QString> token = shared.setup.token();
        if (!token || token->isEmpty()) return;
    }
    throw StaleSessionException();
}

// Whether `token` is close enough to its end to be renewed before sending: a session ticket from 7
// days before, any other token from 10 minutes before. A token without a readable expiry never is.
bool expiresSoon(const QString& token) {
    const std::optional<Json> payload = jwtPayload(token);
    if (!payload) return false;
    const auto exp = payload->find("exp");
    if (exp == payload->end() || !exp->is_number()) return false;
    const double secondsLeft = exp->get<double>() - Scheduler::current().nowMs() / 1000.0;
    const double threshold =
        isVlToken(token) ? ApiClient::kRenewTicketBeforeSeconds : ApiClient::kRenewBeforeSeconds;
    return !(secondsLeft > threshold);
}

// The renewal routine answers true when a new token was stored and false when the server refused to
// renew; it fails with TransportError when the renewal got no answer or one that refused nothing.
QCoro::Task<Renewal> renewOnce(std::shared_ptr<ApiClient::Shared> shared) {
    Renewal outcome;
    try {
        outcome.renewed = co_await shared->setup.renew();
    } catch (const TransportError&) {
        outcome.unreachable = std::current_exception();
    }
    const std::optional<QString> token = shared->setup.token();
    shared->renewedShort = token && expiresSoon(*token) ? token : std::nullopt;
    co_return outcome;
}

QCoro::Task<Renewal> joinRenewal(const std::shared_ptr<ApiClient::Shared>& shared) {
    if (!shared->setup.renew) co_return Renewal{};
    // Named first: GCC 12 destroys a temporary that owns resources inside a co_await expression twice.
    const SingleFlightOf<Renewal>::Job job = [shared] { return renewOnce(shared); };
    auto joined = shared->renewal.run(job);
    co_return co_await std::move(joined);
}

std::optional<Json> parseBody(const QByteArray& body, const BodyReader& reader) {
    if (body.trimmed().isEmpty()) return std::nullopt;
    try {
        return reader ? reader(body) : parseJson(body);
    } catch (const JsonReadError&) {
        return std::nullopt;
    }
}

std::optional<QString> errorDetail(const std::optional<Json>& body) {
    if (!body || !body->is_object()) return std::nullopt;
    const auto found = body->find("detail");
    if (found == body->end()) return std::nullopt;
    const Json& detail = *found;
    if (detail.is_string()) return toQString(detail);
    if (detail.is_object()) {
        const auto message = detail.find("message");
        if (message != detail.end() && message->is_string()) return toQString(*message);
    }
    if (detail.is_array() && !detail.empty() && detail.front().is_object()) {
        const auto msg = detail.front().find("msg");
        if (msg != detail.front().end() && msg->is_string()) return toQString(*msg);
    }
    return std::nullopt;
}

std::optional<QString> errorReason(const std::optional<Json>& body) {
    if (!body || !body->is_object()) return std::nullopt;
    const auto detail = body->find("detail");
    if (detail == body->end() || !detail->is_object()) return std::nullopt;
    const auto reason = detail->find("reason");
    if (reason == detail->end() || !reason->is_string()) return std::nullopt;
    return toQString(*reason);
}

// Takes the data out of `body`: a long answer is not copied.
Json envelopeData(std::optional<Json>& body, int status) {
    if (!body || !body->is_object()) throw ApiException(QStringLiteral("服务返回了非预期内容"), status);
    const auto success = body->find("success");
    if (success != body->end() && success->is_boolean() && !success->get<bool>()) {
        const auto message = body->find("message");
        const bool hasMessage = message != body->end() && message->is_string();
        throw ApiException(hasMessage ? toQString(*message) : QStringLiteral("请求失败"), status, std::nullopt, true);
    }
    const auto data = body->find("data");
    if (data == body->end() || !data->is_object()) return Json::object();
    return std::move(*data);
}

bool isRelativePath(const QString& path) {
    if (path.startsWith(QLatin1String("//")) || path.startsWith(QLatin1Char('\\'))) return false;
    const QUrl url(path);
    return url.scheme().isEmpty() && url.host().isEmpty();
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme() == b.scheme() && a.host() == b.host() && a.port() == b.port();
}

}  // namespace

ApiClient::ApiClient(Setup setup) : _shared(std::make_shared<Shared>()) {
    _shared->base = QUrl(setup.config.baseUrl);
    _shared->transport = setup.transport ? setup.transport : std::make_shared<QtHttpTransport>();
    _shared->setup = std::move(setup);
}

ApiClient::~ApiClient() = default;

const ApiConfig& ApiClient::config() const { return _shared->setup.config; }

void ApiClient::close() { _shared->cancel->cancel(); }

QCoro::Task<Json> ApiClient::get(const QString& path, const ApiQuery& query, CancelToken cancel, AnswerSize size) {
    return call("GET", path, query, std::nullopt, std::move(cancel), size);
}
QCoro::Task<Json> ApiClient::post(const QString& path, const std::optional<Json>& body, CancelToken cancel,
                                  AnswerSize size) {
    return call("POST", path, {}, body, std::move(cancel), size);
}
QCoro::Task<Json> ApiClient::put(const QString& path, const std::optional<Json>& body, CancelToken cancel) {
    return call("PUT", path, {}, body, std::move(cancel), AnswerSize::record);
}
QCoro::Task<Json> ApiClient::patch(const QString& path, const Json& body, CancelToken cancel) {
    return call("PATCH", path, {}, body, std::move(cancel), AnswerSize::record);
}
QCoro::Task<Json> ApiClient::del(const QString& path, CancelToken cancel) {
    return call("DELETE", path, {}, std::nullopt, std::move(cancel), AnswerSize::record);
}
QCoro::Task<Json> ApiClient::getReading(const QString& path, BodyReader reader, AnswerSize size) {
    return call("GET", path, {}, std::nullopt, {}, size, std::move(reader));
}
QCoro::Task<Json> ApiClient::postReading(const QString& path, const std::optional<Json>& body, BodyReader reader,
                                         AnswerSize size) {
    return call("POST", path, {}, body, {}, size, std::move(reader));
}

namespace {

// URLs turn an encoded "%2E" back into ".", so an id of "." or ".." would climb out of its resource.
// The encoded path is read so that an id with an encoded "/" stays one segment.
bool hasDotSegment(const QUrl& url) {
    const QStringList segments = url.path(QUrl::FullyEncoded).split(QLatin1Char('/'));
    return segments.contains(QStringLiteral(".")) || segments.contains(QStringLiteral(".."));
}

// One attempt and, after a cured 401, the resend. `shared` keeps the client's state alive while a
// call outlives the client object.
QCoro::Task<Json> sendRequest(std::shared_ptr<ApiClient::Shared> shared, HttpRequest request, CancelToken cancel,
                              bool retried, std::optional<int> held, BodyReader reader);

}  // namespace

QCoro::Task<Json> ApiClient::call(QByteArray method, const QString& path, const ApiQuery& query,
                                  std::optional<Json> body, CancelToken cancel, AnswerSize size,
                                  BodyReader reader) {
    if (!isRelativePath(path))
        throw std::invalid_argument("ApiClient only takes paths under the base URL");
    QUrl url(_shared->setup.config.baseUrl + (path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path));
    if (!query.isEmpty()) {
        // Encoded by hand: QUrlQuery leaves "+" alone, which servers read as a space.
        QStringList items;
        for (const auto& [key, value] : query)
            items.append(QString::fromLatin1(QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value)));
        url.setQuery(items.join(QLatin1Char('&')), QUrl::StrictMode);
    }
    if (!url.isValid() || !sameOrigin(url, _shared->base) || hasDotSegment(url))
        throw std::invalid_argument("ApiClient only takes paths under the base URL");

    HttpRequest request;
    request.method = std::move(method);
    request.url = url;
    request.timeouts = _shared->setup.timeouts;
    request.maxBodyBytes = _shared->setup.answerLimits.of(size);
    request.addHeader("Accept", "application/json");
    if (body) {
        request.addHeader("Content-Type", "application/json");
        request.body = dumpJson(*body);
    }
    // The call ends when the client closes or when its caller no longer wants the answer.
    return sendRequest(_shared, std::move(request), anyCancelled(_shared->cancel, cancel), false, std::nullopt,
                       std::move(reader));
}

namespace {

// Before the first attempt: a token close to its end is renewed first, once. Never fails.
QCoro::Task<void> renewIfExpiring(std::shared_ptr<ApiClient::Shared> shared) {
    const std::optional<QString> token = shared->setup.token();
    if (!token || token->isEmpty() || !expiresSoon(*token) || token == shared->renewedShort) co_return;
    co_await joinRenewal(shared);
}

// The headers that depend on who is asking, read at the moment of sending.
void addIdentityHeaders(const ApiClient::Shared& shared, HttpRequest& request) {
    request.headers.removeIf([](const auto& header) {
        return header.first == "Authorization" || header.first == "X-VL-Guest";
    });
    const std::optional<QString> token = shared.setup.token();
    if (token && !token->isEmpty()) request.addHeader("Authorization", "Bearer " + token->toUtf8());
    const QString guest = shared.setup.guestId ? shared.setup.guestId() : QString();
    if (!guest.isEmpty()) request.addHeader("X-VL-Guest", guest.toUtf8());
}

void throwIfCancelled(const CancelToken& cancel) {
    if (cancel->isCancelled()) throw ApiException(QStringLiteral("请求已取消"));
}

ApiException networkFailure(const ApiClient::Shared& shared, const TransportError& failure) {
    return ApiException(ApiClient::networkMessageFor(failure.kind(), shared.setup.config.baseUrl, failure.message()),
                        failure.statusCode());
}

// A renewal by another call has replaced the token this request went out with since it was sent.
bool renewedSinceSent(const ApiClient::Shared& shared, const HttpRequest& sent) {
    const std::optional<QString> token = shared.setup.token();
    if (!token || token->isEmpty()) return false;
    return sent.header("Authorization") != "Bearer " + token->toUtf8();
}

QCoro::Task<Json> sendRequest(std::shared_ptr<ApiClient::Shared> shared, HttpRequest request, CancelToken cancel,
                              bool retried, std::optional<int> held, BodyReader reader) {
    // A closed client asks its readers nothing: what they read may be gone.
    throwIfCancelled(cancel);
    const int revision = held ? *held : shared->setup.revision();
    if (!retried) co_await renewIfExpiring(shared);
    // The renewal is shared with other calls and runs to its end; this call stops after it.
    throwIfCancelled(cancel);
    staleCheck(*shared, revision, false);

    addIdentityHeaders(*shared, request);
    HttpResponse response;
    std::optional<TransportError> failure;
    try {
        response = co_await shared->transport->send(request, cancel);
    } catch (const TransportError& error) {
        failure = error;
    }
    if (failure) {
        staleCheck(*shared, revision, true);
        throw networkFailure(*shared, *failure);
    }

    const int status = response.status;
    staleCheck(*shared, revision, status > 399);

    if (status == 401) {
        if (!retried) {
            // Refused with a token that another call's renewal has replaced meanwhile: no second renewal.
            if (renewedSinceSent(*shared, request))
                co_return co_await sendRequest(shared, std::move(request), cancel, true, revision, reader);
            const Renewal renewal = co_await joinRenewal(shared);
            throwIfCancelled(cancel);
            staleCheck(*shared, revision, true);
            if (renewal.renewed) co_return co_await sendRequest(shared, std::move(request), cancel, true, revision, reader);
            if (renewal.unreachable) {
                try {
                    std::rethrow_exception(renewal.unreachable);
                } catch (const TransportError& error) {
                    const ApiException failure = networkFailure(*shared, error);
                    throw SignInNotRenewedException(failure.message(), failure.statusCode());
                }
            }
        }
        if (shared->setup.onUnauthorized)
            fireAndForget(shared->setup.onUnauthorized(), QStringLiteral("登录过期处理失败"));
    }

    // An answer past the limit was cut off unread: it fails as one that does not read.
    std::optional<Json> body =
        response.overLimit ? std::nullopt : parseBody(response.body, status > 399 ? BodyReader() : reader);
    if (status > 399) {
        // Only the server's own word in its envelope refuses; a gateway's page or a failure of the
        // server leaves open whether the request was carried out.
        const bool refused = status < 500 && body && body->is_object();
        throw ApiException(errorDetail(body).value_or(QStringLiteral("请求失败（%1）").arg(status)), status,
                           errorReason(body), refused);
    }
    co_return envelopeData(body, status);
}

}  // namespace

QString ApiClient::networkMessageFor(TransportFailure kind, const QString& baseUrl, const QString& message) {
    const QUrl url(baseUrl);
    const std::optional<QString> address =
        url.isValid() && !url.scheme().isEmpty() ? std::optional<QString>(baseUrl) : std::nullopt;
    switch (kind) {
        case TransportFailure::connectTimeout:
        case TransportFailure::sendTimeout:
        case TransportFailure::receiveTimeout:
        case TransportFailure::tooSlow:
            return address ? QStringLiteral("网络超时，请重试（%1）").arg(*address) : QStringLiteral("网络超时，请重试");
        case TransportFailure::connectionError:
            return address ? QStringLiteral("连不上服务器：%1").arg(*address)
                           : QStringLiteral("连不上服务器，检查网络后重试");
        case TransportFailure::cancelled:
            return QStringLiteral("请求已取消");
        case TransportFailure::other:
            break;
    }
    return QStringLiteral("网络异常：") + (message.isEmpty() ? QStringLiteral("未知") : message);
}

}  // namespace vl
