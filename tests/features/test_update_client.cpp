// The self-update client over the fake transport: which release it offers, which descriptors and
// artifacts it refuses, that a refused download leaves no staging folder, and what it hands to the
// installer.

#include "features/update/data/release_signing.h"
#include "features/update/state/desktop_updater.h"
#include "support/fake_scheduler.h"
#include "support/fake_transport.h"
#include "support/task_probe.h"
#include "support/trickling_transport.h"
#include "support/zip_bytes.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <archive.h>
#include <archive_entry.h>

using namespace vl;
using namespace vl::test;
namespace rs = vl::release_signing;

namespace {

// Runs the self-update client against a scripted release host and records what it would install,
// without running anything. ReleaseHost holds the index, the descriptor and the artifact; a test
// changes these first, then calls serve, which signs the descriptor, scripts the answers and
// creates the client. check, receive and download then drive the client by hand on a fake clock,
// while hashing and unpacking run on another thread and report back through the event loop. Tests
// judge the outcome by the client's phase and error text, the requests sent, the staging folders
// on disk and the requests this installer collected.
class FakeInstaller : public UpdateInstaller {
public:
    QString installFolder() const override { return QStringLiteral("/opt/vorlane"); }
    void install(const InstallRequest& request) override { requests.append(request); }
    QList<InstallRequest> requests;
};

// Builds a valid one-file zip in memory. libarchive writes straight into the buffer, which
// therefore must not be resized or reallocated until the archive is closed.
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
    // The count is final only after the close, which writes the zip's directory. The unused rest
    // of the 4096 bytes is cut off, since the digest and the length in the descriptor cover
    // exactly these bytes.
    out.resize(qsizetype(used));
    return out;
}

