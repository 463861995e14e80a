// The release index and the release descriptor: what they accept and each rule's refusal.

#include "features/update/model/release_descriptor.h"
#include "features/update/model/release_index.h"
#include "features/update/model/update_error.h"
#include "features/update/state/desktop_updater_provider.h"

#include <QtTest>

using namespace vl;

namespace {

// Builds a descriptor that ReleaseDescriptor::fromJson() accepts as it stands. The refusal rows
// each patch a fresh copy, so everything they leave alone must stay valid, or another rule's
// message would come back instead of the expected one. The thumbprint mixes upper and lower case
// and still passes, while artifact.sha256 has to be lowercase. Inside the raw string, \/ is a JSON
// escape that reads as a plain slash.
Json validDescriptor() {
    return parseJson(R"({
        "schemaVersion": 3, "packageId": "cn.vorlane.desktop", "appName": "Vorlane",
        "version": "0.3.25", "buildNumber": 31, "platform": "windows", "channel": "stable",
        "artifact": {"kind": "innoInstaller", "url": "https:\/\/releases.example/0.3.25/setup.exe",
                     "sha256": "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef", "length": 1024},
        "install": {"strategy": "innoInstaller",
                    "inno": {"silentArgs": ["/VERYSILENT"], "logFileName": "update.log", "requiresElevation": "always",
                             "authenticode": {"required": true, "sha256Thumbprints": ["ABCDEF0123456789abcdef0123456789abcdef0123456789abcdef0123456789"]}}},
        "minimumOS": {"windows": "10.0"},
        "deltaArtifacts": [{"fromVersion": "0.3.24", "kind": "bsdiff", "url": "https:\/\/releases.example/d",
                            "sha256": "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef", "length": 10}],
        "minimumUpdaterVersion": "2.7.0", "generatedAt": "2026-03-01T08:00:00Z"})");
}

// The index counterpart of validDescriptor(). Some gaps are deliberate inputs for indexReads():
// enforcedAfter carries no time zone, the item names no channel, and freshInstall has no message.
// Filling them in would leave the defaults untested.
Json validIndex() {
    return parseJson(R"({
        "schemaVersion": 3, "appName": "Vorlane",
        "supportPolicy": {"minimumSupportedVersion": "0.3.0", "enforcedAfter": "2026-05-01T00:00:00"},
        "items": [{"release": "https:\/\/releases.example/0.3.25/release.json", "version": "0.3.25",
                   "shortVersion": 31, "platform": "windows", "mandatory": true,
                   "rollout": {"percentage": 100, "salt": "s"},
                   "freshInstall": {"downloadUrl": "https:\/\/vorlane.example/download"}}]})");
}

// Reads `json` patched with `patch` and expects the refusal `message`.
template <class Record>
void expectRefused(Json json, const QByteArray& patch, const QString& message) {
    // A JSON merge patch merges objects member by member, removes a member whose patch value is
    // null, and replaces arrays whole. So {"artifact": {"length": null}} drops only length and
    // keeps kind, url and sha256, whereas a patched "items" list leaves nothing of the fixture's
    // item.
    json.merge_patch(parseJson(patch));
    try {
        Record::fromJson(json);
        // Reached only when fromJson() returned without throwing. QFAIL records the failure and
        // leaves this helper, not the calling test, so statements added after a call to
        // expectRefused() would still run.
        QFAIL("accepted");
    } catch (const UpdateError& e) {
        // The whole text is compared, so rewording a refusal means changing its row too. Only
        // UpdateError is caught: another exception type passes through and does not count as a
        // refusal.
        QCOMPARE(e.message(), message);
    }
}

}  // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills a table first, then the
// slot of the same name runs once per row and reads the columns by name with QFETCH. The two
// refusal tests share one path: fixture, patch, fromJson(), message. A new rule therefore needs
// only a new row.
class TestUpdateRecords : public QObject {
    Q_OBJECT
private slots:
    // The built-in index address: trimmed; blank or unparsable text means no address, so no client.
    void indexAddress_data() {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QString>("address");  // empty: none
        QTest::newRow("empty") << "" << "";
        QTest::newRow("only spaces") << "   " << "";
        QTest::newRow("tabs and newlines") << "\t\n " << "";
        // QUrl by itself takes this text as a valid relative path, so a validity check alone would
        // not reject it; the missing scheme has to count as well.
        QTest::newRow("no scheme") << "releases.example/app-archive.json" << "";
        // The bracket opens an IPv6 host and is never closed, so the text does not parse as a URL.
        QTest::newRow("broken host") << "https://[releases/app-archive.json" << "";
        QTest::newRow("padded") << "  https://releases.example/vorlane/app-archive.json \n"
                                << "https://releases.example/vorlane/app-archive.json";
    }
    void indexAddress() {
        QFETCH(QString, configured);
        QFETCH(QString, address);
        const std::optional<QUrl> url = releaseIndexAddress(configured);
        // An empty expected address stands for "no value", so this compares presence first. On a
        // mismatch QCOMPARE returns, and the next line compares text only when there is a URL.
        QCOMPARE(url.has_value(), !address.isEmpty());
        if (url) QCOMPARE(url->toString(), address);
    }

