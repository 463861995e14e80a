#include <QtTest>

// A call that changes what the server holds goes out once. A loopback server of the test's own
// takes each request whole, as if it carried it out, and closes the connection without a byte of
// answer: the network would send the same request again on a new connection, and an order would
// be filled twice. The server must see one request, and the caller the no-answer failure, which is
// what makes the training page read the session again.

#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/network/qt_http_transport.h"
#include "support/fake_scheduler.h"
#include "support/task_probe.h"

#include <QTcpServer>
#include <QTcpSocket>

using namespace vl;
using namespace vl::test;

namespace {

// Counts every request that reaches it whole (head and announced body) and hangs up on it.
class HangingUpServer : public QObject {
public:
    HangingUpServer() {
        _server.listen(QHostAddress::LocalHost);
        connect(&_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = _server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { take(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/vl").arg(_server.serverPort()); }
    int requests() const { return _requests; }

private:
    void take(QTcpSocket* socket) {
        QByteArray& seen = _inbound[socket];
        seen += socket->readAll();
        const qsizetype headEnd = seen.indexOf("\r\n\r\n");
        if (headEnd < 0 || seen.size() < headEnd + 4 + contentLength(seen.left(headEnd))) return;
        _inbound.remove(socket);
        ++_requests;
        socket->abort();
    }
    static qsizetype contentLength(const QByteArray& head) {
        for (const QByteArray& line : head.split('\n')) {
            if (line.toLower().startsWith("content-length:")) return line.mid(15).trimmed().toLongLong();
        }
        return 0;
    }

    QTcpServer _server;
    QHash<QTcpSocket*, QByteArray> _inbound;
    int _requests = 0;
};

}  // namespace

class ApiSentOnce : public QObject {
    Q_OBJECT

private slots:
    void aCallThatChangesTheServerIsNeverSentTwice_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("withBody");

        QTest::newRow("an order") << QByteArray("POST") << "/api/train/sessions/s1/order" << true;
        QTest::newRow("a finish, no body") << QByteArray("POST") << "/api/train/sessions/s1/finish" << false;
        QTest::newRow("a note") << QByteArray("PUT") << "/api/train/sessions/s1/note" << true;
        QTest::newRow("a pin, no body") << QByteArray("PUT") << "/api/train/sessions/s1/pin" << false;
        QTest::newRow("a strategy edit") << QByteArray("PATCH") << "/api/train/strategies/t1" << true;
        QTest::newRow("a deletion") << QByteArray("DELETE") << "/api/train/sessions/s1" << false;
    }
    void aCallThatChangesTheServerIsNeverSentTwice() {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(bool, withBody);
        ScopedFakeScheduler clock;  // no limit runs out while the server takes the request
        HangingUpServer server;
        ApiClient client(ApiClient::Setup{ApiConfig{server.baseUrl()}, [] { return QString(); },
                                          [] { return std::optional<QString>(); }, [] { return 0; }, nullptr,
                                          nullptr, std::make_shared<QtHttpTransport>()});
        const std::optional<Json> body =
            withBody ? std::optional<Json>(Json{{"side", "buy"}, {"pct", 0.5}}) : std::nullopt;
        QCoro::Task<Json> sent = method == "POST"    ? client.post(path, body)
                                 : method == "PUT"   ? client.put(path, body)
                                 : method == "PATCH" ? client.patch(path, *body)
                                                     : client.del(path);
        auto call = probe(std::move(sent));
        QTRY_VERIFY_WITH_TIMEOUT(call->done, 10000);

        QCOMPARE(server.requests(), 1);
        const std::optional<ApiException> failure = call->errorAs<ApiException>();
        QVERIFY(failure);
        QCOMPARE(failure->statusCode(), std::nullopt);
        QVERIFY(!failure->refused());
        QCOMPARE(failure->message(), QStringLiteral("连不上服务器：%1").arg(server.baseUrl()));
        // Nothing goes out after the failure either.
        QCoreApplication::processEvents();
        QCOMPARE(server.requests(), 1);
    }
};

QTEST_GUILESS_MAIN(ApiSentOnce)
#include "test_api_sent_once.moc"