// toHex gives lowercase digits, the only form the descriptor check accepts.
QString sha256(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Which signature the served descriptor gets: by the key the client is configured with, none, by a
// second key, or a right one followed by a change to the contents.
enum class Signing { pinnedKey, none, otherKey, tamperedAfter };
// How the served artifact differs from the one the descriptor describes. flipped keeps the length,
// so the digest alone can catch it.
enum class Body { exact, flipped, shorter, longer };

// One release on a fake release host: the index, a signed descriptor and the artifact.
struct ReleaseHost {
    ScopedFakeScheduler clock;
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>(QString());
    // Wraps the plain transport and is the one the client uses. It slows down just the paths a
    // test names with trickle.
    std::shared_ptr<TricklingTransport> slow = std::make_shared<TricklingTransport>(transport);
    QTemporaryDir root;
    // A fixed seed gives the same key pair on every run.
    rs::KeyPair key = *rs::keyPairFromSeed(std::string(32, 'p'));
    QByteArray artifact = smallZip();
    // In JSON the sequence \/ is an ordinary slash, so the parsed address holds no backslashes.
    Json index = parseJson(R"({"schemaVersion": 3, "items": [{"release": "https:\/\/releases.test/r/release.json",
        "version": "0.3.25", "buildNumber": 31, "platform": "windows"}]})");
    Json descriptor;
    // serve passes this pointer to the client as a unique_ptr, so serve may be called once per
    // host, and neither the installer nor its recorded requests may be used after the client is
    // destroyed.
    FakeInstaller* installer = new FakeInstaller;
    std::unique_ptr<DesktopUpdater> updater;

    ReleaseHost() { describe(); }

    // The descriptor for the artifact as it is now.
    void describe() {
        descriptor = parseJson(R"({"schemaVersion": 3, "packageId": "cn.vorlane.desktop", "version": "0.3.25",
            "buildNumber": 31, "platform": "windows", "channel": "stable",
            "artifact": {"kind": "zip", "url": "https:\/\/releases.test/r/vorlane.zip"},
            "install": {"strategy": "zipReplace"}})");
        // Digest and length are taken from the current artifact. A test that replaces the artifact
        // has to call describe again before serve, or the download is refused. describe rebuilds
        // the whole descriptor, so patches go in after it.
        descriptor["artifact"]["sha256"] = sha256(artifact).toStdString();
        descriptor["artifact"]["length"] = artifact.size();
    }

    // Works on copies, so the members keep the true descriptor and artifact for comparison.
    // Everything a test wants signed must be in the descriptor before this call, and an answer
    // that should win over the ones scripted here must be scripted earlier.
    void serve(Signing signing, Body body) {
        Json served = descriptor;
        if (signing == Signing::pinnedKey || signing == Signing::tamperedAfter) rs::signDescriptor(served, key);
        if (signing == Signing::otherKey) rs::signDescriptor(served, *rs::keyPairFromSeed(std::string(32, 'o')));
        // The change comes after the signing, so the key is the right one and just the signed
        // contents no longer match.
        if (signing == Signing::tamperedAfter) served["artifact"]["url"] = "https://elsewhere.test/vorlane.zip";
        QByteArray bytes = artifact;
        // Flips the lowest bit of one byte. The other two cases change the length, by one byte
        // less or five more.
        if (body == Body::flipped) bytes[10] = char(bytes[10] ^ 1);
        if (body == Body::shorter) bytes.chop(1);
        if (body == Body::longer) bytes.append("extra");
        transport->on("GET", "/app-archive.json", FakeAnswer::raw(200, dumpJson(index)));
        transport->on("GET", "/r/release.json", FakeAnswer::raw(200, dumpJson(served)));
        // Sending 64 bytes at a time makes even the small zip arrive in several pieces, which the
        // progress test relies on.
        transport->on("GET", "/r/vorlane.zip", FakeAnswer::raw(200, bytes).inChunks(64));
        // The installed 0.3.24 with build 30 is what the rows of checks compare with. Loopback
        // http is off, so plain http is refused without exception. The manifest limit of 1 MiB is
        // above the 512 KiB bodies of slowHostsTimeOut, so those fail by time and not by size.
        DesktopUpdaterConfig config{.indexUrl = QUrl("https://releases.test/app-archive.json"),
                                    .publicKey = key.publicKey,
                                    .installed = {"0.3.24", 30, "windows"},
                                    .updatesRoot = root.filePath("updates"),
                                    .allowLoopbackHttp = false,
                                    .unpackLimits = {},
                                    .maxManifestBytes = 1 << 20,
                                    .fetchLimits = {},
                                    .openDownload = plainDownloadFile};
        // Creating the client also clears old staging folders, so a test of that clean-up must
        // have its folders ready before serve.
        updater = std::make_unique<DesktopUpdater>(config, std::make_shared<PlainFetcher>(slow),
                                                   std::unique_ptr<UpdateInstaller>(installer));
    }

    UpdateCheckResult check() {
        // The function is called by its full name because the new variable hides it from its own
        // initializer on.
        auto probe = vl::test::probe(updater->checkForUpdates());
        clock.advance(0);
        clock.advance(0);
        // A check that is still pending also reads as failed, so tests that expect a failure
        // compare the error text or the phase as well.
        return probe->done ? *probe->value : UpdateCheckResult::failed;
    }

    // Starts the download and lets the artifact in; the client may still be preparing it.
    void receive() {
        // Advancing by 0 runs work that is due without moving the clock, so no timeout can strike
        // here. The Qt event loop is not run, which keeps a result from the worker thread waiting.
        updater->startDownload();
        for (int i = 0; i < 10; ++i) clock.advance(0);
    }
    // The whole download: received, checked and unpacked.
    void download() {
        receive();
        QVERIFY(waitWhilePreparing());
    }

    // Waits for the work off the UI thread to hand its result back (the event itself; the bound
    // only turns a hang into a failure).
    bool waitWhilePreparing() {
        // Two loops have to turn: qWaitFor handles Qt events, which bring the worker's result, and
        // advance(0) runs what the client then schedules. It returns true on a failed phase too,
        // so callers check which phase was reached.
        return QTest::qWaitFor([this] {
            clock.advance(0);
            return updater->state().phase != UpdaterPhase::preparing;
        }, 120'000);
    }

    // Staging folders left under the updates root.
    int stagedFolders() const {
        // A missing updates root gives an empty list and thus 0. Each folder directly under the
        // root counts, whatever its name.
        return QDir(root.filePath("updates")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    }
};

}  // namespace

