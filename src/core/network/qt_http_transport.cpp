#include "core/network/qt_http_transport.h"

#include "core/network/exchange_watch.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <cstring>
#include <qcoro/qcoronetworkreply.h>

namespace vl {

namespace {

// Tells the exchange's watch what a reply does and aborts the reply when a limit runs out. A child
// of the reply: the abort may end the reply's waiter at once, and the watch must outlive that.
class ReplyWatchdog : public QObject {
public:
    ReplyWatchdog(QNetworkReply* reply, HttpTimeouts limits, QtHttpTransport* transport)
        : QObject(reply), _reply(reply), _watch(limits, [this] {
              if (_reply) _reply->abort();
          }) {
        connect(reply, &QNetworkReply::encrypted, this, [this] { _watch.sending(); });
        connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64) {
            if (sent > 0) _watch.sending();
        });
        connect(reply, &QNetworkReply::requestSent, this, [this, transport] {
            _watch.waiting();
            emit transport->requestSent();
        });
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] { _watch.received(0); });
        // Connected before anything reads the reply, so what is available is what just came. The
        // progress signals are spaced out by wall time and would count late.
        connect(reply, &QNetworkReply::readyRead, this,
                [this] { _watch.received(_reply->bytesAvailable()); });
    }

    std::optional<TransportFailure> fired() const { return _watch.fired(); }
    void stop() { _watch.stop(); }

private:
    QPointer<QNetworkReply> _reply;
    ExchangeWatch _watch;
};

bool isConnectionFailure(QNetworkReply::NetworkError error) {
    switch (error) {
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::ContentReSendError:  // closed before the answer; not sent again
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

// Bounds what the network reads of the answer ahead of the program. A reply without a body starts
// its exchange at once, and takes the bound now; one with a body starts it from the event loop, and
// a bound set before then is lost: left unbounded, the network reads the answer as fast as it comes,
// a GB and more. So the bound is set again once the exchange has started, which is before any of
// the answer has been read.
void limitReadAhead(QNetworkReply* reply) {
    reply->setReadBufferSize(QtHttpTransport::kReadBufferBytes);
    QMetaObject::invokeMethod(
        reply, [reply] { reply->setReadBufferSize(QtHttpTransport::kReadBufferBytes); }, Qt::QueuedConnection);
}

struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, ReplyDeleter>;

// Anything but a read may change what the server holds.
bool changesServer(const QByteArray& method) {
    return method != "GET" && method != "HEAD" && method != "OPTIONS";
}

// A request body the network can read only once. When a connection closes before any byte of the
// answer, the network sends the request again on a new one, although the server may have carried
// it out already. It cannot rewind this body, so the request ends with ContentReSendError instead.
class OnceOnlyBody : public QIODevice {
public:
    explicit OnceOnlyBody(QByteArray bytes) : _bytes(std::move(bytes)) { open(QIODevice::ReadOnly); }

    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override { return _bytes.size() - _at + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (_at >= _bytes.size()) return -1;
        const qint64 n = std::min<qint64>(maxSize, _bytes.size() - _at);
        std::memcpy(data, _bytes.constData() + _at, size_t(n));
        _at += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray _bytes;
    qint64 _at = 0;
};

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
        connect(reply, &QNetworkReply::metaDataChanged, this, &SinkFeeder::head);
        connect(reply, &QNetworkReply::readyRead, this, &SinkFeeder::feed);
    }

    bool stopped() const { return _stopped; }

    void feed() {
        if (!begin()) return;
        const QByteArray chunk = _reply->readAll();
        if (!chunk.isEmpty() && !_sink.write(chunk)) stop();
    }

private:
    // The head reaches the sink as soon as it is in, so it can refuse the answer before any of the
    // body, except a redirect, which the network may still follow to another answer.
    void head() {
        const QVariant status = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid() && status.toInt() / 100 != 3) begin();
    }
    // False when the sink takes nothing (more): no head yet, or it stopped.
    bool begin() {
        if (_stopped) return false;
        if (_begun) return true;
        const QVariant status = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid()) return false;
        _begun = true;
        if (_sink.begin(status.toInt(), headersOf(*_reply))) return true;
        stop();
        return false;
    }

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

// Keeps an answer whole for send(), up to the request's limit: an answer that announces more, or
// brings more, is stopped there and handed back without its body.
class BodyCollector : public ResponseSink {
public:
    explicit BodyCollector(qint64 limit) : _limit(limit) {}

    bool begin(int status, const HttpHeaders& headers) override {
        _response.status = status;
        _response.headers = headers;
        return fits(announcedLength(headers));
    }
    bool write(QByteArrayView chunk) override {
        if (!fits(_response.body.size() + chunk.size())) return false;
        _response.body.append(chunk);
        return true;
    }
    HttpResponse take() { return std::move(_response); }

private:
    static qint64 announcedLength(const HttpHeaders& headers) {
        for (const auto& [name, value] : headers) {
            if (name.compare("Content-Length", Qt::CaseInsensitive) != 0) continue;
            bool ok = false;
            const qint64 length = value.trimmed().toLongLong(&ok);
            return ok ? length : 0;
        }
        return 0;
    }
    bool fits(qint64 size) {
        if (_limit <= 0 || size <= _limit) return true;
        _response.overLimit = true;
        _response.body.clear();
        return false;
    }

    qint64 _limit;
    HttpResponse _response;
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
    if (!request.followRedirects)
        networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                    QNetworkRequest::ManualRedirectPolicy);
    if (!changesServer(request.method)) {
        if (request.body) return _network.sendCustomRequest(networkRequest, request.method, *request.body);
        return _network.sendCustomRequest(networkRequest, request.method);
    }
    // The length is said even when it is 0: strict proxies answer 411 to a POST or PUT without it,
    // and the network streams the body without keeping a copy only when it knows the length.
    const QByteArray body = request.body.value_or(QByteArray());
    networkRequest.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    networkRequest.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    auto* once = new OnceOnlyBody(body);
    QNetworkReply* reply = _network.sendCustomRequest(networkRequest, request.method, once);
    once->setParent(reply);
    return reply;
}

QCoro::Task<HttpResponse> QtHttpTransport::send(HttpRequest request, CancelToken cancel) {
    BodyCollector collector(request.maxBodyBytes);
    // Named first: GCC 12 destroys a temporary that owns resources inside a co_await expression twice.
    QCoro::Task<void> streamed = stream(std::move(request), collector, std::move(cancel));
    co_await std::move(streamed);
    co_return collector.take();
}

QCoro::Task<void> QtHttpTransport::stream(HttpRequest request, ResponseSink& sink, CancelToken cancel) {
    throwIfCancelled(cancel);
    ReplyPtr reply(start(request));
    QNetworkReply* raw = reply.get();
    limitReadAhead(raw);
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
