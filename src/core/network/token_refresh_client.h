#pragma once
// Token renewal on a client of its own, so it never passes through ApiClient's own 401 handling.
// A session ticket renews itself; a plain token is renewed with the refresh token.

#include "core/network/api_config.h"
#include "core/network/http_transport.h"

#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vl {

class TokenStore;

struct RefreshResult {
    QString token;
    std::optional<QString> refreshToken;
    std::optional<QString> vlToken;  // the session ticket, when the server issued one
};

class TokenRefreshClient {
public:
    static constexpr HttpTimeouts kTimeouts{8000, 0, 8000, kApiMinBytesPerSecond};

    // `transport` replaces the network (tests); absent, the network is used, set up on first use.
    explicit TokenRefreshClient(ApiConfig config, std::shared_ptr<HttpTransport> transport = nullptr);

    // None without a request for an empty refresh token, for a refusal (400, 401, 403) and for a
    // 200 without a token. Fails with TransportError when no answer comes or any other answer
    // does (another status, a body that is not the API's envelope, "success": false).
    QCoro::Task<std::optional<RefreshResult>> refresh(QString refreshToken);
    // The renewed session ticket, or none; fails like refresh().
    QCoro::Task<std::optional<QString>> renew(QString ticket);

private:
    std::shared_ptr<HttpTransport> transport();
    HttpRequest request(const QString& path) const;

    ApiConfig _config;
    std::shared_ptr<HttpTransport> _transport;
};

// Renews the signed-in identity's token: a session ticket through renew(), then (or else) the
// refresh token through refresh(). True when a new token came back; it is stored only when the
// identity is still the one the renewal started under. False when the server refused what it was
// given (or there was nothing to give). Fails with TransportError when no new token came back and
// a server could not be reached or gave any other answer: the stored tokens may still be good.
QCoro::Task<bool> renewOrRefresh(std::shared_ptr<TokenStore> store, std::shared_ptr<TokenRefreshClient> client);

}  // namespace vl
