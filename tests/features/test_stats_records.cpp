/*
 * Pins how the statistics report is read from JSON and how its numbers become text. The reading
 * tests parse a literal, hand it to TrainReport::fromJson and check that absent members become
 * zero, empty or unset, that present ones land in their field, and that a wrong JSON type raises
 * JsonReadError. The text tests feed numbers straight to the vl formatters and need no report. A
 * slot ending in _data fills rows, and Qt runs the slot of the same name once per row, so the two
 * must agree on column names and types.
 */
#include "features/stats/model/stats_format.h"
#include "features/stats/model/train_report.h"

#include <QtTest>

using namespace vl;

class TestStatsRecords : public QObject {
    Q_OBJECT
private slots:
    void emptyReport() {
        const TrainReport r = TrainReport::fromJson(Json::object());
        QCOMPARE(r.games, 0);
        QCOMPARE(r.minBucketGames, 0);
        QVERIFY(r.trend.weekly.isEmpty() && r.trend.monthly.isEmpty());
        QVERIFY(r.matrix.modes.isEmpty() && r.matrix.cells.isEmpty());
        // A missing fee or percentage stays unset, so it can be told from a real 0; the counts
        // above have no such state and read as 0.
        QVERIFY(!r.costs.totalFee && !r.costs.slippageRule.pct);
        QCOMPARE(r.costs.slippageRule.note, QString());
        QCOMPARE(r.split.same.games, 0);
        QVERIFY(r.skill.isEmpty() && r.notes.isEmpty());
    }

    void reportReads() {
        const TrainReport r = TrainReport::fromJson(parseJson(R"({
            "games": 24, "all_games": 30.9, "window": 90,
            "trend": {"monthly": [{"key": "2026-01", "games": 10, "excess_pp": 0.8}, {"key": "2026-02", "games": 14}]},
            "matrix": {"modes": ["blind_a", "etf"], "patterns": ["vol_break"], "cells": [{"mode": "etf", "pattern": "vol_break", "n": 6, "reliable": true}]},
            "costs": {"total_fee": 120.5, "slippage_rule": {"pct": 0.1, "note": "按 0.1% 算"}},
            "split": {"same": {"games": 4, "net": -2}},
            "skill": [{"name": "放量突破", "n": 8, "win_rate": 0.5, "win_rate_lo": 0.2, "win_rate_hi": 0.8}],
            "notes": ["只算计分的局"]})"));
        // 30.9 loses its fraction and is not rounded up to 31.
        QCOMPARE(r.allGames, 30);
        QVERIFY(r.trend.weekly.isEmpty());
        QCOMPARE(r.trend.monthly.size(), 2);
        QCOMPARE(r.trend.monthly[1].key, QStringLiteral("2026-02"));
        QVERIFY(!r.trend.monthly[0].winRateLo && !r.trend.monthly[0].winRateHi);
        QCOMPARE(r.matrix.modes, (QStringList{"blind_a", "etf"}));
        QVERIFY(r.matrix.cells[0].reliable);
        QCOMPARE(r.costs.slippageRule.note, QStringLiteral("按 0.1% 算"));
        QCOMPARE(r.split.same.net, -2);
        QCOMPARE(r.split.self.games, 0);
        QCOMPARE(r.notes, QStringList{"只算计分的局"});
    }

    // Counts past the 32-bit range keep their value in every table of the report.
    void wideCounts() {
        const TrainReport r = TrainReport::fromJson(parseJson(R"({
            "games": 5000000000, "min_bucket_games": 5000000000.9,
            "trend": {"weekly": [{"key": "w1", "games": 5000000000}]},
            "matrix": {"cells": [{"mode": "etf", "pattern": "vol_break", "n": 5000000000}]},
            "split": {"same": {"games": 5000000000, "net": -5000000000}},
            "skill": [{"name": "放量突破", "n": 5000000000}]})"));
        // 5000000000 is above 2147483647, the largest signed 32-bit value, so a single int on the
        // way would change it. The .9 on min_bucket_games shows that a fraction is cut off at this
        // size too.
        const qint64 wide = 5000000000LL;
        QCOMPARE(r.games, wide);
        QCOMPARE(r.minBucketGames, wide);
        QCOMPARE(r.trend.weekly[0].games, wide);
        QCOMPARE(r.matrix.cells[0].n, wide);
        QCOMPARE(r.split.same.games, wide);
        QCOMPARE(r.split.same.net, -wide);
        QCOMPARE(r.skill[0].n, wide);
    }

    void reportMistyped_data() {
        QTest::addColumn<QByteArray>("json");
        // One bad element fails the whole report; the good "a" before it is not kept.
        QTest::newRow("note number") << QByteArray(R"({"notes": ["a", 3]})");
        QTest::newRow("dropped window text") << QByteArray(R"({"window": "90"})");
        QTest::newRow("dropped patterns number") << QByteArray(R"({"matrix": {"patterns": [1]}})");
        // An empty object is not taken for an empty list, nor, in the next row, an empty list for
        // an object.
        QTest::newRow("weekly object") << QByteArray(R"({"trend": {"weekly": {}}})");
        QTest::newRow("split list") << QByteArray(R"({"split": []})");
        QTest::newRow("slippage text") << QByteArray(R"({"costs": {"slippage_rule": "0.1"}})");
    }
    void reportMistyped() {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(JsonReadError, TrainReport::fromJson(parseJson(json)));
    }

    void signedCounts_data() {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("expected");
        QTest::newRow("positive") << qint64(3) << "+3";
        QTest::newRow("zero") << qint64(0) << "+0";
        QTest::newRow("negative") << qint64(-2) << "-2";
    }
    void signedCounts() {
        QFETCH(qint64, n);
        QTEST(vlSigned(n), "expected");
    }

    void percentagePoints_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("pp");
        QTest::addColumn<QString>("pct");
        // vlPp takes its number as points already, while vlPct takes a fraction and multiplies it
        // by 100, so the same 1.5 gives 1.50pp and 150%.
        QTest::newRow("1.5") << 1.5 << "+1.50pp" << "150%";
        QTest::newRow("zero") << 0.0 << "+0.00pp" << "0%";
        QTest::newRow("negative zero") << -0.0 << "+0.00pp" << "0%";
        // -0.001 rounds to zero at two decimals and the sign follows the rounded value; a sign
        // taken from the input would print -0.00pp.
        QTest::newRow("tiny negative") << -0.001 << "+0.00pp" << "0%";
        QTest::newRow("-2.5") << -2.5 << "-2.50pp" << "-250%";
        // 0.125 is exact in binary, so this is a true tie: half to even would give 0.12 and 12%,
        // half away from zero gives 0.13 and 13%.
        QTest::newRow("half rounds away") << 0.125 << "+0.13pp" << "13%";
        QTest::newRow("fraction") << 0.123 << "+0.12pp" << "12%";
    }
    void percentagePoints() {
        QFETCH(double, x);
        QTEST(vlPp(x), "pp");
        QTEST(vlPct(x), "pct");
    }

    void winRate() {
        QCOMPARE(vlWinRate(0.6, 0.45, 0.75).value(), QStringLiteral("60%（45~75%）"));
        // Without its lower bound, or without the rate itself, there is no text at all, not a bare
        // 60%.
        QVERIFY(!vlWinRate(0.6, std::nullopt, 0.75));
        QVERIFY(!vlWinRate(std::nullopt, 0.1, 0.75));
    }
};

QTEST_GUILESS_MAIN(TestStatsRecords)
#include "test_stats_records.moc"
