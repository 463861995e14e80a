#include <QtTest>

// The real transport under answers that would hold the program: one that announces or brings more
// than the limit is cut off as soon as that shows, and fails as an answer that does not read; one
// that crawls in far below the floor rate ends soon after it began on the fake clock, although no
// pause between its bytes outlasts the receive limit, while one that keeps coming above it is never
// cut. A raw loopback server of the test's own sends exactly the bytes each case needs and tells
// when the client hangs up.

#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/network/plain_fetcher.h"
#include "core/network/qt_http_transport.h"
#include "support/endless_server.h"
#include "support/fake_scheduler.h"
#include "support/task_probe.h"

#include <QTcpServer>
#include <QTcpSocket>

using namespace vl;
using namespace vl::test;

namespace {

// Takes one connection; once its request head is in, writes what the test gives it, and keeps the
// connection open until the client closes it.
class RawServer : public QObject {
public:
    RawServer() {
        _server.listen(QHostAddress::LocalHost);
        connect(&_server, &QTcpServer::newConnection, this, [this] {
            _socket = _server.nextPendingConnection();
            connect(_socket, &QTcpSocket::readyRead, this, &RawServer::readHead);
            connect(_socket, &QTcpSocket::disconnected, this, [this] { _closed = true; });
        });
    }

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/vl").arg(_server.serverPort()); }
    bool closedByClient() const { return _closed; }

    void write(const QByteArray& bytes) {
        _pending += bytes;
        flush();
    }

private:
    void readHead() {
        _head += _socket->readAll();
        flush();
    }
    void flush() {
        if (!_socket || !_head.contains("\r\n\r\n") || _pending.isEmpty()) return;
        _socket->write(std::exchange(_pending, {}));
    }

    QTcpServer _server;
    QTcpSocket* _socket = nullptr;
    QByteArray _head;
    QByteArray _pending;
    bool _closed = false;
};

std::shared_ptr<ApiClient> clientOf(const RawServer& server, qint64 maxBodyBytes) {
    ApiClient::Setup setup{ApiConfig{server.baseUrl()}, [] { return QString(); }, [] { return std::optional<QString>(); },
                           [] { return 0; }, nullptr, nullptr, std::make_shared<QtHttpTransport>()};
    setup.answerLimits = {maxBodyBytes, maxBodyBytes};
    return std::make_shared<ApiClient>(std::move(setup));
}

const QByteArray kOpen(R"({"success":true,"data":{"pad":")"), kClose("\"}}");

// An answer in the API's envelope that is exactly `size` bytes long.
QByteArray envelopeOf(qsizetype size) { return kOpen + QByteArray(size - kOpen.size() - kClose.size(), 'x') + kClose; }

QByteArray chunk(const QByteArray& bytes) { return QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n"; }

// Answers every connection with a body without a length that never ends, each from a thread of its
// own, so it writes as fast as the client takes it, and counts what it handed to the connection.
// It stops when the client hangs up, or at `cap`, far past any limit, should the client never stop.
class Recorder : public ResponseSink {
public:
    bool begin(int, const HttpHeaders&) override {
        began = true;
        return true;
    }
    bool write(QByteArrayView piece) override {
        bytes += piece.size();
        return true;
    }
    bool began = false;
    qsizetype bytes = 0;
};

}  // namespace


class ApiAnswerLimits : public QObject {
    Q_OBJECT

private slots:
    void anAnswerPastTheLimitIsCutOff_data() {
        QTest::addColumn<QByteArray>("answer");  // all the server sends; it never ends a longer body
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QString>("failure");  // empty: the answer is taken
        QTest::addColumn<int>("status");

        const QByteArray ok("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n");
        const qint64 real = AnswerLimits().series;
        QTest::newRow("announces 2 GB") << ok + "Content-Length: 2000000000\r\n\r\n{\"data\":" << real
                                        << "服务返回了非预期内容" << 200;
        QTest::newRow("announces one byte more") << ok + "Content-Length: 1001\r\n\r\n" + envelopeOf(1000) << qint64(1000)
                                                 << "服务返回了非预期内容" << 200;
        QTest::newRow("a server failure announcing 2 GB")
            << QByteArray("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 2000000000\r\n\r\n<html>") << real
            << "请求失败（503）" << 503;
        QTest::newRow("no length, one byte more")
            << ok + "Transfer-Encoding: chunked\r\n\r\n" + chunk(envelopeOf(1000).left(600)) +
                   chunk(envelopeOf(1000).mid(600)) + chunk("x")
            << qint64(1000) << "服务返回了非预期内容" << 200;
        QTest::newRow("no length, at the limit")
            << ok + "Transfer-Encoding: chunked\r\n\r\n" + chunk(envelopeOf(1000)) + "0\r\n\r\n" << qint64(1000) << ""
            << 200;
    }
    void anAnswerPastTheLimitIsCutOff() {
        QFETCH(QByteArray, answer);
        QFETCH(qint64, limit);
        QFETCH(QString, failure);
        QFETCH(int, status);
        ScopedFakeScheduler clock;  // no limit runs out while the answer is read
        RawServer server;
        server.write(answer);
        auto client = clientOf(server, limit);
        auto call = probe(client->get(QStringLiteral("/api/train/leaderboard")));
        QTRY_VERIFY_WITH_TIMEOUT(call->done, 10000);
        if (failure.isEmpty()) {
            call->rethrow();
            QCOMPARE(qsizetype(call->value->at("pad").get<std::string>().size()), 1000 - kOpen.size() - kClose.size());
            return;
        }
        const std::optional<ApiException> error = call->errorAs<ApiException>();
        QVERIFY(error);
        QCOMPARE(error->message(), failure);
        QCOMPARE(error->statusCode(), status);
        // The rest of the body was never waited for: the client hung up.
        QTRY_VERIFY_WITH_TIMEOUT(server.closedByClient(), 10000);
    }

