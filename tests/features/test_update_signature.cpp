// What a release signature covers and which keys it accepts; and the installer request the program
// composes from a verified descriptor.

#include "features/update/data/install_plan.h"
#include "features/update/data/release_signing.h"
#include "features/update/model/update_error.h"

#include <QtTest>

using namespace vl;
namespace rs = vl::release_signing;

namespace {

// A seed of 32 equal bytes gives the same key pair on each call, so a test can sign and check with
// a key named by one letter. 'k' plays the pinned key.
rs::KeyPair keyOf(char fill) { return *rs::keyPairFromSeed(std::string(32, fill)); }

Json descriptor() {
    return parseJson(R"({"schemaVersion": 3, "packageId": "cn.vorlane.desktop", "version": "0.3.25", "buildNumber": 31,
        "platform": "windows", "channel": "stable",
        "artifact": {"kind": "innoInstaller", "url": "https:\/\/releases.example/setup.exe",
                     "sha256": "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef", "length": 1024},
        "install": {"strategy": "innoInstaller", "inno": {"silentArgs": ["/SILENT"]}}})");
}

// Signs in place: signDescriptor adds the "signature" member to the object it is given, and the
// tests then alter that object or its signature.
Json signedDescriptor() {
    Json d = descriptor();
    rs::signDescriptor(d, keyOf('k'));
    return d;
}

// Changes only the "inno" section. A merge patch keeps the members it does not name, so silentArgs
// stays ["/SILENT"] unless the patch brings its own list, which replaces the old one whole. The
// result is unsigned, which does not stop composeInstall.
ReleaseDescriptor innoDescriptor(const char* innoPatch) {
    Json d = descriptor();
    Json patch = Json::object();
    patch["install"]["inno"] = parseJson(innoPatch);
    d.merge_patch(patch);
    return ReleaseDescriptor::fromJson(d);
}

}  // namespace

class TestUpdateSignature : public QObject {
    Q_OBJECT
private slots:
    void signedDescriptorVerifies() {
        const Json d = signedDescriptor();
        QCOMPARE(rs::signatureProblem(d, keyOf('k').publicKey), std::nullopt);
        // Key order is not part of what is signed.
        Json reordered = Json::object();
        // Walking backwards inserts the top-level members in reverse; nested objects keep their
        // order.
        for (auto it = d.crbegin(); it != d.crend(); ++it) reordered[it.key()] = it.value();
        QCOMPARE(rs::signatureProblem(reordered, keyOf('k').publicKey), std::nullopt);
    }

    void refused_data() {
        QTest::addColumn<QByteArray>("patch");
        QTest::addColumn<QString>("problem");
        const auto row = [](const char* name, const char* patch, const char* problem) {
            QTest::newRow(name) << QByteArray(patch) << QString::fromUtf8(problem);
        };
        const char* changed = "release.json signature does not match its contents.";
        row("version", R"({"version": "9.9.9"})", changed);
        row("build", R"({"buildNumber": 99})", changed);
        row("artifact url", R"({"artifact": {"url": "https:\/\/elsewhere.example/setup.exe"}})", changed);
        row("sha256", R"({"artifact": {"sha256": "1123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"}})", changed);
        row("length", R"({"artifact": {"length": 1025}})", changed);
        row("install section", R"({"install": {"inno": {"requiresElevation": "always"}}})", changed);
        // In a merge patch null removes the member, so this is a descriptor without any signature.
        row("missing", R"({"signature": null})", "release.json is not signed.");
        row("algorithm", R"({"signature": {"algorithm": "rsa"}})", "release.json signature algorithm must be ed25519.");
        row("malformed value", R"({"signature": {"value": "not base64!"}})", "release.json signature is malformed.");
        // "AAAA" is proper base64 but decodes to 3 bytes, where an Ed25519 signature has 64.
        row("short value", R"({"signature": {"value": "AAAA"}})", "release.json signature is malformed.");
    }
    void refused() {
        QFETCH(QByteArray, patch);
        QFETCH(QString, problem);
        Json d = signedDescriptor();
        // The patch comes after signing, so the signature still belongs to the old contents.
        // Below, value_or gives a wrongly accepted descriptor a readable text to fail with.
        d.merge_patch(parseJson(patch));
        QCOMPARE(QString::fromStdString(rs::signatureProblem(d, keyOf('k').publicKey).value_or("accepted")), problem);
    }

    void anotherKeyIsRefused() {
        Json d = descriptor();
        rs::signDescriptor(d, keyOf('x'));
        QCOMPARE(rs::signatureProblem(d, keyOf('k').publicKey), std::optional<std::string>("release.json is signed with an unknown key."));
        // Claiming the pinned key's id does not help a signature made with another key.
        d["signature"]["publicKeyId"] = rs::keyId(keyOf('k').publicKey);
        // A foreign key id was refused above as an unknown key. With a matching id the check gets
        // as far as the signature itself, which fails.
        QCOMPARE(rs::signatureProblem(d, keyOf('k').publicKey),
                 std::optional<std::string>("release.json signature does not match its contents."));
        QCOMPARE(rs::signatureProblem(d, ""), std::optional<std::string>("No release signing key is configured."));
    }