Q_DECLARE_METATYPE(Signing)
Q_DECLARE_METATYPE(Body)
Q_DECLARE_METATYPE(UpdateCheckResult)
Q_DECLARE_METATYPE(UpdaterPhase)

class TestUpdateClient : public QObject {
    Q_OBJECT
private slots:
    void checks_data() {
        QTest::addColumn<QByteArray>("indexPatch");
        QTest::addColumn<QByteArray>("descriptorPatch");
        QTest::addColumn<Signing>("signing");
        QTest::addColumn<UpdateCheckResult>("result");
        QTest::addColumn<QString>("error");
        // The error defaults to an empty text, and checks compares it in every row, so a row
        // without a message also demands that the client reports none.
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
        // The value has the right 64 hex digits; the capitals alone make it invalid.
        row("uppercase sha", "{}", R"({"artifact": {"sha256": "ABCDEF0123456789abcdef0123456789abcdef0123456789abcdef0123456789"}})",
            Signing::pinnedKey, R::failed, "release.json artifact.sha256 must be 64 lowercase hex characters.");
        row("not signed", "{}", "{}", Signing::none, R::failed, "release.json is not signed.");
        row("signed by another key", "{}", "{}", Signing::otherKey, R::failed, "release.json is signed with an unknown key.");
        row("changed after signing", "{}", "{}", Signing::tamperedAfter, R::failed,
            "release.json signature does not match its contents.");
        row("path-like log file", "{}", R"({"install": {"inno": {"silentArgs": ["/SILENT"], "logFileName": "..\\x.log"}}})", Signing::pinnedKey,
            R::failed, "release.json install.inno.logFileName must be a simple file name.");
        // Just the descriptor is changed, and serve signs it afterwards. The signature is
        // therefore valid and the refusal comes from the comparison with the index.
        row("item and descriptor differ", "{}", R"({"version": "0.3.26"})", Signing::pinnedKey, R::failed,
            "release.json version does not match app-archive.json: expected 0.3.25, got 0.3.26.");
        row("build differs", "{}", R"({"buildNumber": 32})", Signing::pinnedKey, R::failed,
            "release.json buildNumber does not match app-archive.json: expected 31, got 32.");
        // A share of 99 is not offered, the same as 0; of these rows only the one with 100 gets an
        // offer.
        row("rollout 99", R"({"items": [{"rollout": {"percentage": 99, "salt": "s"}}]})", "{}", Signing::pinnedKey, R::upToDate);
        row("rollout 0", R"({"items": [{"rollout": {"percentage": 0, "salt": "s"}}]})", "{}", Signing::pinnedKey, R::upToDate);
        // In a merge patch null removes a key, so no build number can settle the order. 0.3.2-10
        // is a pre-release of 0.3.2 and older than 0.3.24; a parser that dropped the hyphen would
        // read 0.3.210 and offer it as newer.
        row("older release with a hyphen in its patch", R"({"items": [{"version": "0.3.2-10", "buildNumber": null}]})",
            R"({"version": "0.3.2-10", "buildNumber": null})", Signing::pinnedKey, R::upToDate);
        // Dropping the letters would turn this into 0.3.29, newer than 0.3.24. The version has to
        // be refused as malformed instead.
        row("release with letters in its patch", R"({"items": [{"version": "0.3.2rc9", "buildNumber": null}]})",
            R"({"version": "0.3.2rc9", "buildNumber": null})", Signing::pinnedKey, R::failed,
            "app-archive.json version is not a semantic version: 0.3.2rc9");
        // Build 31 is above the installed 30, and that is enough for an offer although 0.3.23 is
        // below 0.3.24. The server release check in test_update_check.cpp decides the same case
        // the other way.
        row("older version with a newer build", R"({"items": [{"version": "0.3.23"}]})", R"({"version": "0.3.23"})",
            Signing::pinnedKey, R::available);
        row("rollout 100", R"({"items": [{"rollout": {"percentage": 100, "salt": "s"}}]})", "{}", Signing::pinnedKey, R::available);
        // Together with the next row this pins the updater version the client claims: 2.7.0 is
        // met, 2.7.1 is not, and the release is then withheld without an error.
        row("needs updater 2.7.1", "{}", R"({"minimumUpdaterVersion": "2.7.1"})", Signing::pinnedKey, R::withheld);
        row("needs updater 2.7.0", "{}", R"({"minimumUpdaterVersion": "2.7.0"})", Signing::pinnedKey, R::available);
        row("beta channel", R"({"items": [{"channel": "beta"}]})", "{}", Signing::pinnedKey, R::upToDate);
        // The descriptor still says 0.3.25 with build 31, yet no mismatch is reported: the index
        // item is ruled out before the two are compared.
        row("same version, lower build", R"({"items": [{"version": "0.3.24", "buildNumber": 29}]})", "{}", Signing::pinnedKey,
            R::upToDate);
        // The installed 0.3.24 is below the minimum 0.4.0 in this row and the next. Only the date
        // differs, and before it the policy does not block.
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
        // A merge patch replaces a whole array. Applied directly, {"items": [{"mandatory": true}]}
        // would leave an item without release address, version or platform. So the first item is
        // merged by itself, the key is taken out of the patch, and the array is put back after the
        // rest is merged.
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
        // A release is kept as selected for these three results; up to date, withheld and failed
        // must leave nothing selected.
        QCOMPARE(host.updater->selected().has_value(), result == UpdateCheckResult::available ||
                                                          result == UpdateCheckResult::blockedBySupportPolicy ||
                                                          result == UpdateCheckResult::freshInstallRequired);
        // Searches the raw patch text: the word occurs only in the row that sets the flag.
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
        // The redirect points back to the same path, so following it would raise the count to 2.
        QCOMPARE(host.transport->count("GET", "/r/release.json"), 1);
    }