    // Calls at once, each answered by a body without a length that never ends: each fails as over
    // its limit as soon as it passes it, through the API client as through the plain fetcher. What
    // the server managed to hand to each connection is the limit, one read buffer of the network and
    // what the two sockets' kernel buffers hold on loopback; the rest was never read. Without a bound
    // on the read buffer the network read on far ahead of the calls, a hundred MB and more.
    void anEndlessAnswerStopsAtItsLimit_data() {
        QTest::addColumn<bool>("plain");
        QTest::addColumn<int>("calls");
        QTest::newRow("one call") << false << 1;
        QTest::newRow("six at once") << false << 6;
        QTest::newRow("a plain fetch") << true << 1;
    }
    void anEndlessAnswerStopsAtItsLimit() {
        QFETCH(bool, plain);
        QFETCH(int, calls);
        constexpr qint64 kLimit = 4 * 1024 * 1024;
        constexpr qint64 kKernelBuffers = 16 * 1024 * 1024;
        EndlessServer server;
        auto transport = std::make_shared<QtHttpTransport>();
        ApiClient::Setup setup{ApiConfig{server.url(QStringLiteral("/vl")).toString()}, [] { return QString(); },
                               [] { return std::optional<QString>(); }, [] { return 0; }, nullptr, nullptr, transport};
        setup.answerLimits = {kLimit, kLimit};
        auto client = std::make_shared<ApiClient>(std::move(setup));
        const PlainFetcher fetcher(transport);
        FetchOptions capped;
        capped.maxBytes = kLimit;
        QList<std::shared_ptr<TaskProbe<Json>>> apiCalls;
        QList<std::shared_ptr<TaskProbe<QByteArray>>> fetches;
        for (int i = 0; i < calls; ++i) {
            if (plain)
                fetches.append(probe(fetcher.fetch(server.url(QStringLiteral("/qr.png")), capped)));
            else
                apiCalls.append(probe(client->get(QStringLiteral("/api/train/leaderboard"))));
        }
        for (const auto& call : apiCalls) {
            QTRY_VERIFY_WITH_TIMEOUT(call->done, 20000);
            QCOMPARE(call->errorAs<ApiException>()->message(), QStringLiteral("服务返回了非预期内容"));
        }
        for (const auto& fetch : fetches) {
            QTRY_VERIFY_WITH_TIMEOUT(fetch->done, 20000);
            QCOMPARE(fetch->errorAs<FetchError>()->kind(), FetchError::Kind::tooLarge);
        }
        QTRY_COMPARE_WITH_TIMEOUT(server.ended(), calls, 20000);
        for (const qint64 written : server.written()) {
            QVERIFY2(written > kLimit, qPrintable(QString::number(written)));
            QVERIFY2(written <= kLimit + QtHttpTransport::kReadBufferBytes + kKernelBuffers,
                     qPrintable(QStringLiteral("%1 bytes written").arg(written)));
        }
    }

