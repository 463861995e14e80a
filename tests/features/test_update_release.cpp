#include "features/update/model/app_release.h"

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
        QTest::newRow("numeric not text") << "0.3.24" << "0.3.3" << 0 << 0 << 1;
        QTest::newRow("letters dropped") << "2.0-rc1" << "2.0" << 0 << 0 << 1;
        QTest::newRow("letters dropped vs 2.0.0") << "2.0-rc1" << "2.0.0" << 0 << 0 << 1;
        QTest::newRow("prefix letter") << "V1.10" << "1.9" << 0 << 0 << 1;
        QTest::newRow("empty equals zero") << "" << "0.0.0" << 0 << 0 << 0;
        QTest::newRow("older") << "0.3.24" << "0.4" << 30 << 0 << -1;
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
        QCOMPARE(compareVersion(b, a, buildB, buildA), -expected);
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
        QCOMPARE(r.build, qint64(31));
        QCOMPARE(r.notes, (QStringList{"修了回放的卡顿", "2"}));
        QCOMPARE(r.platforms.size(), 4);
        QCOMPARE(r.platforms[1].first, QStringLiteral("linux"));
        QVERIFY(r.forPlatform("windows")->actionable());
        QCOMPARE(r.forPlatform("linux")->kind, ReleaseKind::none);
        QVERIFY(!r.forPlatform("linux")->actionable());
        QVERIFY(!r.forPlatform("macos")->actionable());
        QCOMPARE(r.forPlatform("web")->version.value(), QStringLiteral("0.3.24"));
        QVERIFY(!r.forPlatform("android"));

        const AppRelease bare = AppRelease::fromJson(Json::object());
        QCOMPARE(bare.version, QStringLiteral("0.0.0"));
        QCOMPARE(bare.build, qint64(0));
        QCOMPARE(bare.minSupported, QStringLiteral("0.0.0"));
    }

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
