// The self-update client against a release host on loopback over TLS, with the host's test
// certificate pinned as the only trusted one: the index, the signed descriptor and the artifact
// come over https on the real transport; the artifact may come from a mirror on another https
// origin, but a redirect from https to http is refused.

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
    QHttpServer _mirror;  // another https origin that serves the artifact
    quint16 _mirrorPort = 0;
    QHttpServer _plain;  // serves the artifact over http
    quint16 _plainPort = 0;
    rs::KeyPair _key = *rs::keyPairFromSeed(std::string(32, 't'));
    QByteArray _artifact = fixture("../../../tools/stub-server/fixtures/release/vorlane-0.3.25.zip");
    QSslConfiguration _previous = QSslConfiguration::defaultConfiguration();
    QTemporaryDir _dir;

    QString base() const { return QStringLiteral("https://127.0.0.1:%1").arg(_port); }

    static QHttpServerResponse redirectTo(const QString& url) {
        QHttpServerResponse response(QHttpServerResponder::StatusCode::Found);
        response.setHeader("Location", url.toUtf8());
        return response;
    }
    // The end of a check or download, however long the machine takes; the bound only turns a
    // hang into a failure.
    template <class F>
    static bool waitFor(F done) {
        return QTest::qWaitFor(done, 120'000);
    }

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
                                    .maxManifestBytes = 1 << 20,
                                    .fetchLimits = {}};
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
        _server.route("/to-http/release.json",
                      [this] { return redirectTo(QStringLiteral("http://127.0.0.1:%1/release.json").arg(_port)); });
        _server.route("/vorlane.zip", [this] { return QHttpServerResponse("application/zip", _artifact); });
        // Releases whose artifact address redirects: to a mirror on another https origin, or to http.
        _server.route("/mirrored-archive.json", [this] { return QHttpServerResponse("application/json", index("/mirrored/release.json")); });
        _server.route("/mirrored/release.json", [this] { return QHttpServerResponse("application/json", descriptor("/mirrored/vorlane.zip")); });
        _server.route("/mirrored/vorlane.zip",
                      [this] { return redirectTo(QStringLiteral("https://127.0.0.1:%1/vorlane.zip").arg(_mirrorPort)); });
        _server.route("/http-artifact-archive.json", [this] { return QHttpServerResponse("application/json", index("/http-artifact/release.json")); });
        _server.route("/http-artifact/release.json",
                      [this] { return QHttpServerResponse("application/json", descriptor("/http-artifact/vorlane.zip")); });
        _server.route("/http-artifact/vorlane.zip",
                      [this] { return redirectTo(QStringLiteral("http://127.0.0.1:%1/vorlane.zip").arg(_plainPort)); });
        _port = _server.listen(QHostAddress::LocalHost, 0);
        QVERIFY(_port != 0);
        _mirror.sslSetup(certificate, key);
        _mirror.route("/vorlane.zip", [this] { return QHttpServerResponse("application/zip", _artifact); });
        _mirrorPort = _mirror.listen(QHostAddress::LocalHost, 0);
        QVERIFY(_mirrorPort != 0);
        _plain.route("/vorlane.zip", [this] { return QHttpServerResponse("application/zip", _artifact); });
        _plainPort = _plain.listen(QHostAddress::LocalHost, 0);
        QVERIFY(_plainPort != 0);
        // Only the host's test certificate is trusted in this process.
        QSslConfiguration pinned = QSslConfiguration::defaultConfiguration();
        pinned.setCaCertificates({certificate});
        QSslConfiguration::setDefaultConfiguration(pinned);
    }

    void cleanupTestCase() { QSslConfiguration::setDefaultConfiguration(_previous); }

    void checksDownloadsAndStagesOverTls_data() {
        QTest::addColumn<QString>("indexPath");
        QTest::newRow("artifact on the release host") << "/app-archive.json";
        QTest::newRow("artifact on a mirror on another https origin") << "/mirrored-archive.json";
    }
    void checksDownloadsAndStagesOverTls() {
        QFETCH(QString, indexPath);
        auto* installer = new RecordingInstaller;
        std::unique_ptr<DesktopUpdater> updater = client(indexPath, installer);
        auto check = test::probe(updater->checkForUpdates());
        QVERIFY(waitFor([&] { return check->done; }));
        QVERIFY2(*check->value == UpdateCheckResult::available, qPrintable(updater->state().error));
        updater->startDownload();
        QVERIFY(waitFor([&] {
            const UpdaterPhase phase = updater->state().phase;
            return phase == UpdaterPhase::readyToInstall || phase == UpdaterPhase::failed;
        }));
        QVERIFY2(updater->state().phase == UpdaterPhase::readyToInstall, qPrintable(updater->state().error));
        updater->startInstall();
        QCOMPARE(installer->requests.size(), 1);
        QVERIFY(QFileInfo::exists(QDir(installer->requests[0].stagedPath).filePath(QStringLiteral("vorlane.exe"))));
    }

    void redirectToHttpIsRefused() {
        std::unique_ptr<DesktopUpdater> updater = client(QStringLiteral("/redirecting-archive.json"), new RecordingInstaller);
        auto check = test::probe(updater->checkForUpdates());
        QVERIFY(waitFor([&] { return check->done; }));
        QCOMPARE(*check->value, UpdateCheckResult::failed);
        QCOMPARE(updater->selected().has_value(), false);
    }

    // The artifact's digest is pinned, yet its address never leads from https to http.
    void artifactRedirectToHttpIsRefused() {
        std::unique_ptr<DesktopUpdater> updater = client(QStringLiteral("/http-artifact-archive.json"), new RecordingInstaller);
        auto check = test::probe(updater->checkForUpdates());
        QVERIFY(waitFor([&] { return check->done; }));
        QCOMPARE(*check->value, UpdateCheckResult::available);
        updater->startDownload();
        QVERIFY(waitFor([&] {
            const UpdaterPhase phase = updater->state().phase;
            return phase == UpdaterPhase::readyToInstall || phase == UpdaterPhase::failed;
        }));
        QCOMPARE(updater->state().phase, UpdaterPhase::failed);
        QCOMPARE(QDir(_dir.filePath(QStringLiteral("updates"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{});
    }
};

QTEST_GUILESS_MAIN(TestUpdateTls)
#include "test_update_tls.moc"
