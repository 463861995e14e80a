// The self-update client over the fake transport: which release it offers, which descriptors and
// artifacts it refuses, that a refused download leaves no staging folder, and what it hands to the
// installer.

#include "features/update/data/release_signing.h"
#include "features/update/state/desktop_updater.h"
#include "support/fake_scheduler.h"
#include "support/fake_transport.h"
#include "support/task_probe.h"

#include <QCryptographicHash>
#include <QtTest>

#include <archive.h>
#include <archive_entry.h>

using namespace vl;
using namespace vl::test;
namespace rs = vl::release_signing;

namespace {

class FakeInstaller : public UpdateInstaller {
public:
    QString installFolder() const override { return QStringLiteral("/opt/vorlane"); }
    void install(const InstallRequest& request) override { requests.append(request); }
    QList<InstallRequest> requests;
};

QByteArray smallZip() {
    QByteArray out(4096, '\0');
    size_t used = 0;
    archive* zip = archive_write_new();
    archive_write_set_format_zip(zip);
    archive_write_open_memory(zip, out.data(), size_t(out.size()), &used);
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, "vorlane.exe");
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_size(entry, 7);
    archive_write_header(zip, entry);
    archive_write_data(zip, "program", 7);
    archive_entry_free(entry);
    archive_write_close(zip);
    archive_write_free(zip);
    out.resize(qsizetype(used));
    return out;
}

QString sha256(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

enum class Signing { pinnedKey, none, otherKey, tamperedAfter };
enum class Body { exact, flipped, shorter, longer };

// One release on a fake release host: the index, a signed descriptor and the artifact.
struct ReleaseHost {
    ScopedFakeScheduler clock;
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>(QString());
    QTemporaryDir root;
    rs::KeyPair key = *rs::keyPairFromSeed(std::string(32, 'p'));
    QByteArray artifact = smallZip();
    Json index = parseJson(R"({"schemaVersion": 3, "items": [{"release": "https:\/\/releases.test/r/release.json",
        "version": "0.3.25", "buildNumber": 31, "platform": "windows"}]})");
    Json descriptor;
    FakeInstaller* installer = new FakeInstaller;
    std::unique_ptr<DesktopUpdater> updater;

    ReleaseHost() {
        descriptor = parseJson(R"({"schemaVersion": 3, "packageId": "cn.vorlane.desktop", "version": "0.3.25",
            "buildNumber": 31, "platform": "windows", "channel": "stable",
            "artifact": {"kind": "zip", "url": "https:\/\/releases.test/r/vorlane.zip"},
            "install": {"strategy": "zipReplace"}})");
        descriptor["artifact"]["sha256"] = sha256(artifact).toStdString();
        descriptor["artifact"]["length"] = artifact.size();
    }

    void serve(Signing signing, Body body) {
        Json served = descriptor;
        if (signing == Signing::pinnedKey || signing == Signing::tamperedAfter) rs::signDescriptor(served, key);
        if (signing == Signing::otherKey) rs::signDescriptor(served, *rs::keyPairFromSeed(std::string(32, 'o')));
        if (signing == Signing::tamperedAfter) served["artifact"]["url"] = "https://elsewhere.test/vorlane.zip";
        QByteArray bytes = artifact;
        if (body == Body::flipped) bytes[10] = char(bytes[10] ^ 1);
        if (body == Body::shorter) bytes.chop(1);
        if (body == Body::longer) bytes.append("extra");
        transport->on("GET", "/app-archive.json", FakeAnswer::raw(200, dumpJson(index)));
        transport->on("GET", "/r/release.json", FakeAnswer::raw(200, dumpJson(served)));
        transport->on("GET", "/r/vorlane.zip", FakeAnswer::raw(200, bytes).inChunks(64));
        DesktopUpdaterConfig config{.indexUrl = QUrl("https://releases.test/app-archive.json"),
                                    .publicKey = key.publicKey,
                                    .installed = {"0.3.24", 30, "windows"},
                                    .updatesRoot = root.filePath("updates"),
                                    .allowLoopbackHttp = false,
                                    .unpackLimits = {},
                                    .maxManifestBytes = 1 << 20};
        updater = std::make_unique<DesktopUpdater>(config, std::make_shared<PlainFetcher>(transport),
                                                   std::unique_ptr<UpdateInstaller>(installer));
    }

    UpdateCheckResult check() {
        auto probe = vl::test::probe(updater->checkForUpdates());
        clock.advance(0);
        clock.advance(0);
        return probe->done ? *probe->value : UpdateCheckResult::failed;
    }

    void download() {
        updater->startDownload();
        for (int i = 0; i < 10; ++i) clock.advance(0);
    }

    // Staging folders left under the updates root.
    int stagedFolders() const {
        return QDir(root.filePath("updates")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    }
};

}  // namespace

