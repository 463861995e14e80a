// The self-update client against a release host on loopback over TLS, with the host's test
// certificate pinned as the only trusted one: the index, the signed descriptor and the artifact
// come over https on the real transport, and a redirect from https to http is refused.

#include "core/network/plain_fetcher.h"
#include "core/network/qt_http_transport.h"
#include "features/update/data/release_signing.h"
#include "features/update/state/desktop_updater.h"
#include "support/task_probe.h"

#include <QCryptographicHash>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTemporaryDir>
#include <QtTest>

using namespace vl;
namespace rs = vl::release_signing;

namespace {

QByteArray fixture(const char* name) {
    QFile file(QStringLiteral(VL_TEST_FIXTURES_DIR "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class RecordingInstaller final : public UpdateInstaller {
public:
    QString installFolder() const override { return QStringLiteral("/opt/vorlane"); }
    void install(const InstallRequest& request) override { requests.append(request); }
    QList<InstallRequest> requests;
};

}  // namespace

class TestUpdateTls : public QObject {
    Q_OBJECT

    QHttpServer _server;
    quint16 _port = 0;
    rs::KeyPair _key = *rs::keyPairFromSeed(std::string(32, 't'));
    QByteArray _artifact = fixture("../../../tools/stub-server/fixtures/release/vorlane-0.3.25.zip");
    QSslConfiguration _previous = QSslConfiguration::defaultConfiguration();
    QTemporaryDir _dir;

    QString base() const { return QStringLiteral("https://127.0.0.1:%1").arg(_port); }

    QByteArray descriptor(const QString& releasePath) const {
        Json d = {{"schemaVersion", 3}, {"packageId", "cn.vorlane.desktop"}, {"version", "0.3.25"}, {"buildNumber", 31},
                  {"platform", "windows"}, {"channel", "stable"}, {"install", {{"strategy", "zipReplace"}}}};
        d["artifact"] = {{"kind", "zip"}, {"url", toStd(base() + releasePath)},
                         {"sha256", QCryptographicHash::hash(_artifact, QCryptographicHash::Sha256).toHex().toStdString()},
                         {"length", _artifact.size()}};
        rs::signDescriptor(d, _key);
        return dumpJson(d);
    }

    QByteArray index(const QString& descriptorPath) const {
        return dumpJson(Json{{"schemaVersion", 3},
                             {"items", Json::array({{{"release", toStd(base() + descriptorPath)}, {"version", "0.3.25"},
                                                     {"buildNumber", 31}, {"platform", "windows"}}})}});
    }

    std::unique_ptr<DesktopUpdater> client(const QString& indexPath, RecordingInstaller* installer) {
        DesktopUpdaterConfig config{.indexUrl = QUrl(base() + indexPath),
                                    .publicKey = _key.publicKey,
                                    .installed = {QStringLiteral("0.3.24"), 30, QStringLiteral("windows")},
                                    .updatesRoot = _dir.filePath(QStringLiteral("updates")),
                                    .allowLoopbackHttp = false,
                                    .unpackLimits = {},
                                    .maxManifestBytes = 1 << 20};
        return std::make_unique<DesktopUpdater>(config, std::make_shared<PlainFetcher>(std::make_shared<QtHttpTransport>()),
                                                std::unique_ptr<UpdateInstaller>(installer));
    }

private slots:
    void initTestCase() {
        const QSslCertificate certificate(fixture("TEST-ONLY-release-host-cert.pem"));
        const QSslKey key(fixture("TEST-ONLY-release-host-key.pem"), QSsl::Ec);
        QVERIFY(!certificate.isNull() && !key.isNull());
        QVERIFY(!_artifact.isEmpty());
        _server.sslSetup(certificate, key);
        _server.route("/app-archive.json", [this] { return QHttpServerResponse("application/json", index("/release.json")); });
        _server.route("/redirecting-archive.json",
                      [this] { return QHttpServerResponse("application/json", index("/to-http/release.json")); });
        _server.route("/release.json", [this] { return QHttpServerResponse("application/json", descriptor("/vorlane.zip")); });
        _server.route("/to-http/release.json", [this] {
            QHttpServerResponse response(QHttpServerResponder::StatusCode::Found);
            response.setHeader("Location", QStringLiteral("http://127.0.0.1:%1/release.json").arg(_port).toUtf8());
            return response;
        });
        _server.route("/vorlane.zip", [this] { return QHttpServerResponse("application/zip", _artifact); });
        _port = _server.listen(QHostAddress::LocalHost, 0);
        QVERIFY(_port != 0);
        // Only the host's test certificate is trusted in this process.
        QSslConfiguration pinned = QSslConfiguration::defaultConfiguration();
        pinned.setCaCertificates({certificate});
        QSslConfiguration::setDefaultConfiguration(pinned);
    }

    void cleanupTestCase() { QSslConfiguration::setDefaultConfiguration(_previous); }

    void checksDownloadsAndStagesOverTls() {
        auto* installer = new RecordingInstaller;
        std::unique_ptr<DesktopUpdater> updater = client(QStringLiteral("/app-archive.json"), installer);
        auto check = test::probe(updater->checkForUpdates());
        QTRY_VERIFY_WITH_TIMEOUT(check->done, 10000);
        QVERIFY2(*check->value == UpdateCheckResult::available, qPrintable(updater->state().error));
        updater->startDownload();
        QTRY_COMPARE_WITH_TIMEOUT(updater->state().phase, UpdaterPhase::readyToInstall, 10000);
        updater->startInstall();
        QCOMPARE(installer->requests.size(), 1);
        QVERIFY(QFileInfo::exists(QDir(installer->requests[0].stagedPath).filePath(QStringLiteral("vorlane.exe"))));
    }

    void redirectToHttpIsRefused() {
        std::unique_ptr<DesktopUpdater> updater = client(QStringLiteral("/redirecting-archive.json"), new RecordingInstaller);
        auto check = test::probe(updater->checkForUpdates());
        QTRY_VERIFY_WITH_TIMEOUT(check->done, 10000);
        QCOMPARE(*check->value, UpdateCheckResult::failed);
        QCOMPARE(updater->selected().has_value(), false);
    }
};

QTEST_GUILESS_MAIN(TestUpdateTls)
#include "test_update_tls.moc"