    void indexReads() {
        const ReleaseIndex index = ReleaseIndex::fromJson(validIndex());
        QCOMPARE(index.appName, QStringLiteral("Vorlane"));
        QCOMPARE(index.supportPolicy->minimumSupportedVersion, QStringLiteral("0.3.0"));
        // The fixture's time has no zone and must be read as UTC. Read as local time, it would be
        // a different instant on a machine whose zone is not UTC.
        QCOMPARE(index.supportPolicy->enforcedAfter, QDateTime(QDate(2026, 5, 1), QTime(0, 0), Qt::UTC));
        // Also guards the access below: if the count is not 1, QCOMPARE returns before items[0] is
        // touched.
        QCOMPARE(index.items.size(), 1);
        const ReleaseIndexItem& item = index.items[0];
        QCOMPARE(item.release, QUrl("https://releases.example/0.3.25/release.json"));
        QCOMPARE(item.buildNumber, std::optional<qint64>(31));  // from shortVersion
        // The fixture item has no channel, so this checks the default.
        QCOMPARE(item.channel, QStringLiteral("stable"));
        QVERIFY(item.mandatory);
        QCOMPARE(item.rollout->percentage, 100);
        QCOMPARE(item.freshInstall->message, std::nullopt);
    }

    // Rows that patch "items" replace the entire list, so each has to spell out a full item. They
    // give release "x" to get past the missing-release rule and reach the one under test. Rows
    // that patch supportPolicy with an object merge into it and keep its other member.
    void indexRefused_data() {
        QTest::addColumn<QByteArray>("patch");
        QTest::addColumn<QString>("message");
        QTest::newRow("schema 2") << QByteArray(R"({"schemaVersion": 2})") << "Release index must include schemaVersion 3.";
        QTest::newRow("no schema") << QByteArray(R"({"schemaVersion": null})") << "Release index must include schemaVersion 3.";
        QTest::newRow("policy list") << QByteArray(R"({"supportPolicy": []})") << "Release index supportPolicy must be an object.";
        QTest::newRow("policy blank version") << QByteArray(R"({"supportPolicy": {"minimumSupportedVersion": "  "}})")
                                              << "supportPolicy.minimumSupportedVersion must be a non-empty string.";
        QTest::newRow("policy bad time") << QByteArray(R"({"supportPolicy": {"enforcedAfter": "soon"}})")
                                         << "supportPolicy.enforcedAfter must be a non-empty ISO-8601 string.";
        QTest::newRow("item without release") << QByteArray(R"({"items": [{"version": "1"}]})")
                                              << "Release index schema v3 items must include release.";
        QTest::newRow("rollout text") << QByteArray(R"({"items": [{"release": "x", "rollout": "all"}]})")
                                      << "Release index rollout must be an object.";
        // One past the upper bound; indexReads() covers 100 as accepted.
        QTest::newRow("rollout 101") << QByteArray(R"({"items": [{"release": "x", "rollout": {"percentage": 101, "salt": "s"}}]})")
                                     << "Release rollout percentage must be an integer from 0 to 100.";
        // Within 0 to 100 but not whole, so it fails on type rather than range.
        QTest::newRow("rollout real") << QByteArray(R"({"items": [{"release": "x", "rollout": {"percentage": 99.5, "salt": "s"}}]})")
                                      << "Release rollout percentage must be an integer from 0 to 100.";
        QTest::newRow("rollout no salt") << QByteArray(R"({"items": [{"release": "x", "rollout": {"percentage": 5}}]})")
                                         << "Release rollout salt must be a non-empty string.";
        QTest::newRow("fresh install number") << QByteArray(R"({"items": [{"release": "x", "freshInstall": 1}]})")
                                              << "Release index freshInstall must be an object.";
        QTest::newRow("fresh install no url") << QByteArray(R"({"items": [{"release": "x", "freshInstall": {}}]})")
                                              << "freshInstall.downloadUrl must be a non-empty string.";
        // The downloadUrl is present so that the wrongly typed message is what gets refused;
        // leaving message out is fine, as indexReads() shows.
        QTest::newRow("fresh install message") << QByteArray(R"({"items": [{"release": "x", "freshInstall": {"downloadUrl": "u", "message": 3}}]})")
                                               << "freshInstall.message must be a string when present.";
    }
    void indexRefused() {
        QFETCH(QByteArray, patch);
        QFETCH(QString, message);
        expectRefused<ReleaseIndex>(validIndex(), patch, message);
    }

