#pragma once
// The real transport: HTTP over QtNetwork with the limits of each request watched by ExchangeWatch
// on Scheduler::current(), so a test with the fake scheduler decides when a limit runs out. A
// request that may change what the server holds is never sent twice: a connection that closes
// before its answer ends it as a connection failure.

#include "core/network/http_transport.h"

#include <QNetworkAccessManager>
#include <QObject>

namespace vl {

class QtHttpTransport : public QObject, public HttpTransport {
    Q_OBJECT
public:
    // What the network reads of an answer ahead of the program: it stops reading until the program
    // has taken that much, so an answer never piles up faster than it is taken, whatever its length.
    static constexpr qint64 kReadBufferBytes = 256 * 1024;

    explicit QtHttpTransport(QObject* parent = nullptr);

    QCoro::Task<HttpResponse> send(HttpRequest request, CancelToken cancel) override;
    QCoro::Task<void> stream(HttpRequest request, ResponseSink& sink, CancelToken cancel) override;

signals:
    // A request has been written out and waits for its answer (the receive limit runs).
    void requestSent();

private:
    QNetworkReply* start(const HttpRequest& request);

    QNetworkAccessManager _network;
};

}  // namespace vl
