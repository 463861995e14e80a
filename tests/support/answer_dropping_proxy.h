#pragma once
// A loopback relay in front of a server that can let a request through and then lose its answer:
// the server carries the request out, and the client sees its connection close before a byte of
// the answer, as when a proxy or the line fails at the worst moment. Everything else passes as it is.
//
//   vl::test::AnswerDroppingProxy proxy(stub.port());
//   proxy.dropAnswerOf(QStringLiteral("/api/train/sessions/") + id + "/order");
//   ... point the client at proxy.baseUrl() ...
//   QCOMPARE(proxy.dropped(), 1);

#include <QHash>
#include <QObject>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

namespace vl::test {

class AnswerDroppingProxy : public QObject {
public:
    explicit AnswerDroppingProxy(quint16 serverPort);
    ~AnswerDroppingProxy() override;

    // The API base through the relay, "http://127.0.0.1:PORT/vl".
    QString baseUrl() const;
    // The next request to `path` (under "/vl", without the query) reaches the server; once the
    // server starts to answer it, both connections close.
    void dropAnswerOf(const QString& path) { _target = path; }
    // Answers lost so far.
    int dropped() const { return _dropped; }

private:
    struct Link {
        QTcpSocket* upstream = nullptr;
        QByteArray unsent;      // what the client wrote before the server's connection was up
        QByteArray unread;      // the start of a request not yet seen whole
        bool dropNext = false;  // the server's next bytes answer the request to lose
    };

    void accept();
    void fromClient(QTcpSocket* client);
    void fromServer(QTcpSocket* client);
    // Marks the link when a whole request to the target has gone through.
    void watchRequests(Link& link);
    void close(QTcpSocket* client);

    QTcpServer _listener;
    quint16 _serverPort;
    QHash<QTcpSocket*, Link> _links;
    QString _target;
    int _dropped = 0;
};

}  // namespace vl::test
