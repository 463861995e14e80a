#pragma once
// Wraps a transport so that the bodies of chosen paths trickle in on the scheduler: a piece at
// once, then one piece every so often, as a slow or hostile host sends them. A cancel between
// pieces ends the stream as the transport's cancellation. A whole answer (send) comes when its
// last piece is in, unless a pause outlasts the request's receive limit or the whole outlasts its
// total limit: then it fails as the real transport does.
//
//   auto slow = std::make_shared<TricklingTransport>(fake);
//   slow->trickle("/app-archive.json", 1, 5000);  // a byte every 5 s

#include "core/async/scheduler.h"
#include "core/network/http_transport.h"

#include <QHash>

namespace vl::test {

class TricklingTransport : public HttpTransport {
public:
    explicit TricklingTransport(std::shared_ptr<HttpTransport> inner) : _inner(std::move(inner)) {}

    void trickle(const QString& path, int bytes, int everyMs) { _paths.insert(path, {bytes, everyMs}); }

    QCoro::Task<HttpResponse> send(HttpRequest request, CancelToken cancel) override {
        const auto pace = _paths.constFind(request.url.path());
        if (pace == _paths.constEnd()) return _inner->send(std::move(request), std::move(cancel));
        return trickledWhole(_inner, std::move(request), std::move(cancel), *pace);
    }

    QCoro::Task<void> stream(HttpRequest request, ResponseSink& sink, CancelToken cancel) override {
        const auto pace = _paths.constFind(request.url.path());
        if (pace == _paths.constEnd()) return _inner->stream(std::move(request), sink, std::move(cancel));
        return trickled(_inner, std::move(request), sink, std::move(cancel), *pace);
    }

private:
    struct Pace {
        int bytes = 1;
        int everyMs = 0;
    };

    // Takes the whole answer from the inner transport, then hands it on piece by piece.
    class Held : public ResponseSink {
    public:
        bool begin(int s, const HttpHeaders& h) override {
            status = s;
            headers = h;
            return true;
        }
        bool write(QByteArrayView chunk) override {
            body.append(chunk);
            return true;
        }
        int status = 0;
        HttpHeaders headers;
        QByteArray body;
    };

    static QCoro::Task<void> trickled(std::shared_ptr<HttpTransport> inner, HttpRequest request, ResponseSink& sink,
                                      CancelToken cancel, Pace pace) {
        Held held;
        co_await inner->stream(std::move(request), held, cancel);
        if (!sink.begin(held.status, held.headers)) co_return;
        for (qsizetype at = 0; at < held.body.size(); at += pace.bytes) {
            if (at > 0 && co_await Scheduler::current().delay(pace.everyMs, cancel))
                throw TransportError(TransportFailure::cancelled, QStringLiteral("cancelled"));
            if (!sink.write(QByteArrayView(held.body).sliced(at, std::min<qsizetype>(pace.bytes, held.body.size() - at))))
                co_return;
        }
    }

    static QCoro::Task<HttpResponse> trickledWhole(std::shared_ptr<HttpTransport> inner, HttpRequest request,
                                                   CancelToken cancel, Pace pace) {
        const HttpTimeouts limits = request.timeouts;
        HttpResponse response = co_await inner->send(std::move(request), cancel);
        const qint64 pieces = (response.body.size() + pace.bytes - 1) / pace.bytes;
        qint64 wait = std::max<qint64>(pieces - 1, 0) * pace.everyMs;
        std::optional<TransportFailure> cut;
        if (limits.receiveMs > 0 && pieces > 1 && pace.everyMs > limits.receiveMs) {
            cut = TransportFailure::receiveTimeout;
            wait = limits.receiveMs;
        } else if (limits.totalMs > 0 && wait > limits.totalMs) {
            cut = TransportFailure::deadline;
            wait = limits.totalMs;
        }
        if (co_await Scheduler::current().delay(int(wait), cancel))
            throw TransportError(TransportFailure::cancelled, QStringLiteral("cancelled"));
        if (cut) throw TransportError(*cut, QString::fromLatin1(transportFailureName(*cut)));
        co_return response;
    }

    std::shared_ptr<HttpTransport> _inner;
    QHash<QString, Pace> _paths;
};

}  // namespace vl::test
