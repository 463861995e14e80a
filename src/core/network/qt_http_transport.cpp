#include "core/network/qt_http_transport.h"

#include "core/async/task_slot.h"

#include <QBuffer>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <qcoro/qcoronetworkreply.h>

namespace vl {

namespace {

// Arms the limit of the phase a reply is in and aborts the reply when it runs out.
class ReplyWatchdog : public QObject {
public:
    ReplyWatchdog(QNetworkReply* reply, HttpTimeouts limits, QtHttpTransport* transport)
        : QObject(reply), _reply(reply), _limits(limits) {
        arm(_limits.connectMs, TransportFailure::connectTimeout);
        connect(reply, &QNetworkReply::encrypted, this, [this] { enterSend(); });
        connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64) {
            if (sent <= 0) return;
            if (_phase == Phase::connect) _phase = Phase::send;
            if (_phase == Phase::send) arm(_limits.sendMs, TransportFailure::sendTimeout);
        });
        connect(reply, &QNetworkReply::requestSent, this, [this, transport] {
            enterReceive();
            emit transport->requestSent();
        });
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] { enterReceive(); });
        connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64, qint64) { enterReceive(); });
    }

    std::optional<TransportFailure> fired() const { return _fired; }
    void stop() { _timer.cancel(); }

private:
    enum class Phase { connect, send, receive };

    void enterSend() {
        if (_phase != Phase::connect) return;
        _phase = Phase::send;
        arm(_limits.sendMs, TransportFailure::sendTimeout);
    }
    // Every sign of the answer restarts the receive limit: it bounds the pauses, not the whole answer.
    void enterReceive() {
        _phase = Phase::receive;
        arm(_limits.receiveMs, TransportFailure::receiveTimeout);
    }
    void arm(int ms, TransportFailure kind) {
        if (ms <= 0) {
            _timer.cancel();
            return;
        }
        _timer.startAfter(ms, [this, kind] {
            if (_fired || !_reply) return;
            _fired = kind;
            _reply->abort();
        });
    }

    QPointer<QNetworkReply> _reply;
    HttpTimeouts _limits;
    Phase _phase = Phase::connect;
    TaskSlot _timer;
    std::optional<TransportFailure> _fired;
};

bool isConnectionFailure(QNetworkReply::NetworkError error) {
    switch (error) {
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::TimeoutError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::UnknownNetworkError:
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyConnectionClosedError:
        case QNetworkReply::ProxyNotFoundError:
        case QNetworkReply::ProxyTimeoutError:
            return true;
        default:
            return false;
    }
}

// Qt's error texts may quote the request address, which can carry a ticket: keep only the origin.
QString withoutAddress(QString text, const QUrl& url) {
    const QString origin = url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                                        QUrl::RemoveUserInfo)
                               .toString();
    text.replace(url.toString(), origin);
    text.replace(QString::fromUtf8(url.toEncoded()), origin);
    return text;
}

struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, ReplyDeleter>;

bool carriesBody(const QByteArray& method) { return method == "POST" || method == "PUT" || method == "PATCH"; }

void throwIfCancelled(const CancelToken& cancel) {
    if (cancel && cancel->isCancelled())
        throw TransportError(TransportFailure::cancelled, QStringLiteral("cancelled"));
}

HttpHeaders headersOf(const QNetworkReply& reply) {
    HttpHeaders headers;
    for (const auto& pair : reply.rawHeaderPairs()) headers.append(std::pair(pair.first, pair.second));
    return headers;
}

// Aborts the reply when `cancel` fires, for as long as it lives.
class CancelHook {
public:
    CancelHook(const CancelToken& cancel, QNetworkReply* reply) {
        if (!cancel) return;
        _connection = QObject::connect(cancel.get(), &CancelSignal::cancelled, reply, [this, reply] {
            _fired = true;
            reply->abort();
        });
    }
    ~CancelHook() { QObject::disconnect(_connection); }
    CancelHook(const CancelHook&) = delete;
    CancelHook& operator=(const CancelHook&) = delete;

    bool fired() const { return _fired; }

private:
    QMetaObject::Connection _connection;
    bool _fired = false;
};

