// vorlane-stub-server: a stand-in for the API server, for tests and for trying the app locally.
// Listens on 127.0.0.1 only. With --port 0 it picks a free port; either way its first line on
// stdout is "listening on PORT". Each training game deals its own stretch of bars from a seed
// (--seed N repeats a run's games; without it every run deals new ones); --games fixed makes
// every game play the one classic path, as tests that assert prices need. Its release manifest
// offers no newer version unless --offer-update asks for one. --zero-figures above|below serves every
// figure a hair off zero, for looking at how the app shows figures that print as zero.

#include "release_offer.h"
#include "stub_server.h"
#include "stub_sessions.h"
#include "zero_figures.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <QRandomGenerator>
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
    const QCommandLineOption gamesOption(QStringLiteral("games"), QStringLiteral("How training games get their bars: drawn or fixed."),
                                         QStringLiteral("KIND"), QStringLiteral("drawn"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Seed of the drawn games (default: a new one)."),
                                        QStringLiteral("N"));
    parser.addOption(portOption);
    parser.addOption(fixturesOption);
    parser.addOption(gamesOption);
    const QCommandLineOption offerUpdateOption(QStringLiteral("offer-update"),
                                               QStringLiteral("Offer a release newer than the app's, to try the update dialog."));
    const QCommandLineOption zeroOption(QStringLiteral("zero-figures"),
                                        QStringLiteral("Serve every figure a hair above or below zero: above, below or off."),
                                        QStringLiteral("SIDE"), QStringLiteral("off"));
    parser.addOption(seedOption);
    parser.addOption(offerUpdateOption);
    parser.addOption(zeroOption);
    parser.process(app);
    vl::stub::setStartReleaseOffer(parser.isSet(offerUpdateOption));
    const std::optional<vl::stub::ZeroSide> zeroSide = vl::stub::zeroSideNamed(parser.value(zeroOption));
    if (!zeroSide) {
        std::fprintf(stderr, "vorlane-stub-server: --zero-figures is above, below or off\n");
        return 2;
    }
    vl::stub::setStartZeroFigures(*zeroSide);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        std::fprintf(stderr, "vorlane-stub-server: bad --port\n");
        return 2;
    }

    const QString games = parser.value(gamesOption);
    bool seedOk = true;
    const quint64 seed = parser.isSet(seedOption) ? parser.value(seedOption).toULongLong(&seedOk) : QRandomGenerator::system()->generate64();
    if ((games != u"drawn" && games != u"fixed") || !seedOk) {
        std::fprintf(stderr, "vorlane-stub-server: --games is drawn or fixed, --seed a whole number\n");
        return 2;
    }
    vl::stub::sessionSimulator().setStartDealing(vl::stub::Dealing{games == u"drawn", seed});
    // So that a run's games can be dealt again with --seed.
    if (games == u"drawn") std::fprintf(stderr, "vorlane-stub-server: training games drawn from --seed %llu\n", static_cast<unsigned long long>(seed));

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
