#pragma once
// A loopback HTTP server whose every answer has a body that never ends, for tests of how much of
// an answer a call reads. Each connection is served from a thread of its own, so the server writes
// as fast as the client takes it, and counts what it handed to the connection.

#include <QMetaType>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <atomic>
#include <list>
#include <thread>

namespace vl::test {

// How an endless answer says where its body ends: it never does.
enum class Framing {
    chunked,         // chunks that never end
    closeDelimited,  // no length: the body runs until the connection closes
    lyingLength,     // announces a small length, then sends chunks that never end
    badLength,       // a length that does not read as one, then a body until the close
};

// Stops serving a connection when the client hangs up, or at kCap, far past any limit, should the
// client never stop.
class EndlessServer : public QTcpServer {
public:
    static constexpr qint64 kCap = 512 * 1024 * 1024;

    explicit EndlessServer(Framing framing = Framing::chunked) : _framing(framing) { listen(QHostAddress::LocalHost); }
    ~EndlessServer() override {
        for (std::thread& thread : _threads) thread.join();
    }

    QUrl url(const QString& path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path));
    }
    int ended() const { return _ended; }
    // What each ended connection handed to its socket, in bytes.
    QList<qint64> written() const {
        QList<qint64> all;
        for (const std::atomic<qint64>& bytes : _written) all.append(bytes);
        return all;
    }

protected:
    void incomingConnection(qintptr descriptor) override {
        std::atomic<qint64>& written = _written.emplace_back(0);
        _threads.emplace_back([this, descriptor, &written] {
            written = serve(descriptor, _framing);
            ++_ended;
        });
    }

private:
    static QByteArray headOf(Framing framing) {
        const QByteArray ok("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n");
        switch (framing) {
            case Framing::chunked: return ok + "Transfer-Encoding: chunked\r\n\r\n";
            case Framing::closeDelimited: return ok + "Connection: close\r\n\r\n";
            case Framing::lyingLength: return ok + "Content-Length: 1000\r\nTransfer-Encoding: chunked\r\n\r\n";
            case Framing::badLength: return ok + "Content-Length: 12abc\r\nConnection: close\r\n\r\n";
        }
        return {};
    }
    static qint64 serve(qintptr descriptor, Framing framing) {
        QTcpSocket socket;
        socket.setSocketDescriptor(descriptor);
        socket.setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 64 * 1024);
        QByteArray head;
        while (!head.contains("\r\n\r\n") && socket.waitForReadyRead(-1)) head += socket.readAll();
        qint64 queued = socket.write(headOf(framing));
        const bool chunks = framing == Framing::chunked || framing == Framing::lyingLength;
        const QByteArray spaces(64 * 1024, ' ');
        const QByteArray piece = chunks ? QByteArray::number(spaces.size(), 16) + "\r\n" + spaces + "\r\n" : spaces;
        while (queued - socket.bytesToWrite() < kCap) {
            if (socket.bytesToWrite() < piece.size()) queued += socket.write(piece);
            if (!socket.waitForBytesWritten(-1)) break;
        }
        return queued - socket.bytesToWrite();
    }

    Framing _framing;
    std::list<std::thread> _threads;
    std::list<std::atomic<qint64>> _written;
    std::atomic<int> _ended = 0;
};

}  // namespace vl::test

Q_DECLARE_METATYPE(vl::test::Framing)
