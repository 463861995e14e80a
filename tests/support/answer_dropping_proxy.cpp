/*
 * Relays bytes between each client socket and its own loopback connection to the server, parsing
 * the client side just far enough to see where requests end. Socket signals drive it: accept wires
 * up a pair, fromClient scans and forwards, fromServer passes bytes back or cuts the pair off, and
 * close takes it down. They share _links, keyed by the client socket; fromClient, fromServer and
 * close return at once when the entry is gone.
 */
#include "support/answer_dropping_proxy.h"

#include <QTcpSocket>

namespace vl::test {

namespace {

qsizetype contentLength(const QByteArray& head) {
    for (const QByteArray& line : head.split('\n')) {
        // The 15 is the length of "content-length:", and trimming takes off the "\r" left by
        // splitting on "\n". A value that does not parse counts as 0.
        if (line.toLower().startsWith("content-length:")) return line.mid(15).trimmed().toLongLong();
    }
    return 0;
}

// The path of a request line, "POST /vl/api/x?y=1 HTTP/1.1" -> "/vl/api/x".
QString pathOf(const QByteArray& head) {
    const QList<QByteArray> words = head.left(head.indexOf("\r\n")).split(' ');
    if (words.size() < 2) return {};
    const QByteArray target = words[1];
    return QString::fromLatin1(target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?')));
}

}  // namespace

AnswerDroppingProxy::AnswerDroppingProxy(quint16 serverPort) : _serverPort(serverPort) {
    // With no port given the system picks a free one, which baseUrl reads back.
    _listener.listen(QHostAddress::LocalHost);
    connect(&_listener, &QTcpServer::newConnection, this, &AnswerDroppingProxy::accept);
}

// The sockets go with the listener; none may call back into what is already gone.
AnswerDroppingProxy::~AnswerDroppingProxy() {
    // Members are destroyed in reverse order, so _links is gone before _listener deletes the
    // client sockets.
    for (auto link = _links.begin(); link != _links.end(); ++link) {
        link.key()->disconnect(this);
        link->upstream->disconnect(this);
    }
}

QString AnswerDroppingProxy::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1/vl").arg(_listener.serverPort());
}

void AnswerDroppingProxy::accept() {
    while (QTcpSocket* client = _listener.nextPendingConnection()) {
        // As a child of the client socket, upstream is deleted along with it.
        auto* upstream = new QTcpSocket(client);
        Link link;
        link.upstream = upstream;
        _links.insert(client, link);
        connect(client, &QTcpSocket::readyRead, this, [this, client] { fromClient(client); });
        connect(client, &QTcpSocket::disconnected, this, [this, client] { close(client); });
        connect(upstream, &QTcpSocket::connected, this,
                [this, client, upstream] { upstream->write(std::exchange(_links[client].unsent, {})); });
        connect(upstream, &QTcpSocket::readyRead, this, [this, client] { fromServer(client); });
        connect(upstream, &QTcpSocket::disconnected, this, [this, client] { close(client); });
        upstream->connectToHost(QHostAddress::LocalHost, _serverPort);
    }
}

void AnswerDroppingProxy::fromClient(QTcpSocket* client) {
    const auto found = _links.find(client);
    if (found == _links.end()) return;
    Link& link = *found;
    const QByteArray bytes = client->readAll();
    link.unread += bytes;
    watchRequests(link);
    if (link.upstream->state() == QAbstractSocket::ConnectedState) {
        link.upstream->write(bytes);
    } else {
        link.unsent += bytes;
    }
}

void AnswerDroppingProxy::watchRequests(Link& link) {
    for (;;) {
        const qsizetype headEnd = link.unread.indexOf("\r\n\r\n");
        if (headEnd < 0) return;
        const QByteArray head = link.unread.left(headEnd);
        // A 60-byte head announcing 5 body bytes makes 60 + 4 + 5 = 69, so with 68 bytes buffered
        // the loop waits for more.
        const qsizetype whole = headEnd + 4 + contentLength(head);
        if (link.unread.size() < whole) return;
        link.unread.remove(0, whole);
        // An empty target means nothing is armed; clearing it on a match makes each arming lose
        // one answer.
        if (!_target.isEmpty() && pathOf(head) == QStringLiteral("/vl") + _target) {
            _target.clear();
            link.dropNext = true;
        }
    }
}

void AnswerDroppingProxy::fromServer(QTcpSocket* client) {
    const auto found = _links.find(client);
    if (found == _links.end()) return;
    const QByteArray answer = found->upstream->readAll();
    if (!found->dropNext) {
        client->write(answer);
        return;
    }
    ++_dropped;
    close(client);
}

void AnswerDroppingProxy::close(QTcpSocket* client) {
    const auto found = _links.find(client);
    if (found == _links.end()) return;
    QTcpSocket* upstream = found->upstream;
    const bool lost = found->dropNext;
    // The entry goes before abort, which can emit disconnected at once and re-enter close;
    // upstream and lost are copied out first because erasing invalidates found.
    _links.erase(found);
    upstream->disconnect(this);
    client->disconnect(this);
    upstream->abort();
    // A lost answer ends the client's connection at once; otherwise what it was sent goes first.
    if (lost) {
        client->abort();
    } else {
        client->disconnectFromHost();
    }
    // Deletion is deferred because close can run inside one of this socket's own signals.
    client->deleteLater();
}

}  // namespace vl::test
