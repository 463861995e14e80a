/*
 * Checks how version texts are ordered, which release is offered to an installed program, and how
 * the release JSON is read. Two orders stand side by side: compareVersion reads loose texts and
 * lets build numbers settle a tie, while compareSemantic works on texts that
 * SemanticVersion::parse has accepted. selectRelease is tried with a single item per row and then
 * with several competing ones. A _data method fills the table from which Qt Test runs the method
 * of the same name, once per row, so its column names must match the QFETCH names.
 */
#include "features/update/model/app_release.h"
#include "features/update/model/release_selection.h"
#include "features/update/model/semantic_version.h"
#include "features/update/model/update_error.h"

#include <QtTest>

using namespace vl;

class TestUpdateRelease : public QObject {
    Q_OBJECT
private slots:
    void versionOrder_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("buildA");
        QTest::addColumn<int>("buildB");
        QTest::addColumn<int>("expected");
        QTest::newRow("missing part is zero") << "1.2" << "1.2.0" << 0 << 0 << 0;
        QTest::newRow("builds decide") << "1.2" << "1.2.0" << 31 << 30 << 1;
        // Part by part 24 is more than 3, although as text "0.3.24" sorts before "0.3.3".
        QTest::newRow("numeric not text") << "0.3.24" << "0.3.3" << 0 << 0 << 1;
        // Only the letters go; the digit behind them still counts, so 2.0-rc1 ends up newer than
        // 2.0. compareSemantic has it the other way round: there a pre-release is older than its
        // release.
        QTest::newRow("letters dropped") << "2.0-rc1" << "2.0" << 0 << 0 << 1;
        QTest::newRow("letters dropped vs 2.0.0") << "2.0-rc1" << "2.0.0" << 0 << 0 << 1;
        QTest::newRow("prefix letter") << "V1.10" << "1.9" << 0 << 0 << 1;
        QTest::newRow("empty equals zero") << "" << "0.0.0" << 0 << 0 << 0;
        QTest::newRow("older") << "0.3.24" << "0.4" << 30 << 0 << -1;
        // Both second parts have more digits than a 64-bit integer holds and differ only in the
        // last one, so clamping or rounding them would make the two equal.
        QTest::newRow("huge parts") << "1.99999999999999999999999" << "1.99999999999999999999998" << 0 << 0 << 1;
        QTest::newRow("leading zeros") << "1.010" << "1.10" << 0 << 0 << 0;
    }
    void versionOrder() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, buildA);
        QFETCH(int, buildB);
        QFETCH(int, expected);
        QCOMPARE(compareVersion(a, b, buildA, buildB), expected);
        // Swapping the versions together with their builds must flip the sign, so each row covers
        // both directions, and a 0 stays 0.
        QCOMPARE(compareVersion(b, a, buildB, buildA), -expected);
    }

    // The release host's order, each row an item offered to an installed 0.3.24+30: build numbers
    // alone decide when the item has one, else the versions decide as semantic versions (a
    // pre-release older than its release); a candidate whose version is not semantic fails the check.
    void releaseOrder_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("build");  // -1: none
        QTest::addColumn<QString>("outcome");
        const QString offered = QStringLiteral("offered"), kept = QStringLiteral("not offered"),
                      fails = QStringLiteral("fails");
        QTest::newRow("next patch, next build") << "0.3.25" << 31 << offered;
        QTest::newRow("older version, higher build") << "0.3.23" << 99 << offered;
        QTest::newRow("newer version, lower build") << "0.3.25" << 29 << kept;
        QTest::newRow("newer version, same build") << "0.3.25" << 30 << kept;
        QTest::newRow("same version, higher build") << "0.3.24" << 31 << offered;
        QTest::newRow("pre-release, higher build") << "0.3.24-rc.1" << 99 << offered;
        QTest::newRow("build after plus stands in") << "0.3.24+31" << -1 << offered;
        QTest::newRow("build after plus, lower") << "0.3.25+29" << -1 << kept;
        QTest::newRow("build 0 does not count") << "0.3.25+29" << 0 << kept;
        QTest::newRow("no build: next patch") << "0.3.25" << -1 << offered;
        // Counted as a build, 0 would lose to 30. It is treated as none, so the versions decide
        // and 0.3.25 wins.
        QTest::newRow("no build: build 0, next patch") << "0.3.25" << 0 << offered;
        // Read semantically, the patch is 2 and 10 is a pre-release identifier; 2 is below 24, so
        // the item is older.
        QTest::newRow("no build: hyphen makes a pre-release of 0.3.2") << "0.3.2-10" << -1 << kept;
        QTest::newRow("no build: pre-release of the next patch") << "0.3.25-rc.1" << -1 << offered;
        QTest::newRow("no build: pre-release of the running version") << "0.3.24-rc.1" << -1 << kept;
        QTest::newRow("no build: minor compares as a number") << "0.10.0" << -1 << offered;
        QTest::newRow("no build: no version compares equal") << "" << -1 << kept;
        QTest::newRow("no build: letters glued to the patch") << "0.3.2rc9" << -1 << fails;
        QTest::newRow("no build: two parts") << "0.4" << -1 << fails;
        QTest::newRow("no build: leading zero") << "0.3.025" << -1 << fails;
        QTest::newRow("no build: prefix v") << "v0.3.25" << -1 << fails;
        // compareVersion copes with a part this long; the semantic reading refuses it.
        QTest::newRow("no build: part beyond 64 bits") << "0.3.99999999999999999999" << -1 << fails;
        QTest::newRow("newer build, two parts") << "0.4" << 31 << fails;
        QTest::newRow("newer build, no version") << "" << 31 << fails;
        // Build 29 already rules the item out, so a version that would fail in a candidate raises
        // no error here.
        QTest::newRow("older build, two parts") << "0.4" << 29 << kept;
    }
    void releaseOrder() {
        QFETCH(QString, version);
        QFETCH(int, build);
        QFETCH(QString, outcome);
        ReleaseIndex index;
        ReleaseIndexItem item;
        item.version = version;
        // A row's -1 leaves buildNumber empty while 0 is really set, so selectRelease gets the two
        // cases as different input.
        if (build >= 0) item.buildNumber = build;
        item.platform = QStringLiteral("windows");
        index.items = {item};
        const InstalledVersion installed{QStringLiteral("0.3.24"), 30, QStringLiteral("windows")};
        if (outcome == u"fails") {
            QVERIFY_THROWS_EXCEPTION(UpdateError, selectRelease(index, installed));
            return;
        }
        QCOMPARE(selectRelease(index, installed).has_value(), outcome == u"offered");
    }

    void semanticOrder_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("expected");
        QTest::newRow("pre-release before release") << "1.0.0-alpha" << "1.0.0" << -1;
        QTest::newRow("numeric identifiers as numbers") << "1.0.0-rc.10" << "1.0.0-rc.9" << 1;
        QTest::newRow("numeric before alphanumeric") << "1.0.0-1" << "1.0.0-alpha" << -1;
        QTest::newRow("more identifiers newer") << "1.0.0-alpha.1" << "1.0.0-alpha" << 1;
        // Unlike in selectRelease, the numbers after the plus have no weight: 5 against 7 gives 0.
        QTest::newRow("build metadata ignored") << "1.0.0+5" << "1.0.0+7" << 0;
        QTest::newRow("patch as a number") << "0.3.24" << "0.3.3" << 1;
    }
    void semanticOrder() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, expected);
        const auto va = SemanticVersion::parse(a), vb = SemanticVersion::parse(b);
        QVERIFY(va && vb);
        QCOMPARE(compareSemantic(*va, *vb), expected);
        QCOMPARE(compareSemantic(*vb, *va), -expected);
    }

    // Of several candidates the newest is taken; one rolled out to less than everyone is no
    // candidate, however newer it is.
    void candidates() {
        ReleaseIndex index;
        const auto item = [](const char* version, int percentage) {
            ReleaseIndexItem i;
            i.version = QString::fromLatin1(version);
            i.platform = QStringLiteral("windows");
            // At 100 the rollout stays unset, which is how an item for everyone looks here; 99 and
            // 0 both get one.
            if (percentage < 100) i.rollout = ReleaseRollout{percentage, QStringLiteral("s")};
            return i;
        };
        const InstalledVersion installed{QStringLiteral("0.3.24"), 30, QStringLiteral("windows")};
        // No item has a build, so the versions decide. 0.3.27 at 99 percent and 0.3.26 at 0 drop
        // out, 0.3.2-10 is older than the installed 0.3.24, and of the two left 0.3.26-rc.1 beats
        // 0.3.25, because 26 against 25 settles it before the pre-release matters.
        index.items = {item("0.3.26-rc.1", 100), item("0.3.25", 100), item("0.3.26", 0), item("0.3.27", 99), item("0.3.2-10", 100)};
        QCOMPARE(selectRelease(index, installed)->version, QStringLiteral("0.3.26-rc.1"));
        index.items = {item("0.3.26", 0), item("0.3.27", 50)};
        QVERIFY(!selectRelease(index, installed));
    }

    void releaseReads() {
        const AppRelease r = AppRelease::fromJson(parseJson(R"({
            "latest": {"version": "0.3.25", "build": 31.9}, "min_supported": "0.3.0", "published_at": "2026-03-01",
            "notes": ["修了回放的卡顿", 2],
            "platforms": {"windows": {"kind": "download", "url": "https:\/\/example.com/v.exe", "note": "64 位"},
                          "linux": {"kind": "Script", "url": "https:\/\/example.com/i.sh"},
                          "macos": {"kind": "store", "url": ""},
                          "web": {"kind": "web", "url": "https:\/\/example.com", "version": "0.3.24"}}})"));
        QCOMPARE(r.version, QStringLiteral("0.3.25"));
        // 31.9 is cut to 31, not rounded to 32.
        QCOMPARE(r.build, qint64(31));
        QCOMPARE(r.notes, (QStringList{"修了回放的卡顿", "2"}));
        QCOMPARE(r.platforms.size(), 4);
        // The platforms keep the order of the JSON text; sorted by name, macos would be at
        // position 1.
        QCOMPARE(r.platforms[1].first, QStringLiteral("linux"));
        QVERIFY(r.forPlatform("windows")->actionable());
        // The kind "Script" is not recognised and turns into none, so even with an address there
        // is nothing to act on.
        QCOMPARE(r.forPlatform("linux")->kind, ReleaseKind::none);
        QVERIFY(!r.forPlatform("linux")->actionable());
        QVERIFY(!r.forPlatform("macos")->actionable());
        QCOMPARE(r.forPlatform("web")->version.value(), QStringLiteral("0.3.24"));
        QVERIFY(!r.forPlatform("android"));

        // Absent members get defaults, so an empty object is still a readable release.
        const AppRelease bare = AppRelease::fromJson(Json::object());
        QCOMPARE(bare.version, QStringLiteral("0.0.0"));
        QCOMPARE(bare.build, qint64(0));
        QCOMPARE(bare.minSupported, QStringLiteral("0.0.0"));
    }

    // Absent is fine, present with the wrong type is not: each row breaks one member and must
    // raise JsonReadError. A number among the notes becomes text, but the text "31" does not
    // become a build.
    void releaseMistyped_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("platform null") << QByteArray(R"({"platforms": {"windows": null}})");
        QTest::newRow("latest list") << QByteArray(R"({"latest": []})");
        QTest::newRow("build text") << QByteArray(R"({"latest": {"build": "31"}})");
        QTest::newRow("version number") << QByteArray(R"({"latest": {"version": 1}})");
        QTest::newRow("notes text") << QByteArray(R"({"notes": "x"})");
        QTest::newRow("kind number") << QByteArray(R"({"platforms": {"windows": {"kind": 1}}})");
    }
    void releaseMistyped() {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(JsonReadError, AppRelease::fromJson(parseJson(json)));
    }
};

QTEST_GUILESS_MAIN(TestUpdateRelease)
#include "test_update_release.moc"
