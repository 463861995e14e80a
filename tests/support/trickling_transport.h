#pragma once
// Wraps a transport so that the bodies of chosen paths trickle in on the scheduler: a piece at
// once, then one piece every so often, as a slow or hostile host sends them. A cancel between
// pieces ends the stream as the transport's cancellation. A whole answer (send) comes when its
// last piece is in, unless a limit of the request runs out first (a pause longer than the receive
// limit, a pace below the floor rate): then it fails as the real transport does.
//
//   auto slow = std::make_shared<TricklingTransport>(fake);
//   slow->trickle("/app-archive.json", 1, 5000);  // a byte every 5 s

#include "core/async/scheduler.h"
#include "core/network/exchange_watch.h"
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

    // Takes the whole answer from the inner transport, then lets it in piece by piece under the
    // request's limits, watched as the real transport watches them.
    static QCoro::Task<HttpResponse> trickledWhole(std::shared_ptr<HttpTransport> inner, HttpRequest request,
                                                   CancelToken cancel, Pace pace) {
        const HttpTimeouts limits = request.timeouts;
        HttpResponse response = co_await inner->send(std::move(request), cancel);
        const auto cut = std::make_shared<CancelSignal>();
        // The wait is cut on the next turn: the watch is still at work when a limit runs out.
        ExchangeWatch watch(limits, [cut] { Scheduler::current().singleShot(0, [cut] { cut->cancel(); }); });
        const CancelToken either = anyCancelled(cancel, cut);
        watch.received(0);  // the head comes at once
        for (qsizetype at = 0; at < response.body.size(); at += pace.bytes) {
            if (at > 0 && co_await Scheduler::current().delay(pace.everyMs, either)) {
                if (const auto kind = watch.fired())
                    throw TransportError(*kind, QString::fromLatin1(transportFailureName(*kind)));
                throw TransportError(TransportFailure::cancelled, QStringLiteral("cancelled"));
            }
            watch.received(std::min<qsizetype>(pace.bytes, response.body.size() - at));
        }
        watch.stop();
        co_return response;
    }

    std::shared_ptr<HttpTransport> _inner;
    QHash<QString, Pace> _paths;
};

}  // namespace vl::test