    // A run killed mid-download leaves its staging folder (its lock names a process that is gone);
    // the next start removes it, but never a folder a live process still uses.
    void leftoverStagingIsRemovedAtStart() {
        ReleaseHost host;
        const QString root = host.root.filePath("updates");
        // Three cases side by side: a staging folder whose lock names a dead process, one without
        // a lock, and a folder without the staged- prefix, which the clean-up must leave alone.
        QDir().mkpath(root + "/staged-killed");
        QDir().mkpath(root + "/staged-nolock/app");
        QDir().mkpath(root + "/other");
        QFile(root + "/staged-killed/artifact.download").open(QIODevice::WriteOnly);
        QProcess gone;
        gone.start(QStringLiteral("true"), {});
        QVERIFY(gone.waitForStarted());
        // The number has to be read while the process object still counts as running; once the end
        // has been noticed, QProcess gives 0.
        const qint64 deadPid = gone.processId();
        QVERIFY(gone.waitForFinished());
        QFile lock(root + "/staged-killed/.in-use.lock");
        QVERIFY(lock.open(QIODevice::WriteOnly));
        // The lock carries this machine's host name because a process number can be judged only on
        // the machine that wrote it.
        lock.write(QByteArray::number(deadPid) + "\nvorlane\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        lock.close();
        // Held by the test itself, a live process, while the client starts, so this folder must
        // survive the clean-up.
        StagingFolder inUse(root);

        host.serve(Signing::pinnedKey, Body::exact);  // the client starts

        QVERIFY(!QFileInfo::exists(root + "/staged-killed"));
        QVERIFY(!QFileInfo::exists(root + "/staged-nolock"));
        QVERIFY(QFileInfo::exists(inUse.path()));
        QVERIFY(QFileInfo::exists(root + "/other"));
    }

    // The artifact may come from a mirror on another https host (the signed descriptor pins its
    // digest and length), but never over http; the index and the descriptor follow no such redirect.
    void artifactRedirects_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<UpdaterPhase>("phase");
        QTest::newRow("artifact to https mirror") << QByteArray("/r/vorlane.zip") << QByteArray("https://mirror.test/m/vorlane.zip")
                                                  << UpdaterPhase::readyToInstall;
        QTest::newRow("artifact to http mirror") << QByteArray("/r/vorlane.zip") << QByteArray("http://mirror.test/m/vorlane.zip")
                                                 << UpdaterPhase::failed;
        QTest::newRow("descriptor to https mirror") << QByteArray("/r/release.json") << QByteArray("https://mirror.test/m/release.json")
                                                    << UpdaterPhase::failed;
    }
    void artifactRedirects() {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, location);
        QFETCH(UpdaterPhase, phase);
        ReleaseHost host;
        // Scripted before serve, so the redirect is the first answer to that path. The mirror on
        // the next line offers the true artifact, which leaves the address as the only reason to
        // refuse.
        host.transport->on("GET", QString::fromLatin1(path), FakeAnswer::raw(302, {}).withHeader("Location", location));
        host.transport->on("GET", "/m/vorlane.zip", FakeAnswer::raw(200, host.artifact));
        host.serve(Signing::pinnedKey, Body::exact);
        // The descriptor row already fails in the check, so its download is not started.
        if (host.check() == UpdateCheckResult::available) host.download();
        QCOMPARE(host.updater->state().phase, phase);
        // The http row expects 0 requests: the redirect is refused before the mirror is contacted,
        // not after the bytes have come in.
        QCOMPARE(host.transport->count("GET", "/m/vorlane.zip"), location.startsWith("https://mirror.test/m/vorlane") ? 1 : 0);
        QCOMPARE(host.transport->count("GET", "/m/release.json"), 0);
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
        // More than two reports show that the progress moves while the pieces arrive and does not
        // just jump to the end.
        QVERIFY(progress.size() > 2);
        QCOMPARE(progress.last(), qint64(host.artifact.size()));
        // The requests carry no headers of the app's own, so nothing like a session token goes to
        // the release host.
        for (const RecordedRequest& request : host.transport->requests()) QVERIFY(request.headers.isEmpty());

