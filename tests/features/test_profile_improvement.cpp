/*
 * Checks how Improvement reads its members from JSON and how shortBy() works out the games still
 * lacking, with data rows feeding the mistyped and arithmetic cases.
 */
#include "features/profile/model/improvement.h"

#include <QtTest>

using namespace vl;

class TestProfileImprovement : public QObject {
    Q_OBJECT
private slots:
    void reads() {
        // The fractional 25.7 must come out as 25, cut rather than rounded to 26, and a null
        // "last" must not make the read throw.
        const Improvement i = Improvement::fromJson(parseJson(
            R"({"n": 25.7, "window": 10, "delta": 1.25, "first_n": 10, "last_n": 10, "reliable": true, "first": -0.5, "last": null})"));
        QCOMPARE(i.n, 25);
        QCOMPARE(i.window, 10);
        QCOMPARE(i.delta.value(), 1.25);
        QCOMPARE(i.firstN, 10);
        QVERIFY(i.reliable);

        const Improvement empty = Improvement::fromJson(Json::object());
        QCOMPARE(empty.n, 0);
        QVERIFY(!empty.delta);
        QVERIFY(!empty.reliable);
        QCOMPARE(empty.shortBy(), 0);
    }

    void mistypedMemberFails_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("n text") << QByteArray(R"({"n": "5"})");
        // "first" is type-checked too: text there throws, while the number in reads() passes.
        QTest::newRow("dropped first text") << QByteArray(R"({"first": "x"})");
        QTest::newRow("reliable number") << QByteArray(R"({"reliable": 1})");
    }
    void mistypedMemberFails() {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(JsonReadError, Improvement::fromJson(parseJson(json)));
    }

    void tryFromJsonNeedsAnObject() {
        QVERIFY(!Improvement::tryFromJson(parseJson("[1]")));
        // A default Json is null, so it gives no value, just as the array does.
        QVERIFY(!Improvement::tryFromJson(Json()));
        QVERIFY(Improvement::tryFromJson(parseJson(R"({"n": 3})")));
    }

    void shortBy_data() {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("expected");
        // Two full windows are needed: 2 * 10 - 5 = 15.
        QTest::newRow("half way") << 10 << 5 << 15;
        QTest::newRow("full") << 10 << 25 << 0;
        // A negative n counts as zero, giving 20 rather than 25.
        QTest::newRow("negative n") << 10 << -5 << 20;
        QTest::newRow("no window") << 0 << 5 << 0;
        QTest::newRow("negative window") << -3 << 5 << 0;
    }
    void shortBy() {
        QFETCH(int, window);
        QFETCH(int, n);
        QFETCH(int, expected);
        Improvement i;
        i.window = window;
        i.n = n;
        QCOMPARE(i.shortBy(), expected);
    }
};

QTEST_GUILESS_MAIN(TestProfileImprovement)
#include "test_profile_improvement.moc"