Q_DECLARE_METATYPE(Signing)
Q_DECLARE_METATYPE(Body)
Q_DECLARE_METATYPE(UpdateCheckResult)

class TestUpdateClient : public QObject {
    Q_OBJECT
private slots:
    void checks_data() {
        QTest::addColumn<QByteArray>("indexPatch");
        QTest::addColumn<QByteArray>("descriptorPatch");
        QTest::addColumn<Signing>("signing");
        QTest::addColumn<UpdateCheckResult>("result");
        QTest::addColumn<QString>("error");
        const auto row = [](const char* name, const char* index, const char* descriptor, Signing signing,
                            UpdateCheckResult result, const char* error = "") {
            QTest::newRow(name) << QByteArray(index) << QByteArray(descriptor) << signing << result << QString::fromUtf8(error);
        };
        using R = UpdateCheckResult;
        row("offered", "{}", "{}", Signing::pinnedKey, R::available);
        row("mandatory", R"({"items": [{"mandatory": true}]})", "{}", Signing::pinnedKey, R::available);
        row("http artifact", "{}", R"({"artifact": {"url": "http:\/\/releases.test/r/vorlane.zip"}})", Signing::pinnedKey,
            R::failed, "Update files are fetched over https only: http://releases.test/r/vorlane.zip");
        row("file artifact", "{}", R"({"artifact": {"url": "file:\/\/\/etc/passwd"}})", Signing::pinnedKey, R::failed,
            "Update files are fetched over https only: file:///etc/passwd");
        row("http descriptor", R"({"items": [{"release": "http:\/\/releases.test/r/release.json"}]})", "{}", Signing::pinnedKey,
            R::failed, "Update files are fetched over https only: http://releases.test/r/release.json");
        row("uppercase sha", "{}", R"({"artifact": {"sha256": "ABCDEF0123456789abcdef0123456789abcdef0123456789abcdef0123456789"}})",
            Signing::pinnedKey, R::failed, "release.json artifact.sha256 must be 64 lowercase hex characters.");
        row("not signed", "{}", "{}", Signing::none, R::failed, "release.json is not signed.");
        row("signed by another key", "{}", "{}", Signing::otherKey, R::failed, "release.json is signed with an unknown key.");
        row("changed after signing", "{}", "{}", Signing::tamperedAfter, R::failed,
            "release.json signature does not match its contents.");
        row("path-like log file", "{}", R"({"install": {"inno": {"silentArgs": ["/SILENT"], "logFileName": "..\\x.log"}}})", Signing::pinnedKey,
            R::failed, "release.json install.inno.logFileName must be a simple file name.");
        row("item and descriptor differ", "{}", R"({"version": "0.3.26"})", Signing::pinnedKey, R::failed,
            "release.json version does not match app-archive.json: expected 0.3.25, got 0.3.26.");
        row("build differs", "{}", R"({"buildNumber": 32})", Signing::pinnedKey, R::failed,
            "release.json buildNumber does not match app-archive.json: expected 31, got 32.");
        row("rollout 99", R"({"items": [{"rollout": {"percentage": 99, "salt": "s"}}]})", "{}", Signing::pinnedKey, R::withheld);
        row("rollout 100", R"({"items": [{"rollout": {"percentage": 100, "salt": "s"}}]})", "{}", Signing::pinnedKey, R::available);
        row("needs updater 2.7.1", "{}", R"({"minimumUpdaterVersion": "2.7.1"})", Signing::pinnedKey, R::withheld);
        row("needs updater 2.7.0", "{}", R"({"minimumUpdaterVersion": "2.7.0"})", Signing::pinnedKey, R::available);
        row("beta channel", R"({"items": [{"channel": "beta"}]})", "{}", Signing::pinnedKey, R::upToDate);
        row("same version, lower build", R"({"items": [{"version": "0.3.24", "buildNumber": 29}]})", "{}", Signing::pinnedKey,
            R::upToDate);
        row("support policy enforced", R"({"supportPolicy": {"minimumSupportedVersion": "0.4.0", "enforcedAfter": "2020-01-01T00:00:00Z"}})",
            "{}", Signing::pinnedKey, R::blockedBySupportPolicy);
        row("support policy not yet", R"({"supportPolicy": {"minimumSupportedVersion": "0.4.0", "enforcedAfter": "2999-01-01T00:00:00Z"}})",
            "{}", Signing::pinnedKey, R::available);
        row("fresh install", R"({"items": [{"freshInstall": {"downloadUrl": "https:\/\/vorlane.test/download"}}]})", "{}",
            Signing::pinnedKey, R::freshInstallRequired);
        row("index schema 2", R"({"schemaVersion": 2})", "{}", Signing::pinnedKey, R::failed,
            "Release index must include schemaVersion 3.");
    }
    void checks() {
        QFETCH(QByteArray, indexPatch);
        QFETCH(QByteArray, descriptorPatch);
        QFETCH(Signing, signing);
        QFETCH(UpdateCheckResult, result);
        QFETCH(QString, error);
        ReleaseHost host;
        Json items = host.index["items"];
        Json patch = parseJson(indexPatch);
        if (patch.contains("items")) {
            items[0].merge_patch(patch["items"][0]);
            patch.erase("items");
        }
        host.index.merge_patch(patch);
        host.index["items"] = items;
        host.descriptor.merge_patch(parseJson(descriptorPatch));
        host.serve(signing, Body::exact);
        QCOMPARE(host.check(), result);
        QCOMPARE(host.updater->state().error, error);
        QCOMPARE(host.updater->selected().has_value(), result == UpdateCheckResult::available ||
                                                          result == UpdateCheckResult::blockedBySupportPolicy ||
                                                          result == UpdateCheckResult::freshInstallRequired);
        if (result == UpdateCheckResult::available)
            QCOMPARE(host.updater->state().mandatory, indexPatch.contains("mandatory"));
    }

