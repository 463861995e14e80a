#pragma once
// The seam between the API clients and the network. The real transport (QtHttpTransport) speaks
// HTTP over QtNetwork; tests put a scripted fake in its place. Every status is an answer: only a
// failure to get one (timeout, no connection, cancellation, …) raises TransportError.

#include "core/async/cancel_token.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>
#include <utility>

namespace vl {

using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

// Each limit in milliseconds; 0 means no limit. The connect limit covers the time until the
// connection carries the request, the send limit the pauses while the body is written, the
// receive limit the pauses while waiting for and reading the answer. An answer that has begun must
// also come at least at the floor rate on average, less one pause of the receive limit, so one that
// trickles in cannot hold a call open for ever, while a long one that keeps coming is never cut.
// The limits are watched by ExchangeWatch.
struct HttpTimeouts {
    int connectMs = 0;
    int sendMs = 0;
    int receiveMs = 0;
    qint64 minBytesPerSecond = 0;
};

// The floor rate of the API server's answers: far below any real line, so an answer that comes
// slower has as good as stalled.
inline constexpr qint64 kApiMinBytesPerSecond = 4 * 1024;

struct HttpRequest {
    QByteArray method;  // "GET", "POST", "PUT", "PATCH", "DELETE"
    QUrl url;
    HttpHeaders headers;
    std::optional<QByteArray> body;
    HttpTimeouts timeouts;
    // The longest body send() takes (0: no limit). A longer answer, announced or read, is cut off
    // at once and handed back without its body, marked overLimit.
    qint64 maxBodyBytes = 0;
    // The transport follows redirects within the same origin itself; false hands every 3xx back
    // as the answer, for a caller that counts the hops.
    bool followRedirects = true;

    QByteArray header(const QByteArray& name) const;
    void addHeader(QByteArray name, QByteArray value) { headers.append(std::pair(std::move(name), std::move(value))); }
};

struct HttpResponse {
    int status = 0;
    QByteArray body;
    HttpHeaders headers;
    bool overLimit = false;  // the body passed the request's limit and was dropped
};

// tooSlow: the answer came in below the floor rate.
enum class TransportFailure {
    connectTimeout,
    sendTimeout,
    receiveTimeout,
    tooSlow,
    connectionError,
    cancelled,
    other
};

const char* transportFailureName(TransportFailure kind);

class TransportError : public std::runtime_error {
public:
    TransportError(TransportFailure kind, QString message, std::optional<int> statusCode = std::nullopt)
        : std::runtime_error(transportFailureName(kind)),
          _kind(kind),
          _message(std::move(message)),
          _statusCode(statusCode) {}

    TransportFailure kind() const { return _kind; }
    // The failure's own words; never carries the request's address or headers.
    const QString& message() const { return _message; }
    std::optional<int> statusCode() const { return _statusCode; }
    bool isTimeout() const {
        return _kind == TransportFailure::connectTimeout || _kind == TransportFailure::sendTimeout ||
               _kind == TransportFailure::receiveTimeout || _kind == TransportFailure::tooSlow;
    }

private:
    TransportFailure _kind;
    QString _message;
    std::optional<int> _statusCode;
};

// Takes a streamed answer: its status and headers first, then the body piece by piece. Returning
// false from either stops the transfer: the request is aborted and the stream completes normally.
class ResponseSink {
public:
    virtual ~ResponseSink() = default;
    virtual bool begin(int status, const HttpHeaders& headers) = 0;
    virtual bool write(QByteArrayView chunk) = 0;
};

class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    // Sends `request` and completes with the answer, whatever its status, or fails with
    // TransportError. A cancelled `cancel` fails the request with TransportFailure::cancelled.
    virtual QCoro::Task<HttpResponse> send(HttpRequest request, CancelToken cancel) = 0;
    // Like send(), but hands the answer to `sink` as it arrives instead of holding it whole.
    // `sink` must outlive the returned task.
    virtual QCoro::Task<void> stream(HttpRequest request, ResponseSink& sink, CancelToken cancel) = 0;
};

}  // namespace vl
