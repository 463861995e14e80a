#include "core/network/qt_http_transport.h"

#include "core/async/scheduler.h"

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
    void stop() { _timer.stop(); }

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
            _timer.stop();
            return;
        }
        _timer.startSingleShot(ms, [this, kind] {
            if (_fired || !_reply) return;
            _fired = kind;
            _reply->abort();
        });
    }

    QPointer<QNetworkReply> _reply;
    HttpTimeouts _limits;
    Phase _phase = Phase::connect;
    TimerHandle _timer;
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

}  // namespace

QtHttpTransport::QtHttpTransport(QObject* parent) : QObject(parent) {
    // Follow redirects only within the same origin, so the bearer token never travels elsewhere.
    _network.setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

QCoro::Task<HttpResponse> QtHttpTransport::send(HttpRequest request, CancelToken cancel) {
    if (cancel && cancel->isCancelled())
        throw TransportError(TransportFailure::cancelled, QStringLiteral("cancelled"));

    QNetworkRequest networkRequest(request.url);
    for (const auto& [name, value] : request.headers) networkRequest.setRawHeader(name, value);
    networkRequest.setTransferTimeout(0);

    QNetworkReply* raw = request.body
                             ? _network.sendCustomRequest(networkRequest, request.method, *request.body)
                             : _network.sendCustomRequest(networkRequest, request.method);
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(raw);
    auto* watchdog = new ReplyWatchdog(raw, request.timeouts, this);
    bool cancelled = false;
    QMetaObject::Connection onCancel;
    if (cancel) {
        onCancel = connect(cancel.get(), &CancelSignal::cancelled, raw, [raw, &cancelled] {
            cancelled = true;
            raw->abort();
        });
    }

    if (!raw->isFinished()) co_await qCoro(raw).waitForFinished();
    watchdog->stop();
    QObject::disconnect(onCancel);

    if (const auto kind = watchdog->fired())
        throw TransportError(*kind, QString::fromLatin1(transportFailureName(*kind)));
    if (cancelled || raw->error() == QNetworkReply::OperationCanceledError)
        throw TransportError(TransportFailure::cancelled, QStringLiteral("cancelled"));

    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        const QString text = withoutAddress(raw->errorString(), request.url);
        throw TransportError(isConnectionFailure(raw->error()) ? TransportFailure::connectionError
                                                               : TransportFailure::other,
                             text);
    }

    HttpResponse response;
    response.status = status.toInt();
    response.body = raw->readAll();
    for (const auto& pair : raw->rawHeaderPairs()) response.headers.append(std::pair(pair.first, pair.second));
    co_return response;
}

}  // namespace vl
