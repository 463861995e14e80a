#pragma once
// A scripted HttpTransport: answers per method and path, delivered on the current (fake)
// scheduler, with the client's time and size limits enforced the same way. Every request is
// recorded.
//
//   vl::test::FakeTransport transport;                      // base path "/vl" is stripped
//   transport.on("GET", "/api/train/modes", FakeAnswer::data({{"modes", Json::array()}}));
//   transport.on("POST", "/api/x", FakeAnswer::status(401, {{"detail", "过期"}}).after(200));
//   ... start the call ...; clock.advance(200);
//   QCOMPARE(transport.count("POST", "/api/x"), 1);
//
// Answers to one method and path are used in order; the last one stays for later requests. An
// unscripted request gets 404 with the detail "unscripted <METHOD> <path>".

#include "core/json/json_reader.h"
#include "core/network/http_transport.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace vl::test {

struct FakeAnswer {
    int statusCode = 200;
    QByteArray body;
    int delayMs = 0;
    std::optional<TransportFailure> failure;  // fail instead of answering, after delayMs
    bool hangs = false;                      // never answers: only a limit or a cancel ends it
    HttpHeaders headers;                     // besides "Content-Type: application/json"
    int chunkBytes = 0;                      // a streamed body comes in pieces of this size (0: whole)

    // {"success": true, "data": data}
    static FakeAnswer data(const Json& data);
    static FakeAnswer json(int status, const Json& body);
    static FakeAnswer raw(int status, QByteArray body);
    static FakeAnswer fail(TransportFailure kind);
    static FakeAnswer hang();

    FakeAnswer after(int ms) const {
        FakeAnswer copy = *this;
        copy.delayMs = ms;
        return copy;
    }
    FakeAnswer withHeader(QByteArray name, QByteArray value) const {
        FakeAnswer copy = *this;
        copy.headers.append(std::pair(std::move(name), std::move(value)));
        return copy;
    }
    FakeAnswer inChunks(int bytes) const {
        FakeAnswer copy = *this;
        copy.chunkBytes = bytes;
        return copy;
    }
};

struct RecordedRequest {
    QByteArray method;
    QString path;  // without the base path
    QUrl url;
    HttpHeaders headers;
    std::optional<QByteArray> body;
    HttpTimeouts timeouts;
    bool aborted = false;  // its cancel token fired before the answer came

    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
    Json json() const;  // the body as JSON (null when there is none)
};

class FakeTransport : public HttpTransport {
public:
    explicit FakeTransport(QString basePath = QStringLiteral("/vl"));

    void on(const QByteArray& method, const QString& path, FakeAnswer answer);
    // Drops what was scripted for the request: from now on it gets this answer.
    void replace(const QByteArray& method, const QString& path, FakeAnswer answer);
    // Runs when a request arrives, before its answer is chosen.
    std::function<void(const RecordedRequest&)> onRequest;

    const QList<RecordedRequest>& requests() const { return _requests; }
    int count(const QByteArray& method, const QString& path) const;
    // Requests that have neither been answered nor failed yet.
    int pending() const { return _pending; }
    // Pieces of streamed bodies handed to a sink so far; a sink that stops takes no more.
    int chunksStreamed() const { return _chunksStreamed; }

    QCoro::Task<HttpResponse> send(HttpRequest request, CancelToken cancel) override;
    QCoro::Task<void> stream(HttpRequest request, ResponseSink& sink, CancelToken cancel) override;

private:
    FakeAnswer answerFor(const QByteArray& method, const QString& path);
    // Records the request, waits out its answer's delay and raises its failure, if any.
    QCoro::Task<FakeAnswer> arrive(HttpRequest request, CancelToken cancel);

    QString _basePath;
    QHash<QString, QList<FakeAnswer>> _script;
    QList<RecordedRequest> _requests;
    int _pending = 0;
    int _chunksStreamed = 0;
};

}  // namespace vl::test