        host.updater->startInstall();
        QCOMPARE(host.installer->requests.size(), 1);
        const InstallRequest& request = host.installer->requests[0];
        QCOMPARE(request.kind, InstallRequest::Kind::replaceFolder);
        QCOMPARE(request.installFolder, QStringLiteral("/opt/vorlane"));
        QFile program(QDir(request.stagedPath).filePath("vorlane.exe"));
        QVERIFY(program.open(QIODevice::ReadOnly));
        QCOMPARE(program.readAll(), QByteArray("program"));
        // request refers into the installer that the client owns, so it must not be used from here
        // on.
        host.updater.reset();
        QCOMPARE(host.stagedFolders(), 1);  // handed over to the installer
    }

    void installerGetsTheComposedArguments() {
        ReleaseHost host;
        host.artifact = "MZ stand-in installer";
        host.descriptor.merge_patch(parseJson(R"({"artifact": {"kind": "innoInstaller"},
            "install": {"strategy": "innoInstaller", "inno": {"silentArgs": ["/VERYSILENT", "/DIR=C:\\evil", "/LOADINF=x"],
                        "requiresElevation": "never"}}})"));
        // Set by hand because describe would rebuild the descriptor and lose the installer
        // settings merged in above.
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
        // Of the arguments in the descriptor the silent switch is passed on, while those that
        // choose a folder or load settings are dropped, so a descriptor cannot steer the installer
        // elsewhere.
        QCOMPARE(request.arguments.first(), QStringLiteral("/VERYSILENT"));
        QVERIFY(!request.arguments.join(' ').contains("evil"));
        QVERIFY(!request.arguments.join(' ').contains("LOADINF"));
        QCOMPARE(request.elevation, Elevation::never);
    }

    void badArtifactsFailAndLeaveNoStaging_data() {
        QTest::addColumn<Body>("body");
        QTest::addColumn<QString>("error");
        // Just the start of the message is compared, since the rest holds values that depend on
        // the artifact.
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
        // After a failure startInstall must do nothing: no request may reach the installer.
        host.updater->startInstall();
        QVERIFY(host.installer->requests.isEmpty());
    }

    // Each fetch from the release host ends: a stall (less than 1 KiB in 30 s) or its overall
    // limit fails it, on the scheduler, and the client says why.
    void slowHostsTimeOut_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("chunk");
        QTest::addColumn<int>("everyMs");
        QTest::addColumn<int>("failsAtMs");
        QTest::addColumn<QString>("error");
        const QString stalled = QStringLiteral("更新服务器长时间没有数据，请稍后再试");
        const QString overall = QStringLiteral("更新服务器响应超时，请稍后再试");
        // One byte every 5 s makes about six bytes in 30 s, far below 1 KiB, so the stall rule
        // ends it at 30,000 ms.
        QTest::newRow("index, 1 byte every 5 s") << "/app-archive.json" << 1 << 5000 << 30'000 << stalled;
        // 2 KiB every 10 s passes the stall rule with about 6 KiB in 30 s. Some 12 KiB of the 512
        // KiB are in after a minute, when the overall limit ends it.
        QTest::newRow("index, 2 KiB every 10 s") << "/app-archive.json" << 2048 << 10'000 << 60'000 << overall;
        QTest::newRow("descriptor, 1 byte every 5 s") << "/r/release.json" << 1 << 5000 << 30'000 << stalled;
        QTest::newRow("descriptor, 2 KiB every 10 s") << "/r/release.json" << 2048 << 10'000 << 60'000 << overall;
        QTest::newRow("artifact, 1 byte every 5 s") << "/r/vorlane.zip" << 1 << 5000 << 30'000 << stalled;
    }
    void slowHostsTimeOut() {
        QFETCH(QString, path);
        QFETCH(int, chunk);
        QFETCH(int, everyMs);
        QFETCH(int, failsAtMs);
        QFETCH(QString, error);
        ReleaseHost host;
        // Never complete within the limits: far longer than they allow at this pace.
        host.transport->on("GET", path, FakeAnswer::raw(200, QByteArray(512 * 1024, ' ')));
        host.slow->trickle(path, chunk, everyMs);
        host.serve(Signing::pinnedKey, Body::exact);
        // An artifact is fetched only after a successful check, so that comes first. It takes no
        // time on the fake clock, which means failsAtMs still counts from the start of the slow
        // fetch.
        const bool artifact = path.endsWith(".zip");
        std::shared_ptr<TaskProbe<UpdateCheckResult>> check;
        if (artifact) {
            QCOMPARE(host.check(), UpdateCheckResult::available);
            host.updater->startDownload();
        } else {
            check = vl::test::probe(host.updater->checkForUpdates());
        }
        const auto ended = [&] { return artifact ? host.updater->state().phase == UpdaterPhase::failed : check->done; };
        // Stopping one millisecond early and then taking that millisecond pins the limit from both
        // sides, for example open at 29,999 and ended at 30,000.
        host.clock.advance(failsAtMs - 1);
        QVERIFY(!ended());
        host.clock.advance(1);
        for (int i = 0; i < 5; ++i) host.clock.advance(0);
        QVERIFY(ended());
        // For the artifact there is no check to look at; its failure shows in the phase and the
        // error.
        if (check) QCOMPARE(*check->value, UpdateCheckResult::failed);
        QCOMPARE(host.updater->state().phase, UpdaterPhase::failed);
        QCOMPARE(host.updater->state().error, error);
        QCOMPARE(host.stagedFolders(), 0);
    }

    // The digest and the unpacking run off the UI thread: when the last byte is in, the client
    // is preparing and the event loop is free; its progress moves in steps on the UI thread, and
    // it ends ready to install.
    void preparesOffTheUiThread() {
        ReleaseHost host;
        host.artifact = largeZip(3, 1 << 20);
        // The digest and length must follow the new artifact before serve signs them. The larger
        // zip gives the worker enough to do for steps in between to show.
        host.describe();
        host.serve(Signing::pinnedKey, Body::exact);
        QCOMPARE(host.check(), UpdateCheckResult::available);
        QList<UpdaterState> preparing;
        connect(host.updater.get(), &DesktopUpdater::changed, this, [&] {
            if (host.updater->state().phase == UpdaterPhase::preparing) preparing << host.updater->state();
        });
        host.receive();
        // The worker's result can reach the client only through the event loop, which has not run
        // yet, so the phase cannot have moved on.
        QCOMPARE(host.updater->state().phase, UpdaterPhase::preparing);
        QVERIFY(host.waitWhilePreparing());
        QCOMPARE(host.updater->state().phase, UpdaterPhase::readyToInstall);

        // True when the step's progress never falls, reports the expected total and has a value
        // strictly between 0 and that total. With a total of 3145728, the values 0, 1048576,
        // 3145728 pass; 0 is skipped, and a lone 3145728 fails because nothing lies in between.
        const auto movedWithin = [&preparing](PrepareStep step, qint64 total) {
            qint64 last = -1;
            bool between = false;
            for (const UpdaterState& state : preparing) {
                if (state.step != step || state.received == 0) continue;
                if (state.received < last || state.total != total) return false;
                between = between || state.received < total;
                last = state.received;
            }
            return between;
        };
        QVERIFY(movedWithin(PrepareStep::verifying, host.artifact.size()));
        // Verifying counts the bytes of the archive, unpacking the bytes that come out of it:
        // three files of 1 MiB.
        QVERIFY(movedWithin(PrepareStep::unpacking, 3 << 20));
    }

    // An updater that goes while the work runs off the UI thread stops that work; the staging
    // folder goes once the work has ended, never under it.
    void anUpdaterThatGoesStopsItsPreparing() {
        ReleaseHost host;
        host.artifact = largeZip(4, 1 << 20);
        host.describe();
        host.serve(Signing::pinnedKey, Body::exact);
        QCOMPARE(host.check(), UpdateCheckResult::available);
        host.receive();
        QCOMPARE(host.updater->state().phase, UpdaterPhase::preparing);
        QCOMPARE(host.stagedFolders(), 1);
        host.updater.reset();
        // The folder need not be gone as soon as the client is, because the worker may still be
        // writing in it, so the test waits for it to vanish.
        QVERIFY(QTest::qWaitFor([&host] { return host.stagedFolders() == 0; }, 120'000));
    }

    void operationsAreSerialised() {
        ReleaseHost host;
        // The delay of 1000 ms holds the download open while a second check and a second download
        // are asked for.
        host.transport->on("GET", "/r/vorlane.zip", FakeAnswer::raw(200, host.artifact).after(1000));
        host.serve(Signing::pinnedKey, Body::exact);
        QCOMPARE(host.check(), UpdateCheckResult::available);
        host.updater->startDownload();
        host.clock.advance(0);
        QCOMPARE(host.updater->state().phase, UpdaterPhase::downloading);
        // The caller gets the earlier result at once. That the index was still fetched just once
        // shows no new check was made.
        QCOMPARE(host.check(), UpdateCheckResult::available);  // no new check during a download
        QCOMPARE(host.transport->count("GET", "/app-archive.json"), 1);
        host.updater->startDownload();  // a second download is not started
        host.clock.advance(1000);
        for (int i = 0; i < 5; ++i) host.clock.advance(0);
        QVERIFY(host.waitWhilePreparing());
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
        // The clock does not move after this, so both callers must hear of the end from the
        // destruction itself, not from a late answer or a timeout.
        host.updater.reset();
        QVERIFY(host.transport->requests().first().aborted);
        QVERIFY(first->done && joined->done);
        QCOMPARE(*joined->value, UpdateCheckResult::failed);
        QCOMPARE(host.transport->count("GET", "/app-archive.json"), 1);
    }
};

// No widgets are used, so no display is needed, but there is an event loop, which the hand-over
// from the worker thread depends on.
QTEST_GUILESS_MAIN(TestUpdateClient)
#include "test_update_client.moc"