// Raises the failure that ended `reply` without an answer; does nothing when it has one.
void throwIfNoAnswer(QNetworkReply& reply, const ReplyWatchdog& watchdog, const CancelHook& hook, const QUrl& url) {
    if (const auto kind = watchdog.fired())
        throw TransportError(*kind, QString::fromLatin1(transportFailureName(*kind)));
    if (hook.fired() || reply.error() == QNetworkReply::OperationCanceledError)
        throw TransportError(TransportFailure::cancelled, QStringLiteral("cancelled"));
    if (!reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        throw TransportError(isConnectionFailure(reply.error()) ? TransportFailure::connectionError
                                                                : TransportFailure::other,
                             withoutAddress(reply.errorString(), url));
    }
}

// Hands a reply's head and body to a sink as they arrive. It is the connection's context, so
// nothing reaches the sink once it is gone.
class SinkFeeder : public QObject {
public:
    SinkFeeder(QNetworkReply* reply, ResponseSink& sink) : _reply(reply), _sink(sink) {
        connect(reply, &QNetworkReply::readyRead, this, &SinkFeeder::feed);
    }

    bool stopped() const { return _stopped; }

    void feed() {
        if (_stopped) return;
        if (!_begun) {
            const QVariant status = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (!status.isValid()) return;
            _begun = true;
            if (!_sink.begin(status.toInt(), headersOf(*_reply))) return stop();
        }
        const QByteArray chunk = _reply->readAll();
        if (!chunk.isEmpty() && !_sink.write(chunk)) stop();
    }

private:
    // Queued: an abort finishes the reply at once, which would resume its waiter inside readyRead.
    void stop() {
        _stopped = true;
        QMetaObject::invokeMethod(_reply, &QNetworkReply::abort, Qt::QueuedConnection);
    }

    QNetworkReply* _reply;
    ResponseSink& _sink;
    bool _begun = false;
    bool _stopped = false;
};

}  // namespace

QtHttpTransport::QtHttpTransport(QObject* parent) : QObject(parent) {
    // Follow redirects only within the same origin, so the bearer token never travels elsewhere.
    _network.setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

QNetworkReply* QtHttpTransport::start(const HttpRequest& request) {
    QNetworkRequest networkRequest(request.url);
    for (const auto& [name, value] : request.headers) networkRequest.setRawHeader(name, value);
    networkRequest.setTransferTimeout(0);
    if (request.body) return _network.sendCustomRequest(networkRequest, request.method, *request.body);
    // Strict proxies answer 411 to a POST or PUT that does not say its length.
    if (carriesBody(request.method)) networkRequest.setHeader(QNetworkRequest::ContentLengthHeader, 0);
    return _network.sendCustomRequest(networkRequest, request.method);
}

QCoro::Task<HttpResponse> QtHttpTransport::send(HttpRequest request, CancelToken cancel) {
    throwIfCancelled(cancel);
    ReplyPtr reply(start(request));
    QNetworkReply* raw = reply.get();
    auto* watchdog = new ReplyWatchdog(raw, request.timeouts, this);
    const CancelHook hook(cancel, raw);

    if (!raw->isFinished()) co_await qCoro(raw).waitForFinished();
    watchdog->stop();
    throwIfNoAnswer(*raw, *watchdog, hook, request.url);

    HttpResponse response;
    response.status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.body = raw->readAll();
    response.headers = headersOf(*raw);
    co_return response;
}

QCoro::Task<void> QtHttpTransport::stream(HttpRequest request, ResponseSink& sink, CancelToken cancel) {
    throwIfCancelled(cancel);
    ReplyPtr reply(start(request));
    QNetworkReply* raw = reply.get();
    auto* watchdog = new ReplyWatchdog(raw, request.timeouts, this);
    const CancelHook hook(cancel, raw);
    SinkFeeder feeder(raw, sink);

    if (!raw->isFinished()) co_await qCoro(raw).waitForFinished();
    watchdog->stop();
    if (feeder.stopped()) co_return;
    throwIfNoAnswer(*raw, *watchdog, hook, request.url);
    feeder.feed();
}

}  // namespace vl