    void redirectIsNotFollowed() {
        ReleaseHost host;
        // The first scripted answer to a path is used first.
        host.transport->on("GET", "/r/release.json",
                           FakeAnswer::raw(302, {}).withHeader("Location", "http://releases.test/r/release.json"));
        host.serve(Signing::pinnedKey, Body::exact);
        QCOMPARE(host.check(), UpdateCheckResult::failed);
        QCOMPARE(host.transport->count("GET", "/r/release.json"), 1);
    }

    void downloadsUnpacksAndInstallsAZip() {
        ReleaseHost host;
        host.serve(Signing::pinnedKey, Body::exact);
        QCOMPARE(host.check(), UpdateCheckResult::available);
        QList<qint64> progress;
        connect(host.updater.get(), &DesktopUpdater::changed, this, [&] {
            if (host.updater->state().phase == UpdaterPhase::downloading) progress << host.updater->state().received;
        });
        host.download();
        QCOMPARE(host.updater->state().phase, UpdaterPhase::readyToInstall);
        QVERIFY(progress.size() > 2);
        QCOMPARE(progress.last(), qint64(host.artifact.size()));
        for (const RecordedRequest& request : host.transport->requests()) QVERIFY(request.headers.isEmpty());

        host.updater->startInstall();
        QCOMPARE(host.installer->requests.size(), 1);
        const InstallRequest& request = host.installer->requests[0];
        QCOMPARE(request.kind, InstallRequest::Kind::replaceFolder);
        QCOMPARE(request.installFolder, QStringLiteral("/opt/vorlane"));
        QFile program(QDir(request.stagedPath).filePath("vorlane.exe"));
        QVERIFY(program.open(QIODevice::ReadOnly));
        QCOMPARE(program.readAll(), QByteArray("program"));
        host.updater.reset();
        QCOMPARE(host.stagedFolders(), 1);  // handed over to the installer
    }