    void descriptorReads() {
        const ReleaseDescriptor d = ReleaseDescriptor::fromJson(validDescriptor());
        QCOMPARE(d.version, QStringLiteral("0.3.25"));
        QCOMPARE(d.buildNumber, std::optional<qint64>(31));
        QCOMPARE(d.artifact.kind, ArtifactKind::innoInstaller);
        QCOMPARE(d.artifact.length, qint64(1024));
        QCOMPARE(d.install.inno->silentFlag(), QStringLiteral("/VERYSILENT"));
        QCOMPARE(d.install.inno->requiresElevation, Elevation::always);
        QCOMPARE(d.install.inno->logFileName, std::optional<QString>("update.log"));
        // The fixture does not set this, so true is the default.
        QVERIFY(d.install.inno->relaunchAfterInstall);
        QCOMPARE(d.minimumOS.size(), 1);
        QCOMPARE(d.deltaArtifacts.size(), 1);
        QCOMPARE(d.generatedAt, QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC));
    }

    void descriptorRefused_data() {
        QTest::addColumn<QByteArray>("patch");
        QTest::addColumn<QString>("message");
        // The patch is wrapped in QByteArray because the column has that type; a bare char pointer
        // streamed into a row is stored as a QString and would not match it.
        const auto row = [](const char* name, const char* patch, const char* message) {
            QTest::newRow(name) << QByteArray(patch) << QString::fromUtf8(message);
        };
        row("schema 4", R"({"schemaVersion": 4})", "Unsupported release descriptor schema version: 4");
        row("no package", R"({"packageId": " "})", "release.json packageId is required.");
        row("no version", R"({"version": null})", "release.json version is required.");
        row("negative build", R"({"buildNumber": -1})", "release.json buildNumber must be zero or greater when provided.");
        row("no platform", R"({"platform": ""})", "release.json platform is required.");
        row("artifact kind", R"({"artifact": {"kind": "exe"}})", "Unsupported release artifact kind: exe");
        row("ftp url", R"({"artifact": {"url": "ftp:\/\/releases.example/a"}})", "Unsupported update URL scheme: ftp");
        // Three slashes leave the host empty and make /a the path.
        row("url without host", R"({"artifact": {"url": "https:\/\/\/a"}})", "Artifact URL must be exact and absolute: https:///a");
        // Right length and valid hex digits, so letter case is the sole reason for refusal.
        row("uppercase sha", R"({"artifact": {"sha256": "0123456789ABCDEF0123456789abcdef0123456789abcdef0123456789abcdef"}})",
            "release.json artifact.sha256 must be 64 lowercase hex characters.");
        row("short sha", R"({"artifact": {"sha256": "abc"}})", "release.json artifact.sha256 must be 64 lowercase hex characters.");
        row("no length", R"({"artifact": {"length": null}})", "release.json artifact.length is required.");
        // A negative length gets the same message as a missing one.
        row("negative length", R"({"artifact": {"length": -5}})", "release.json artifact.length is required.");
        row("no strategy", R"({"install": {"strategy": null}})", "release.json install.strategy is required.");
        row("inno artifact, zip strategy", R"({"install": {"strategy": "zip"}})",
            "release.json innoInstaller artifacts require install.strategy innoInstaller.");
        row("inno on macos", R"({"platform": "macos"})", "release.json innoInstaller is only supported for windows installer artifacts.");
        row("inno without options", R"({"install": {"inno": null}})", "release.json install.inno is required for innoInstaller.");
        row("silent args empty", R"({"install": {"inno": {"silentArgs": []}}})", "release.json install.inno.silentArgs must not be empty.");
        // The patched array replaces the fixture's, so /VERYSILENT is gone and no silent flag
        // remains.
        row("silent args injected", R"({"install": {"inno": {"silentArgs": ["/DIR=C:\\evil"]}}})",
            "release.json install.inno.silentArgs must include /VERYSILENT or /SILENT.");
        row("silent args text", R"({"install": {"inno": {"silentArgs": "/SILENT"}}})", "release.json install.inno.silentArgs must be a list.");
        row("log path", R"({"install": {"inno": {"logFileName": "..\\..\\x.log"}}})", "release.json install.inno.logFileName must be a simple file name.");
        row("elevation", R"({"install": {"inno": {"requiresElevation": "sometimes"}}})",
            "release.json install.inno.requiresElevation must be auto, always, or never.");
        row("thumbprint", R"({"install": {"inno": {"authenticode": {"sha256Thumbprints": ["ab"]}}}})",
            "release.json Authenticode SHA-256 thumbprints must be 64 hex characters.");
        // "required": true survives from the fixture, and that is what makes an empty list
        // unacceptable.
        row("thumbprints required", R"({"install": {"inno": {"authenticode": {"sha256Thumbprints": []}}}})",
            "release.json install.inno.authenticode.sha256Thumbprints is required when Authenticode is required.");
        // Kind and strategy fit each other here; the platform, still windows from the fixture, is
        // what breaks the rule.
        row("dmg on windows", R"({"artifact": {"kind": "dmg"}, "install": {"strategy": "wholeBundleReplace"}})",
            "release.json dmg artifacts are only supported for macos wholeBundleReplace.");
        row("pkg strategy, zip artifact", R"({"artifact": {"kind": "zip"}, "install": {"strategy": "pkgInstaller"}})",
            "release.json pkgInstaller strategy is only supported for pkgInstaller artifacts.");
        row("minimumOS list", R"({"minimumOS": []})", "release.json minimumOS must be an object.");
        row("minimumOS empty value", R"({"minimumOS": {"windows": ""}})", "release.json minimumOS entries must use non-empty strings.");
        row("deltas object", R"({"deltaArtifacts": {}})", "release.json deltaArtifacts must be a list.");
        row("delta not object", R"({"deltaArtifacts": [1]})", "release.json deltaArtifacts entries must be objects.");
    }
    void descriptorRefused() {
        QFETCH(QByteArray, patch);
        QFETCH(QString, message);
        expectRefused<ReleaseDescriptor>(validDescriptor(), patch, message);
    }

    // The null removes install.inno, which an innoInstaller artifact may not omit. Kind and
    // strategy change together because the pairing is checked too. A refusal would throw out of
    // this test and fail it.
    void zipDescriptorNeedsNoInstallerOptions() {
        Json descriptor = validDescriptor();
        descriptor.merge_patch(parseJson(R"({"artifact": {"kind": "zip"}, "install": {"strategy": "zipReplace", "inno": null}})"));
        QCOMPARE(ReleaseDescriptor::fromJson(descriptor).artifact.kind, ArtifactKind::zip);
    }
};

// Supplies main() with a QCoreApplication, so the tests run without a display. The moc output is
// included after it because the Q_OBJECT class is defined in this .cpp; without it the class's
// meta-object code would be missing at link time.
QTEST_GUILESS_MAIN(TestUpdateRecords)
#include "test_update_records.moc"
