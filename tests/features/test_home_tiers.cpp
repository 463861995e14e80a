/*
 * Checks how TierStatus::fromJson reads a tier status, from JSON texts written in the tests.
 * Absent members fall back to defaults, and a next that is no object counts as none. The other
 * mistyped members tried here throw JsonReadError, so the whole status fails and no half-read one
 * comes back.
 */
#include "features/home/model/tier_status.h"

#include <QtTest>

using namespace vl;

namespace {
Json js(const char* text) { return parseJson(QByteArray(text)); }
}  // namespace

class TestHomeTiers : public QObject {
    Q_OBJECT
private slots:
    void statusDefaultsFromTierOnly() {
        // The fractional level 2.9 is cut to 2, not rounded to 3. Everything but the tier is
        // absent, so the checks below cover the defaults: unprotected, zero counts, no next tier
        // and an empty list.
        const TierStatus s = TierStatus::fromJson(js(R"({"tier": {"key": "t2", "label": "稳手", "level": 2.9}})"));
        QCOMPARE(s.tier.label, QStringLiteral("稳手"));
        QCOMPARE(s.tier.level, 2);
        QVERIFY(!s.tier.require);
        QCOMPARE(s.isProtected, false);
        QCOMPARE(s.games, 0);
        QCOMPARE(s.windowGames, 0);
        QCOMPARE(s.windowNet, 0);
        QVERIFY(!s.next);
        QVERIFY(s.tiers.isEmpty());
    }

    void statusFull() {
        const TierStatus s = TierStatus::fromJson(js(R"({
            "tier": {"label": "入门", "level": 1}, "protected": true, "games": 31,
            "window": {"n": 20, "net": -2},
            "next": {"label": "稳手", "level": 2, "require": "近 20 局净胜 ≥ 2"},
            "tiers": [{"label": "入门", "level": 1}, {"label": "稳手", "level": 2, "require": "净胜 ≥ 2"}]})"));
        QVERIFY(s.isProtected);
        QCOMPARE(s.games, 31);
        QCOMPARE(s.windowGames, 20);
        QCOMPARE(s.windowNet, -2);
        QVERIFY(s.next);
        QCOMPARE(s.next->require.value(), QStringLiteral("近 20 局净胜 ≥ 2"));
        QCOMPARE(s.tiers.size(), 2);
        QCOMPARE(s.tiers[1].label, QStringLiteral("稳手"));
    }

    void statusNextThatIsNoObjectIsNone() {
        // Only next is this lenient: the same text given as tier throws, as the "tier text" row
        // below shows.
        QVERIFY(!TierStatus::fromJson(js(R"({"next": "稳手"})")).next);
        QCOMPARE(TierStatus::fromJson(js(R"({})")).tier.label, QString());
    }

    void statusMistypedMemberFails_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("level text") << QByteArray(R"({"tier": {"level": "2"}})");
        QTest::newRow("key number") << QByteArray(R"({"tier": {"key": 2}})");
        QTest::newRow("protected text") << QByteArray(R"({"protected": "yes"})");
        QTest::newRow("window list") << QByteArray(R"({"window": []})");
        QTest::newRow("tier text") << QByteArray(R"({"tier": "稳手"})");
        // One bad item fails the whole status; it is not skipped.
        QTest::newRow("tiers item text") << QByteArray(R"({"tiers": ["稳手"]})");
    }
    void statusMistypedMemberFails() {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(JsonReadError, TierStatus::fromJson(parseJson(json)));
    }
};

QTEST_GUILESS_MAIN(TestHomeTiers)
#include "test_home_tiers.moc"
