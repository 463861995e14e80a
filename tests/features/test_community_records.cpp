/*
 * Checks how AppCommunity and CommunityGroup are read from JSON: absent entries are accepted and
 * leave empty or default values, while a value of the wrong JSON type throws JsonReadError.
 */
#include "features/community/model/app_community.h"

#include <QtTest>

using namespace vl;

class TestCommunityRecords : public QObject {
    Q_OBJECT
private slots:
    void reads() {
        const AppCommunity c = AppCommunity::fromJson(parseJson(R"({
            "wechat": {"title": "练盘交流群", "qr": "https:\/\/example.com/wx.png", "note": "扫码进群", "group": 12345},
            "site": "https:\/\/community.example.com"})"));
        // The JSON holds a bare number here and a quoted one in the last check; both forms must
        // end up as text.
        QCOMPARE(c.wechat.group.value(), QStringLiteral("12345"));
        QCOMPARE(c.qq.title, QString());
        QVERIFY(!c.qq.group);
        // The raw string keeps each backslash, so the parser has to turn the JSON escape \/ into a
        // plain slash.
        QCOMPARE(c.site, QStringLiteral("https://community.example.com"));
        QCOMPARE(AppCommunity::fromJson(Json::object()).site, AppCommunity::kDefaultSite);
        QCOMPARE(CommunityGroup::fromJson(parseJson(R"({"group": "8866"})")).group.value(), QStringLiteral("8866"));
    }

    void mistyped_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("qq list") << QByteArray(R"({"qq": []})");
        QTest::newRow("site number") << QByteArray(R"({"site": 1})");
        QTest::newRow("title number") << QByteArray(R"({"wechat": {"title": 1}})");
    }
    void mistyped() {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(JsonReadError, AppCommunity::fromJson(parseJson(json)));
    }
};

QTEST_GUILESS_MAIN(TestCommunityRecords)
#include "test_community_records.moc"