    // Whatever the call's method, whether it uploads a body, and however the answer frames a body
    // that never ends, the call fails as an answer that does not read once it passes its limit, and
    // the server hands the connection no more than the limit, one read buffer of the network and
    // what the kernel buffers hold on loopback.
    void everyMethodAndFramingStopsAtItsLimit_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<bool>("upload");
        QTest::addColumn<Framing>("framing");
        const QList<std::pair<const char*, Framing>> framings{{"chunked", Framing::chunked},
                                                              {"until close", Framing::closeDelimited},
                                                              {"lying length", Framing::lyingLength},
                                                              {"unreadable length", Framing::badLength}};
        const QList<std::tuple<QByteArray, bool>> calls{{"GET", false},   {"POST", true}, {"POST", false},
                                                        {"PUT", true},    {"PUT", false}, {"PATCH", true},
                                                        {"DELETE", false}};
        for (const auto& [method, upload] : calls) {
            for (const auto& [name, framing] : framings) {
                QTest::addRow("%s%s, %s", method.constData(), upload ? " with a body" : "", name)
                    << method << upload << framing;
            }
        }
    }
    void everyMethodAndFramingStopsAtItsLimit() {
        QFETCH(QByteArray, method);
        QFETCH(bool, upload);
        QFETCH(Framing, framing);
        constexpr qint64 kLimit = 4 * 1024 * 1024;
        constexpr qint64 kKernelBuffers = 16 * 1024 * 1024;
        EndlessServer server(framing);
        auto client = endlessClient(server, kLimit);
        const QString path = QStringLiteral("/api/train/sessions/s1/step");
        const std::optional<Json> body = upload ? std::optional<Json>(Json{{"steps", 1}}) : std::nullopt;
        QCoro::Task<Json> task = method == "GET"     ? client->get(path)
                                 : method == "POST"  ? client->post(path, body)
                                 : method == "PUT"   ? client->put(path, body)
                                 : method == "PATCH" ? client->patch(path, *body)
                                                     : client->del(path);
        auto call = probe(std::move(task));
        QTRY_VERIFY_WITH_TIMEOUT(call->done, 20000);
        const std::optional<ApiException> error = call->errorAs<ApiException>();
        QVERIFY(error);
        QCOMPARE(error->message(), QStringLiteral("服务返回了非预期内容"));
        QTRY_COMPARE_WITH_TIMEOUT(server.ended(), 1, 20000);
        const qint64 written = server.written().front();
        QVERIFY2(written > kLimit, qPrintable(QString::number(written)));
        QVERIFY2(written <= kLimit + QtHttpTransport::kReadBufferBytes + kKernelBuffers,
                 qPrintable(QStringLiteral("%1 bytes written").arg(written)));
    }

    // A byte every 5 s never lets the receive limit (12 s) run out, but it is far below the floor
    // rate: the answer ends 12 s after it began, and the reply is dropped.
    void aCrawlingAnswerEndsSoonAfterItBegan() {
        ScopedFakeScheduler clock;
        RawServer server;
        server.write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{");
        Recorder body;
        QtHttpTransport transport;
        auto call = probe(transport.stream(requestTo(server), body, {}));
        QTRY_COMPARE_WITH_TIMEOUT(body.bytes, 1, 10000);
        for (int bytes = 2; bytes <= 3; ++bytes) {
            clock.advance(5000);
            server.write(" ");
            QTRY_COMPARE_WITH_TIMEOUT(body.bytes, bytes, 10000);
        }
        clock.advance(1999);
        QCoreApplication::processEvents();
        QVERIFY(!call->done);
        clock.advance(1);
        QTRY_VERIFY_WITH_TIMEOUT(call->done, 10000);
        std::optional<TransportError> error;
        try {
            call->rethrow();
        } catch (const TransportError& e) {
            error = e;
        }
        QVERIFY(error);
        QCOMPARE(error->kind(), TransportFailure::tooSlow);
        QCOMPARE(ApiClient::networkMessageFor(error->kind(), server.baseUrl(), error->message()),
                 QStringLiteral("网络超时，请重试（%1）").arg(server.baseUrl()));
        QTRY_VERIFY_WITH_TIMEOUT(server.closedByClient(), 10000);
    }

    // The server thinks 11 s after its head, a pause the receive limit allows, then sends 8 KiB a
    // second for 40 s, twice the floor rate: the answer runs past any fixed total one would set for
    // a call and is taken whole.
    void aSteadyAnswerIsNeverCut() {
        ScopedFakeScheduler clock;
        RawServer server;
        constexpr qsizetype kPiece = 8 * 1024;
        constexpr int kPieces = 40;
        server.write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(kPiece * kPieces) +
                     "\r\n\r\n");
        Recorder body;
        QtHttpTransport transport;
        auto call = probe(transport.stream(requestTo(server), body, {}));
        QTRY_VERIFY_WITH_TIMEOUT(body.began, 10000);
        for (int piece = 1; piece <= kPieces; ++piece) {
            clock.advance(piece == 1 ? 11000 : 1000);
            server.write(QByteArray(kPiece, ' '));
            QTRY_COMPARE_WITH_TIMEOUT(body.bytes, kPiece * piece, 10000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(call->done, 10000);
        call->rethrow();
    }

private:
    static std::shared_ptr<ApiClient> endlessClient(const EndlessServer& server, qint64 limit) {
        ApiClient::Setup setup{ApiConfig{server.url(QStringLiteral("/vl")).toString()}, [] { return QString(); },
                               [] { return std::optional<QString>(); }, [] { return 0; }, nullptr, nullptr,
                               std::make_shared<QtHttpTransport>()};
        setup.answerLimits = {limit, limit};
        return std::make_shared<ApiClient>(std::move(setup));
    }
    static HttpRequest requestTo(const RawServer& server) {
        HttpRequest request;
        request.method = "GET";
        request.url = QUrl(server.baseUrl() + QStringLiteral("/api/train/history"));
        request.timeouts = ApiClient::kTimeouts;
        return request;
    }
};

QTEST_GUILESS_MAIN(ApiAnswerLimits)
#include "test_api_answer_limits.moc"