    void installerArgumentsAreTheProgramsOwn_data() {
        QTest::addColumn<QByteArray>("inno");
        QTest::addColumn<QStringList>("arguments");
        // Of silentArgs only the degree of silence is used, and the stronger one wins when both
        // are there. /DIR and /LOG are built from the program's own paths, not from the
        // descriptor.
        QTest::newRow("very silent, injected arguments dropped")
            << QByteArray(R"({"silentArgs": ["/SILENT", "/VERYSILENT", "/DIR=C:\\evil", "/LOG=C:\\x"]})")
            << QStringList{"/VERYSILENT", "/SUPPRESSMSGBOXES", "/NORESTART", "/CLOSEAPPLICATIONS", "/RESTARTAPPLICATIONS",
                           "/LOG=/stage/vorlane-update.log", "/DIR=/opt/vorlane"};
        // Without inheritInstallDirectory no /DIR is passed at all, and turning off the relaunch
        // swaps /RESTARTAPPLICATIONS for its opposite. The log name keeps its space unquoted,
        // since the arguments form a list, not one command line.
        QTest::newRow("silent, own folder, no relaunch")
            << QByteArray(R"({"silentArgs": ["/SILENT"], "inheritInstallDirectory": false, "relaunchAfterInstall": false,
                             "logFileName": "setup log.txt"})")
            << QStringList{"/SILENT", "/SUPPRESSMSGBOXES", "/NORESTART", "/CLOSEAPPLICATIONS", "/NORESTARTAPPLICATIONS",
                           "/LOG=/stage/setup log.txt"};
    }
    void installerArgumentsAreTheProgramsOwn() {
        QFETCH(QByteArray, inno);
        QFETCH(QStringList, arguments);
        const InstallRequest request = composeInstall(innoDescriptor(inno.constData()), "/stage", "/stage/setup.exe", "/opt/vorlane");
        QCOMPARE(request.kind, InstallRequest::Kind::runInstaller);
        QCOMPARE(request.stagedPath, QStringLiteral("/stage/setup.exe"));
        QCOMPARE(request.arguments, arguments);
    }

    void authenticodeThumbprintsPassOnLowercase() {
        // The thumbprint comes in mixed case and leaves in lowercase, so its case no longer
        // matters to whoever compares it. It is passed on even though "required" is false.
        const InstallRequest request = composeInstall(
            innoDescriptor(R"({"authenticode": {"required": false, "sha256Thumbprints": ["ABCDEF0123456789abcdef0123456789abcdef0123456789abcdef0123456789"]},
                               "requiresElevation": "always"})"),
            "/stage", "/stage/setup.exe", "/opt/vorlane");
        QCOMPARE(request.authenticodeThumbprints, QStringList{"abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789"});
        QCOMPARE(request.elevation, Elevation::always);
    }

    void logFileNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "update.log" << true;
        QTest::newRow("spaces inside") << "setup log.txt" << true;
        QTest::newRow("COM10 is not reserved") << "COM10" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dots") << ".." << false;
        QTest::newRow("dots inside") << "a..log" << false;
        // On NTFS a colon leads to an alternate data stream of the file instead of being part of
        // its name.
        QTest::newRow("colon stream") << "update.log:hidden" << false;
        QTest::newRow("slash") << "logs/update.log" << false;
        QTest::newRow("backslash") << "logs\\update.log" << false;
        QTest::newRow("reserved") << "CON" << false;
        // Windows takes a device name for the device whatever its case, and an extension does not
        // make it an ordinary name.
        QTest::newRow("reserved any case with extension") << "nul.txt" << false;
        QTest::newRow("reserved port") << "lpt1.log" << false;
        // Windows drops a trailing dot, so the file would end up under another name than the one
        // asked for.
        QTest::newRow("trailing dot") << "update." << false;
        QTest::newRow("wildcard") << "update*.log" << false;
        QTest::newRow("control character") << "a\nb" << false;
    }
    void logFileNames() {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(isSafeLogFileName(name), safe);
    }

    void unsafeLogNameRefusesTheInstall() {
        // composeInstall applies the name check itself and throws, so no request comes out with
        // the name replaced or left out.
        QVERIFY_THROWS_EXCEPTION(UpdateError, composeInstall(innoDescriptor(R"({"logFileName": "CON"})"), "/s", "/s/x.exe", "/o"));
    }
};

QTEST_GUILESS_MAIN(TestUpdateSignature)
#include "test_update_signature.moc"
