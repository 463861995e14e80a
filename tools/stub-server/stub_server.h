#pragma once
// The stub API server: answers from the registered routes on loopback, with a control surface
// under "/__stub/" that tests use to script failures, delays and held answers and to read what was
// received.

#include "stub_routes.h"

#include <QAbstractHttpServer>
#include <QList>
#include <QPointer>
#include <QTcpSocket>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

class QHttpServerResponder;

namespace vl::stub {

class StubServer : public QAbstractHttpServer {
    Q_OBJECT

public:
    explicit StubServer(QString fixturesDir, QObject* parent = nullptr);

    Routes& routes() { return _routes; }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    // A scripted answer for the next `times` requests of `path` (and `method`, when set).
    struct Failure {
        QString path;
        QByteArray method;
        int times = 1;
        Reply reply;
    };
    // A delay for the next `times` answers (of `path`, when set); a held answer waits for a release
    // instead of a time, so a test can act while the request is surely unanswered.
    struct Delay {
        QString path;
        int ms = 0;
        int times = 1;
        bool held = false;
    };
    // The next `times` requests of `path` (and `method`, when set) are carried out and their answer
    // is lost: the connection closes before a byte of it, or a gateway answers 504 in its place.
    struct Loss {
        QString path;
        QByteArray method;
        int times = 1;
        bool closes = true;  // else 504
    };
    struct HeldAnswer {
        std::shared_ptr<QHttpServerResponder> responder;
        QPointer<QTcpSocket> socket;
        Reply reply;
    };

    Reply control(const Request& request);
    Reply scriptFailure(const Json& body);
    Reply scriptDelay(const Json& body);
    Reply scriptLoss(const Json& body);
    std::optional<Loss> takeLoss(const Request& request);
    Reply readLog() const;
    void resetAll();

    std::optional<Reply> takeFailure(const Request& request);
    std::optional<Delay> takeDelay(const Request& request);
    void respond(const QHttpServerRequest& request, QTcpSocket* socket, const Reply& reply,
                 const std::optional<Delay>& delay = std::nullopt);
    void releaseHeld();

    Routes _routes;
    std::deque<Failure> _failures;
    std::deque<Delay> _delays;
    std::deque<Loss> _losses;
    std::vector<HeldAnswer> _held;
    Json _log = Json::array();
};

// "/vl/api/x/" and "/api/x" both read "/api/x".
QString normalizedPath(const QString& path);

}  // namespace vl::stub
