// vorlane-stub-server: a stand-in for the API server, for tests and for trying the app locally.
// Listens on 127.0.0.1 only. With --port 0 it picks a free port; either way its first line on
// stdout is "listening on PORT".

#include "stub_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vorlane-stub-server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stub API server on loopback"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on (0 = any free one)."),
                                        QStringLiteral("N"), QStringLiteral("8787"));
    const QCommandLineOption fixturesOption(QStringLiteral("fixtures"), QStringLiteral("Folder of JSON fixtures."),
                                            QStringLiteral("DIR"), QStringLiteral(VL_STUB_FIXTURES_DIR));
    parser.addOption(portOption);
    parser.addOption(fixturesOption);
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        std::fprintf(stderr, "vorlane-stub-server: bad --port\n");
        return 2;
    }

    vl::stub::StubServer server(parser.value(fixturesOption));
    const quint16 bound = server.listen(QHostAddress::LocalHost, static_cast<quint16>(port));
    if (bound == 0) {
        std::fprintf(stderr, "vorlane-stub-server: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    std::printf("listening on %u\n", unsigned(bound));
    std::fflush(stdout);
    return app.exec();
}
