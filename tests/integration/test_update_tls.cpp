// The self-update client against a release host on loopback over TLS, with the host's test
// certificate pinned as the only trusted one: the index, the signed descriptor and the artifact
// come over https on the real transport; the artifact may come from a mirror on another https
// origin, but a redirect from https to http is refused. The host also serves the releases that
// tests shape one by one under /case: a rollout, a length larger than the free space, a redirect
// loop, an archive entry that is neither a file nor a folder.

#include "core/network/plain_fetcher.h"
#include "core/network/qt_http_transport.h"
#include "features/update/data/release_signing.h"
#include "features/update/state/desktop_updater.h"
#include "support/task_probe.h"
#include "support/zip_bytes.h"

#include <QCryptographicHash>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QMutex>
#include <QSet>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <sys/stat.h>

using namespace vl;
namespace rs = vl::release_signing;

namespace {

// Returns an empty array when the file can't be opened, so a missing fixture shows up later:
// initTestCase() checks the certificate, the key and the artifact before it sets up a route. The
// name is appended to the fixtures folder as it stands and may climb out of it with "..", as the
// artifact's path does.
QByteArray fixture(const char* name) {
    QFile file(QStringLiteral(VL_TEST_FIXTURES_DIR "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs nothing: it keeps the requests, so a test can look into the staged folder that
// startInstall() handed over. client() wraps the raw pointer in a unique_ptr for the updater, so a
// test must not delete it and may read it only while the updater lives.
class RecordingInstaller final : public UpdateInstaller {
public:
    QString installFolder() const override { return QStringLiteral("/opt/vorlane"); }
    void install(const InstallRequest& request) override { requests.append(request); }
    QList<InstallRequest> requests;
};

// The threads that wrote or read the downloaded artifact.
struct FileThreads {
    // Blocks may be written and read on threads other than the test's, so record() inserts under
    // this lock. The test looks at the set only once the download has reached its end.
    QMutex mutex;
    // The pointers serve as identities to compare with the application's thread; they are not
    // followed, since a worker thread may be gone by the time the test looks.
    QSet<QThread*> threads;

    void record() {
        const QMutexLocker lock(&mutex);
        threads.insert(QThread::currentThread());
    }
};

// Hooks the two virtuals through which QIODevice reaches the file. A small read that QIODevice
// answers from its buffer does not come here, but the read that filled the buffer did, so the
// thread that touched the disk is still noted.
class ThreadRecordingFile final : public QFile {
public:
    // The record is shared because the updater decides how long the file lives, while the test
    // reads the threads after the download.
    ThreadRecordingFile(const QString& path, std::shared_ptr<FileThreads> threads)
        : QFile(path), _threads(std::move(threads)) {}

protected:
    qint64 writeData(const char* data, qint64 size) override {
        _threads->record();
        return QFile::writeData(data, size);
    }
    qint64 readData(char* data, qint64 size) override {
        _threads->record();
        return QFile::readData(data, size);
    }

private:
    std::shared_ptr<FileThreads> _threads;
};

// What the routes under /case serve; each test shapes it, init() puts it back.
struct CaseRelease {
    // Applied as a JSON merge patch: an empty object changes nothing, a new member is added beside
    // the four that index() writes, and a null would remove one.
    Json item = Json::object();  // merged into the index's item
    // The descriptor route computes digest and length from these bytes on each request, so a test
    // that swaps the archive still gets a matching descriptor, and a failure then comes from the
    // archive's content.
    QByteArray artifact;
    std::optional<qint64> declaredLength;  // the descriptor's artifact.length, when not the artifact's own
    // The two paths change only where the index and the descriptor point. The routes stay
    // registered, so a test can send one step into a redirect loop and leave the other as it was.
    QString descriptorPath = QStringLiteral("/case/release.json");
    QString artifactPath = QStringLiteral("/case/vorlane.zip");
};

}  // namespace

// QFETCH and addColumn need these types known to the meta-type system. The macro specialises a Qt
// template, so it must stand at global scope, outside the unnamed namespace and before the class
// that uses it.
Q_DECLARE_METATYPE(UpdateCheckResult)
Q_DECLARE_METATYPE(UpdaterPhase)

class TestUpdateTls : public QObject {
    Q_OBJECT

    QHttpServer _server;
    // Chosen by the system in initTestCase(). Until then it is 0 and base() gives an address that
    // leads nowhere, so addresses are built when they are needed and not stored.
    quint16 _port = 0;
    QHttpServer _mirror;  // another https origin that serves the artifact
    quint16 _mirrorPort = 0;
    // It serves the very artifact that the descriptor's digest names. A client that followed the
    // redirect would therefore succeed, which leaves the refusal as the reason for the failed
    // download.
    QHttpServer _plain;  // serves the artifact over http
    quint16 _plainPort = 0;
    // The constant seed gives the same pair in each run. descriptor() signs with it and client()
    // hands its public half to the updater, so both must go on using this one member.
    rs::KeyPair _key = *rs::keyPairFromSeed(std::string(32, 't'));
    // The archive has to agree with the rest of the test: index() and descriptor() state version
    // 0.3.25, and tests look for vorlane.exe and resources/readme.txt by name.
    QByteArray _artifact = fixture("../../../tools/stub-server/fixtures/release/vorlane-0.3.25.zip");
    // Taken while the test object is constructed, which is before initTestCase() replaces the
    // process-wide default; cleanupTestCase() puts this copy back.
    QSslConfiguration _previous = QSslConfiguration::defaultConfiguration();
    QTemporaryDir _dir;
    CaseRelease _case;
    QHash<QString, int> _hits;  // requests per path, on either https origin

    QString base() const { return QStringLiteral("https://127.0.0.1:%1").arg(_port); }
    QString mirrorBase() const { return QStringLiteral("https://127.0.0.1:%1").arg(_mirrorPort); }
    QString updatesRoot() const { return _dir.filePath(QStringLiteral("updates")); }
    // Counts the folders under the updates root, and 0 also when that root does not exist yet. The
    // tests share one root, so a check for 0 also needs the tests before it to have left no folder
    // there.
    int stagedFolders() const { return QDir(updatesRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(); }

    // Only handlers that call this are counted: those for the descriptor and artifact under /case
    // and those of the loops. The handlers run in the event loop of the thread the servers live
    // in, the test's own, so the hash needs no lock.
    int hit(const QHttpServerRequest& request) { return ++_hits[request.url().path()]; }

    static QHttpServerResponse redirectTo(const QString& url) {
        QHttpServerResponse response(QHttpServerResponder::StatusCode::Found);
        response.setHeader("Location", url.toUtf8());
        return response;
    }
    // The end of a check or download, however long the machine takes; the bound only turns a
    // hang into a failure.
    template <class F>
    static bool waitFor(F done) {
        // qWaitFor runs the event loop between its looks at the condition. The servers answer from
        // this same thread, so a wait that only slept would keep the reply from ever being sent.
        // The bound of 120,000 ms is two minutes; after it the result is false.
        return QTest::qWaitFor(done, 120'000);
    }

    // Without a length the descriptor tells the artifact's real size. With one it claims that size
    // while the digest stays that of the real bytes: a few-byte artifact can be declared as 350
    // MB, which is how the free space test asks for room without serving such a file.
    QByteArray descriptor(const QString& releasePath, const QByteArray& artifact, std::optional<qint64> length = {}) const {
        Json d = {{"schemaVersion", 3}, {"packageId", "cn.vorlane.desktop"}, {"version", "0.3.25"}, {"buildNumber", 31},
                  {"platform", "windows"}, {"channel", "stable"}, {"install", {{"strategy", "zipReplace"}}}};
        d["artifact"] = {{"kind", "zip"}, {"url", toStd(base() + releasePath)},
                         {"sha256", QCryptographicHash::hash(artifact, QCryptographicHash::Sha256).toHex().toStdString()},
                         {"length", length.value_or(artifact.size())}};
        // Signing comes after the last field is set, since the signature has to cover the
        // artifact's address, digest and length. A field changed below this line would no longer
        // match it.
        rs::signDescriptor(d, _key);
        return dumpJson(d);
    }
    QByteArray descriptor(const QString& releasePath) const { return descriptor(releasePath, _artifact); }

    // Lists one release, build 31, which is one above the build 30 that client() gives as
    // installed. Version, build number and platform must stay equal to those in descriptor(),
    // which describes the same release.
    QByteArray index(const QString& descriptorPath, const Json& itemPatch = Json::object()) const {
        Json item = {{"release", toStd(base() + descriptorPath)}, {"version", "0.3.25"}, {"buildNumber", 31}, {"platform", "windows"}};
        // Example: a patch with rollout set to percentage 99 and salt "s" leaves release, version,
        // buildNumber and platform as they are and adds rollout as a fifth member.
        item.merge_patch(itemPatch);
        return dumpJson(Json{{"schemaVersion", 3}, {"items", Json::array({item})}});
    }

    // Each call makes its own updater, fetcher and transport, so no state of one client reaches
    // the next. All the addresses here are loopback ones, so an exception for http on loopback
    // would defeat the two tests that expect http to be refused; hence it is switched off.
    std::unique_ptr<DesktopUpdater> client(const QString& indexPath, RecordingInstaller* installer,
                                           const std::function<void(DesktopUpdaterConfig&)>& adjust = {}) {
        DesktopUpdaterConfig config{.indexUrl = QUrl(base() + indexPath),
                                    .publicKey = _key.publicKey,
                                    .installed = {QStringLiteral("0.3.24"), 30, QStringLiteral("windows")},
                                    .updatesRoot = updatesRoot(),
                                    .allowLoopbackHttp = false,
                                    .unpackLimits = {},
                                    .maxManifestBytes = 1 << 20,
                                    .fetchLimits = {},
                                    .openDownload = plainDownloadFile};
        // Runs after the defaults are set and before the updater gets the configuration, so a test
        // can replace a single field, such as the free space question or the download file, and
        // keep the rest.
        if (adjust) adjust(config);
        return std::make_unique<DesktopUpdater>(config, std::make_shared<PlainFetcher>(std::make_shared<QtHttpTransport>()),
                                                std::unique_ptr<UpdateInstaller>(installer));
    }

    // A check that does not end in time comes back as failed, so a hang also breaks a comparison
    // with available or upToDate. The value is read only after done is set.
    static UpdateCheckResult check(DesktopUpdater& updater) {
        auto probe = test::probe(updater.checkForUpdates());
        if (!waitFor([&] { return probe->done; })) return UpdateCheckResult::failed;
        return *probe->value;
    }
    // Downloads the available release to its end: ready to install, or failed.
    static UpdaterPhase download(DesktopUpdater& updater) {
        // Needs a check that found a release. The call returns before the download is over, so the
        // phase is polled; after a timeout the phase is returned as it stands, and being neither
        // of the two end phases it fails the caller's comparison.
        updater.startDownload();
        waitFor([&] {
            const UpdaterPhase phase = updater.state().phase;
            return phase == UpdaterPhase::readyToInstall || phase == UpdaterPhase::failed;
        });
        return updater.state().phase;
    }

private slots:
    // Certificates and routes come first, then the ports, and the trust last. Qt Test runs none of
    // the tests when a QVERIFY fails in here, so they can count on three listening servers and a
    // loaded artifact.
    void initTestCase() {
        const QSslCertificate certificate(fixture("TEST-ONLY-release-host-cert.pem"));
        // The algorithm must be the one of the key in the file; with another the key loads as null
        // and the next line stops the run.
        const QSslKey key(fixture("TEST-ONLY-release-host-key.pem"), QSsl::Ec);
        QVERIFY(!certificate.isNull() && !key.isNull());
        QVERIFY(!_artifact.isEmpty());
        // Set before listen(), so that the port speaks TLS from its first connection. The plain
        // server gets no such call and so speaks http.
        _server.sslSetup(certificate, key);
        // The handlers capture the object and read ports and _case when a request comes in. That
        // is why they can be registered while the ports are still 0, and why a test can reshape a
        // release afterwards.
        _server.route("/app-archive.json", [this] { return QHttpServerResponse("application/json", index("/release.json")); });
        // The index itself arrives over https; the step to http waits at the descriptor, so it is
        // the check that has to fail here, before there is anything to download.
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
        _server.route("/case/app-archive.json", [this] {
            return QHttpServerResponse("application/json", index(_case.descriptorPath, _case.item));
        });
        _server.route("/case/release.json", [this](const QHttpServerRequest& request) {
            hit(request);
            return QHttpServerResponse("application/json", descriptor(_case.artifactPath, _case.artifact, _case.declaredLength));
        });
        _server.route("/case/vorlane.zip", [this](const QHttpServerRequest& request) {
            hit(request);
            return QHttpServerResponse("application/zip", _case.artifact);
        });
        // Redirect loops: a path that leads to itself, and one that leads to the mirror and back.
        _server.route("/loop/release.json", [this](const QHttpServerRequest& request) {
            hit(request);
            return redirectTo(base() + QStringLiteral("/loop/release.json"));
        });
        _server.route("/loop/vorlane.zip", [this](const QHttpServerRequest& request) {
            hit(request);
            return redirectTo(base() + QStringLiteral("/loop/vorlane.zip"));
        });
        // One half of the loop between two origins: this path on the release host leads to /pong
        // on the mirror, which leads back. The two are counted under different paths, so the test
        // adds them up.
        _server.route("/ping/vorlane.zip", [this](const QHttpServerRequest& request) {
            hit(request);
            return redirectTo(mirrorBase() + QStringLiteral("/pong/vorlane.zip"));
        });
        // Port 0 lets the system pick a free one, so runs side by side do not collide; a result of
        // 0 means that listening failed.
        _port = _server.listen(QHostAddress::LocalHost, 0);
        QVERIFY(_port != 0);
        _mirror.sslSetup(certificate, key);
        _mirror.route("/vorlane.zip", [this] { return QHttpServerResponse("application/zip", _artifact); });
        _mirror.route("/pong/vorlane.zip", [this](const QHttpServerRequest& request) {
            hit(request);
            return redirectTo(base() + QStringLiteral("/ping/vorlane.zip"));
        });
        _mirrorPort = _mirror.listen(QHostAddress::LocalHost, 0);
        QVERIFY(_mirrorPort != 0);
        _plain.route("/vorlane.zip", [this] { return QHttpServerResponse("application/zip", _artifact); });
        _plainPort = _plain.listen(QHostAddress::LocalHost, 0);
        QVERIFY(_plainPort != 0);
        // Only the host's test certificate is trusted in this process.
        QSslConfiguration pinned = QSslConfiguration::defaultConfiguration();
        // Replaces the list of authorities and does not add to it, so a certificate signed by a
        // root of the system is not accepted either. It has to be in place before a client opens
        // its first connection.
        pinned.setCaCertificates({certificate});
        QSslConfiguration::setDefaultConfiguration(pinned);
    }

    void cleanupTestCase() { QSslConfiguration::setDefaultConfiguration(_previous); }

    // Qt Test calls this before each data row as well as before each plain test, so a patched item
    // or a request count does not carry over. Without the clear, the second redirect loop row
    // would start from counts of the first.
    void init() {
        _case = CaseRelease{};
        _case.artifact = _artifact;
        _hits.clear();
    }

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
        // A check that fails puts the updater's own error text into the test log, where the enum
        // value alone would not tell why.
        QVERIFY2(*check->value == UpdateCheckResult::available, qPrintable(updater->state().error));
        updater->startDownload();
        // failed ends the wait as well, so a refused download is reported at once with its error
        // and not after the two minute bound.
        QVERIFY(waitFor([&] {
            const UpdaterPhase phase = updater->state().phase;
            return phase == UpdaterPhase::readyToInstall || phase == UpdaterPhase::failed;
        }));
        QVERIFY2(updater->state().phase == UpdaterPhase::readyToInstall, qPrintable(updater->state().error));
        updater->startInstall();
        // Compared with no wait in between, so startInstall() must reach the installer before it
        // returns.
        QCOMPARE(installer->requests.size(), 1);
        QVERIFY(QFileInfo::exists(QDir(installer->requests[0].stagedPath).filePath(QStringLiteral("vorlane.exe"))));
    }

    void redirectToHttpIsRefused() {
        std::unique_ptr<DesktopUpdater> updater = client(QStringLiteral("/redirecting-archive.json"), new RecordingInstaller);
        auto check = test::probe(updater->checkForUpdates());
        QVERIFY(waitFor([&] { return check->done; }));
        QCOMPARE(*check->value, UpdateCheckResult::failed);
        // A refused descriptor must leave no release selected, or a later download would have
        // something to start from.
        QCOMPARE(updater->selected().has_value(), false);
    }

    // The artifact's digest is pinned, yet its address never leads from https to http.
    void artifactRedirectToHttpIsRefused() {
        std::unique_ptr<DesktopUpdater> updater = client(QStringLiteral("/http-artifact-archive.json"), new RecordingInstaller);
        auto check = test::probe(updater->checkForUpdates());
        QVERIFY(waitFor([&] { return check->done; }));
        // The index and the descriptor are reachable over https, so the release is offered. The
        // refusal has to come from the download that follows.
        QCOMPARE(*check->value, UpdateCheckResult::available);
        updater->startDownload();
        QVERIFY(waitFor([&] {
            const UpdaterPhase phase = updater->state().phase;
            return phase == UpdaterPhase::readyToInstall || phase == UpdaterPhase::failed;
        }));
        QCOMPARE(updater->state().phase, UpdaterPhase::failed);
        QCOMPARE(QDir(_dir.filePath(QStringLiteral("updates"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{});
    }

    // A release rolled out to less than everyone is left out, whatever its salt, and offers nothing:
    // its descriptor is not even fetched.
    void rolloutBelowEveryoneOffersNothing_data() {
        QTest::addColumn<QByteArray>("rollout");
        QTest::addColumn<UpdateCheckResult>("result");
        // An empty value means that the index item gets no rollout member at all, which must act
        // like 100 percent.
        QTest::newRow("no rollout") << QByteArray() << UpdateCheckResult::available;
        QTest::newRow("100 percent") << QByteArray(R"({"percentage": 100, "salt": "s"})") << UpdateCheckResult::available;
        QTest::newRow("99 percent") << QByteArray(R"({"percentage": 99, "salt": "s"})") << UpdateCheckResult::upToDate;
        QTest::newRow("99 percent, another salt") << QByteArray(R"({"percentage": 99, "salt": "zz"})") << UpdateCheckResult::upToDate;
        QTest::newRow("50 percent") << QByteArray(R"({"percentage": 50, "salt": "s"})") << UpdateCheckResult::upToDate;
        QTest::newRow("1 percent") << QByteArray(R"({"percentage": 1, "salt": "s"})") << UpdateCheckResult::upToDate;
        QTest::newRow("0 percent") << QByteArray(R"({"percentage": 0, "salt": "s"})") << UpdateCheckResult::upToDate;
    }
    void rolloutBelowEveryoneOffersNothing() {
        QFETCH(QByteArray, rollout);
        QFETCH(UpdateCheckResult, result);
        if (!rollout.isEmpty()) _case.item["rollout"] = parseJson(rollout);
        std::unique_ptr<DesktopUpdater> updater = client(QStringLiteral("/case/app-archive.json"), new RecordingInstaller);
        QCOMPARE(check(*updater), result);
        const bool offered = result == UpdateCheckResult::available;
        QCOMPARE(updater->state().phase, offered ? UpdaterPhase::available : UpdaterPhase::idle);
        QCOMPARE(updater->selected().has_value(), offered);
        // One request when the release is offered and none when it isn't: the rollout is decided
        // from the index item alone.
        QCOMPARE(_hits.value(QStringLiteral("/case/release.json")), offered ? 1 : 0);
    }

    // The descriptor's length is checked against the free space before the download starts: a
    // release that does not fit fails at once, with nothing fetched and nothing left behind.
    void downloadNeedsTheRoomItDeclares_data() {
        QTest::addColumn<qint64>("declared");  // 0: the artifact's own length
        QTest::addColumn<qint64>("free");      // negative: that many bytes less than the artifact's length
        QTest::addColumn<UpdaterPhase>("phase");
        constexpr qint64 mb = 1 << 20;
        QTest::newRow("350 MB on a disk with 300 MB free") << 350 * mb << 300 * mb << UpdaterPhase::failed;
        QTest::newRow("one byte short") << qint64(0) << qint64(-1) << UpdaterPhase::failed;
        QTest::newRow("just fits") << qint64(0) << qint64(0) << UpdaterPhase::readyToInstall;
    }
    void downloadNeedsTheRoomItDeclares() {
        QFETCH(qint64, declared);
        QFETCH(qint64, free);
        QFETCH(UpdaterPhase, phase);
        if (declared) _case.declaredLength = declared;
        // A positive value is taken as it is: 300 MB is 314,572,800 bytes against a declared
        // 367,001,600, which is too little. Otherwise it is added to the artifact's size: -1 gives
        // one byte less than needed, and 0 gives exactly the size, which must still be enough.
        const qint64 room = free > 0 ? free : _artifact.size() + free;
        QStringList asked;
        std::unique_ptr<DesktopUpdater> updater =
            client(QStringLiteral("/case/app-archive.json"), new RecordingInstaller, [room, &asked](DesktopUpdaterConfig& config) {
                // The question keeps a reference to asked, which is declared before the updater
                // and so outlives it. The answer is the same for whatever folder is asked about.
                config.unpackLimits.freeBytes = [room, &asked](const QString& folder) {
                    asked << folder;
                    return room;
                };
            });
        QCOMPARE(check(*updater), UpdateCheckResult::available);
        QCOMPARE(download(*updater), phase);
        // The room has to be measured where the download will lie, below the updates root, since
        // another folder may be on another disk.
        QVERIFY(!asked.isEmpty() && asked.first().startsWith(updatesRoot()));
        const bool fits = phase == UpdaterPhase::readyToInstall;
        QCOMPARE(_hits.value(QStringLiteral("/case/vorlane.zip")), fits ? 1 : 0);
        if (!fits) {
            QCOMPARE(updater->state().error, QStringLiteral("Not enough free disk space to download the update."));
            QCOMPARE(stagedFolders(), 0);
        }
    }

    // A redirect loop ends after a few hops, not after hundreds of requests; on one origin, across
    // two, and for a descriptor as for an artifact.
    void redirectLoopsEndSoon_data() {
        QTest::addColumn<QString>("descriptorPath");
        QTest::addColumn<QString>("artifactPath");
        QTest::addColumn<QStringList>("loop");  // the paths that take part in it
        QTest::newRow("artifact on one origin") << "/case/release.json" << "/loop/vorlane.zip" << QStringList{"/loop/vorlane.zip"};
        QTest::newRow("artifact across two origins") << "/case/release.json" << "/ping/vorlane.zip"
                                                     << QStringList{"/ping/vorlane.zip", "/pong/vorlane.zip"};
        QTest::newRow("descriptor on one origin") << "/loop/release.json" << "/case/vorlane.zip" << QStringList{"/loop/release.json"};
    }
    void redirectLoopsEndSoon() {
        QFETCH(QString, descriptorPath);
        QFETCH(QString, artifactPath);
        QFETCH(QStringList, loop);
        _case.descriptorPath = descriptorPath;
        _case.artifactPath = artifactPath;
        std::unique_ptr<DesktopUpdater> updater = client(QStringLiteral("/case/app-archive.json"), new RecordingInstaller);
        const UpdateCheckResult result = check(*updater);
        // A looping descriptor already fails the check, so there is nothing to download; a looping
        // artifact is met only here. The next line expects the failed phase on both ways.
        if (result == UpdateCheckResult::available) QCOMPARE(download(*updater), UpdaterPhase::failed);
        QCOMPARE(updater->state().phase, UpdaterPhase::failed);
        int requests = 0;
        for (const QString& path : loop) requests += _hits.value(path);
        // At least two requests show that a redirect was followed at all. The upper bound is the
        // first request plus the allowed redirects: a limit of 5, say, gives 6 requests, which the
        // ping and pong paths would share as 3 and 3.
        QVERIFY2(requests >= 2 && requests <= PlainFetcher::kMaxRedirects + 1, qPrintable(QString::number(requests)));
        QCOMPARE(stagedFolders(), 0);
    }

    // An archive entry that is neither a plain file nor a folder fails the whole update, whatever
    // libarchive makes of it (it reads a FIFO as a plain file); nothing of it is left.
    void entriesThatAreNotFilesOrFoldersAreRefused_data() {
        QTest::addColumn<int>("type");
        QTest::newRow("fifo") << int(S_IFIFO);
        QTest::newRow("character device") << int(S_IFCHR);
        QTest::newRow("block device") << int(S_IFBLK);
        QTest::newRow("socket") << int(S_IFSOCK);
        QTest::newRow("symlink") << int(S_IFLNK);
    }
    void entriesThatAreNotFilesOrFoldersAreRefused() {
        QFETCH(int, type);
        // Puts the file type above the permission bits in the mode recorded for entry 1: a FIFO
        // becomes octal 010644. The highest type here, a socket, gives 0140644, which still fits
        // into 16 bits.
        _case.artifact = test::withRecordedUnixMode(_artifact, 1, quint16(type | 0644));
        // Makes sure that the mode was really changed; an untouched archive would unpack well and
        // say nothing about entry types.
        QVERIFY(_case.artifact != _artifact);
        std::unique_ptr<DesktopUpdater> updater = client(QStringLiteral("/case/app-archive.json"), new RecordingInstaller);
        QCOMPARE(check(*updater), UpdateCheckResult::available);
        QCOMPARE(download(*updater), UpdaterPhase::failed);
        QCOMPARE(updater->state().error, QStringLiteral("Update archive entry refused (not a file or folder): resources/readme.txt"));
        QCOMPARE(stagedFolders(), 0);
    }

    // Every block of the download is written, and read back for its digest, off the UI thread.
    void downloadIsWrittenOffTheUiThread() {
        _case.artifact = test::largeZip(2, 1 << 20);
        auto threads = std::make_shared<FileThreads>();
        auto* installer = new RecordingInstaller;
        std::unique_ptr<DesktopUpdater> updater =
            client(QStringLiteral("/case/app-archive.json"), installer, [threads](DesktopUpdaterConfig& config) {
                // Takes the place of plainDownloadFile, so the updater writes through the
                // recording file without knowing it.
                config.openDownload = [threads](const QString& path) { return std::make_unique<ThreadRecordingFile>(path, threads); };
            });
        QCOMPARE(check(*updater), UpdateCheckResult::available);
        QCOMPARE(download(*updater), UpdaterPhase::readyToInstall);
        // Checked first, because an empty set would also satisfy the next line: a download that
        // bypassed the recording file must not pass for one that stayed off the UI thread.
        QVERIFY(!threads->threads.isEmpty());
        QVERIFY(!threads->threads.contains(QCoreApplication::instance()->thread()));
        updater->startInstall();
        QCOMPARE(installer->requests.size(), 1);
        QFile part(QDir(installer->requests[0].stagedPath).filePath(QStringLiteral("part-1")));
        QVERIFY(part.open(QIODevice::ReadOnly));
        QCOMPARE(part.size(), 1 << 20);
    }
};

// Makes a QCoreApplication without a GUI, so no display is needed; its event loop drives the
// servers and the client alike.
QTEST_GUILESS_MAIN(TestUpdateTls)
#include "test_update_tls.moc"