    void installerGetsTheComposedArguments() {
        ReleaseHost host;
        host.artifact = "MZ stand-in installer";
        host.descriptor.merge_patch(parseJson(R"({"artifact": {"kind": "innoInstaller"},
            "install": {"strategy": "innoInstaller", "inno": {"silentArgs": ["/VERYSILENT", "/DIR=C:\\evil", "/LOADINF=x"],
                        "requiresElevation": "never"}}})"));
        host.descriptor["artifact"]["sha256"] = sha256(host.artifact).toStdString();
        host.descriptor["artifact"]["length"] = host.artifact.size();
        host.serve(Signing::pinnedKey, Body::exact);
        QCOMPARE(host.check(), UpdateCheckResult::available);
        host.download();
        QCOMPARE(host.updater->state().phase, UpdaterPhase::readyToInstall);
        host.updater->startInstall();
        QCOMPARE(host.installer->requests.size(), 1);
        const InstallRequest& request = host.installer->requests[0];
        QCOMPARE(request.kind, InstallRequest::Kind::runInstaller);
        QVERIFY(request.stagedPath.endsWith("/setup.exe"));
        QVERIFY(QFileInfo::exists(QFileInfo(request.stagedPath).dir().filePath("release.json")));
        QCOMPARE(request.arguments.first(), QStringLiteral("/VERYSILENT"));
        QVERIFY(!request.arguments.join(' ').contains("evil"));
        QVERIFY(!request.arguments.join(' ').contains("LOADINF"));
        QCOMPARE(request.elevation, Elevation::never);
    }

    void badArtifactsFailAndLeaveNoStaging_data() {
        QTest::addColumn<Body>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("bad sha") << Body::flipped << "Artifact SHA-256 mismatch: expected ";
        QTest::newRow("short") << Body::shorter << "Artifact length mismatch: expected ";
        QTest::newRow("over-long stream") << Body::longer << "Artifact length mismatch: expected ";
    }
    void badArtifactsFailAndLeaveNoStaging() {
        QFETCH(Body, body);
        QFETCH(QString, error);
        ReleaseHost host;
        host.serve(Signing::pinnedKey, body);
        QCOMPARE(host.check(), UpdateCheckResult::available);
        host.download();
        QCOMPARE(host.updater->state().phase, UpdaterPhase::failed);
        QVERIFY2(host.updater->state().error.startsWith(error), qPrintable(host.updater->state().error));
        QCOMPARE(host.stagedFolders(), 0);
        host.updater->startInstall();
        QVERIFY(host.installer->requests.isEmpty());
    }

    void operationsAreSerialised() {
        ReleaseHost host;
        host.transport->on("GET", "/r/vorlane.zip", FakeAnswer::raw(200, host.artifact).after(1000));
        host.serve(Signing::pinnedKey, Body::exact);
        QCOMPARE(host.check(), UpdateCheckResult::available);
        host.updater->startDownload();
        host.clock.advance(0);
        QCOMPARE(host.updater->state().phase, UpdaterPhase::downloading);
        QCOMPARE(host.check(), UpdateCheckResult::available);  // no new check during a download
        QCOMPARE(host.transport->count("GET", "/app-archive.json"), 1);
        host.updater->startDownload();  // a second download is not started
        host.clock.advance(1000);
        for (int i = 0; i < 5; ++i) host.clock.advance(0);
        QCOMPARE(host.transport->count("GET", "/r/vorlane.zip"), 1);
        QCOMPARE(host.updater->state().phase, UpdaterPhase::readyToInstall);
    }

    // An updater that goes mid-check aborts its fetch, and a caller that joined the check still
    // hears that it ended.
    void aJoinedCheckEndsWhenTheUpdaterGoes() {
        ReleaseHost host;
        host.transport->on("GET", "/app-archive.json", FakeAnswer::raw(200, dumpJson(host.index)).after(1000));
        host.serve(Signing::pinnedKey, Body::exact);
        auto first = vl::test::probe(host.updater->checkForUpdates());
        auto joined = vl::test::probe(host.updater->checkForUpdates());
        host.clock.advance(0);
        QVERIFY(!first->done && !joined->done);
        host.updater.reset();
        QVERIFY(host.transport->requests().first().aborted);
        QVERIFY(first->done && joined->done);
        QCOMPARE(*joined->value, UpdateCheckResult::failed);
        QCOMPARE(host.transport->count("GET", "/app-archive.json"), 1);
    }
};

QTEST_GUILESS_MAIN(TestUpdateClient)
#include "test_update_client.moc"
