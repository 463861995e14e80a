#pragma once
// Wraps a transport so that the bodies of chosen paths trickle in on the scheduler: a piece at
// once, then one piece every so often, as a slow or hostile host sends them. A cancel between
// pieces ends the stream as the transport's cancellation.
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
        return _inner->send(std::move(request), std::move(cancel));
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

    std::shared_ptr<HttpTransport> _inner;
    QHash<QString, Pace> _paths;
};

}  // namespace vl::test
