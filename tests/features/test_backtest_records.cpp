/*
 * Checks how the JSON of a backtest job, its report and its run manifest is read, and how the
 * labels for a requested range and a saving time are written. Literal JSON or text goes in and the
 * resulting fields or label are compared, mostly through tables of rows. The job and report
 * readers fill absent members with defaults and throw JsonReadError for many mistyped ones. The
 * manifest reader is lenient instead: it drops what it cannot use and keeps the rest. The tests
 * share no state and can run in any order.
 */
#include "features/backtest/model/backtest_job.h"
#include "features/backtest/model/run_manifest.h"
#include "features/backtest/model/saved_at_label.h"

#include <QtTest>

using namespace vl;

namespace {
Json js(const char* text) { return parseJson(QByteArray(text)); }
}  // namespace

class TestBacktestRecords : public QObject {
    Q_OBJECT
private slots:
    // An absent status reads as queued, which counts as running. That differs from a status that
    // is present but unknown or empty, for which all three getters are false.
    void emptyJobIsQueuedWithoutResult() {
        const BacktestJob job = BacktestJob::fromJson(Json::object());
        QCOMPARE(job.jobId, QString());
        QCOMPARE(job.status, BacktestStatus::queued);
        QVERIFY(job.isRunning());
        QCOMPARE(job.phase, QString());
        QCOMPARE(job.progress, 0.0);
        QVERIFY(!job.result);
    }

    void jobStatusGetters_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("done");
        QTest::addColumn<bool>("failed");
        QTest::newRow("queued") << "queued" << true << false << false;
        QTest::newRow("running") << "running" << true << false << false;
        QTest::newRow("done") << "done" << false << true << false;
        QTest::newRow("failed") << "failed" << false << false << true;
        // The word is matched exactly, capitals included. A word that is not known is neither
        // running, done nor failed, so code that branches on the getters needs a path for none of
        // them.
        QTest::newRow("unknown word") << "cancelled" << false << false << false;
        QTest::newRow("word in capitals") << "DONE" << false << false << false;
        QTest::newRow("empty word") << "" << false << false << false;
    }
    void jobStatusGetters() {
        QFETCH(QString, status);
        Json json = Json::object();
        json["status"] = status.toStdString();
        const BacktestJob job = BacktestJob::fromJson(json);
        QTEST(job.isRunning(), "running");
        QTEST(job.isDone(), "done");
        QTEST(job.isFailed(), "failed");
    }

    void resultOfTheWrongKindIsNoResult() {
        QVERIFY(!BacktestJob::fromJson(js(R"({"result": []})")).result);
        QVERIFY(!BacktestJob::fromJson(js(R"({"result": "x", "error": "超时了"})")).result);
        // A result of the wrong kind is dropped quietly, but an error of the wrong kind is
        // refused: the number 3 throws and is not turned into text.
        QVERIFY_THROWS_EXCEPTION(JsonReadError, BacktestJob::fromJson(js(R"({"error": 3})")));
    }

    // Sections are plain values that exist even for an empty report, so callers can read them
    // without a check. Only the manifest is absent.
    void emptyReportHoldsDefaults() {
        const BacktestReport r = BacktestReport::fromJson(Json::object());
        QCOMPARE(r.scope.symbols, 0);
        QCOMPARE(r.scope.survivorship, QString());
        QCOMPARE(r.overall.n, 0);
        QVERIFY(r.baselineLocal.exitMix.isEmpty());
        QVERIFY(r.curve.nav.isEmpty());
        QVERIFY(r.warnings.isEmpty());
        QVERIFY(!r.runManifest);
    }

    // One report mixes sound values with nulls, numbers of another kind and a member named
    // strategy, none of which may make the read fail.
    void reportReadsItsMembers() {
        const BacktestReport r = BacktestReport::fromJson(js(R"({
            "scope": {"symbols": 300, "signals": 48, "market": "  沪深 A 股 ", "adjust_skipped": ["000001.SZ", 600000, null],
                      "edge_pp": 0.3, "edge_local_t": 2.4},
            "overall": {"n": 12.9, "win_rate": 1, "payoff": 1.8, "exit_mix": {"stop": 3.0, "hold": null}, "avg_ret": null},
            "curve": {"dates": ["2024-01-02", "2024-01-03"], "nav": [1, 1.02], "sharpe": null, "total_return": 0.02},
            "warnings": [7, "样本少", null],
            "strategy": "ignored",
            "run_manifest": {"schema_version": 1}})"));
        QCOMPARE(r.scope.symbols, 300);
        QCOMPARE(r.scope.signalCount, 48);
        QCOMPARE(r.scope.market.value(), QStringLiteral("  沪深 A 股 "));
        // Items that are not text are turned into text in their place, so the number gives
        // "600000" and null gives "null"; the list keeps its length.
        QCOMPARE(r.scope.adjustSkipped, (QStringList{"000001.SZ", "600000", "null"}));
        QCOMPARE(r.scope.edgeLocalT.value(), 2.4);
        // Only edge_local_t was given, and it must not stand in for the other value.
        QVERIFY(!r.scope.edgeT);
        // A fraction is cut, not rounded: 12.9 gives 12.
        QCOMPARE(r.overall.n, 12);
        QCOMPARE(r.overall.winRate, 1.0);
        QCOMPARE(r.overall.payoff.value(), 1.8);
        QCOMPARE(r.overall.exitMix.size(), 2);
        // The pairs keep the order of the JSON, stop before hold, which a map sorted by key would
        // turn round. A null count reads as 0 and its entry stays.
        QCOMPARE(r.overall.exitMix[0], (QPair<QString, int>{"stop", 3}));
        QCOMPARE(r.overall.exitMix[1], (QPair<QString, int>{"hold", 0}));
        QCOMPARE(r.curve.nav, (QList<double>{1.0, 1.02}));
        // Null means no value here, not 0, so a missing ratio can be told from a flat one.
        QVERIFY(!r.curve.sharpe);
        QCOMPARE(r.warnings, (QStringList{"7", "样本少", "null"}));
        QVERIFY(r.runManifest && r.runManifest->supported);
    }

    // Blank text and a number both read as no market, without an error. Text that is not blank is
    // kept whole, with the spaces around it.
    void marketLabel_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("present");
        QTest::newRow("blanks") << QByteArray(R"({"market": "   "})") << false;
        QTest::newRow("number") << QByteArray(R"({"market": 5})") << false;
        QTest::newRow("text") << QByteArray(R"({"market": "港股"})") << true;
    }
    void marketLabel() {
        QFETCH(QByteArray, json);
        QFETCH(bool, present);
        QCOMPARE(BacktestScope::fromJson(parseJson(json)).market.has_value(), present);
    }

    // Each row has one mistyped member, and that alone must fail the whole report. Numbers written
    // as text are not parsed, so a count of "3" throws although a null count reads as 0. A null
    // inside nav throws too, while a null warning becomes text.
    void mistypedReportMemberFails_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("scope list") << QByteArray(R"({"scope": []})");
        QTest::newRow("summary text") << QByteArray(R"({"in_sample": "x"})");
        QTest::newRow("exit mix list") << QByteArray(R"({"overall": {"exit_mix": []}})");
        QTest::newRow("exit mix text count") << QByteArray(R"({"overall": {"exit_mix": {"stop": "3"}}})");
        QTest::newRow("dropped profit factor") << QByteArray(R"({"overall": {"profit_factor": "inf"}})");
        QTest::newRow("dropped edge pp") << QByteArray(R"({"scope": {"edge_pp": "0.1"}})");
        QTest::newRow("nav null item") << QByteArray(R"({"curve": {"nav": [1, null]}})");
        QTest::newRow("dates text") << QByteArray(R"({"curve": {"dates": "2024"}})");
        QTest::newRow("warnings object") << QByteArray(R"({"warnings": {}})");
        QTest::newRow("first entry number") << QByteArray(R"({"scope": {"first_entry": 20240101}})");
        QTest::newRow("dropped total return") << QByteArray(R"({"curve": {"total_return": "2%"}})");
    }
    void mistypedReportMemberFails() {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(JsonReadError, BacktestReport::fromJson(parseJson(json)));
    }

    void manifestVersions_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("supported");
        QTest::addColumn<qint64>("version");  // -1: absent
        // The version is compared as a number, so 1.0 is version 1. The text "1" is not a version
        // at all: the manifest is present, but unsupported and without a version.
        QTest::newRow("real 1.0") << QByteArray(R"({"schema_version": 1.0, "source_job_id": "bt-1"})") << true << true << qint64(1);
        QTest::newRow("text 1") << QByteArray(R"({"schema_version": "1", "source_job_id": "bt-1"})") << true << false << qint64(-1);
        QTest::newRow("version 2") << QByteArray(R"({"schema_version": 2, "source_job_id": "bt-1", "data": {"frozen": true}})") << true << false << qint64(2);
        // A manifest that is not an object gives none at all, which differs from one that is
        // present but unsupported.
        QTest::newRow("list") << QByteArray("[]") << false << false << qint64(-1);
        QTest::newRow("text") << QByteArray(R"("manifest")") << false << false << qint64(-1);
    }
    void manifestVersions() {
        QFETCH(QByteArray, json);
        QFETCH(bool, present);
        QFETCH(bool, supported);
        QFETCH(qint64, version);
        const std::optional<RunManifest> m = RunManifest::tryFromJson(parseJson(json));
        QCOMPARE(m.has_value(), present);
        if (!m) return;
        QCOMPARE(m->supported, supported);
        QCOMPARE(m->schemaVersion.value_or(-1), version);
        // Each object in the table carries a source_job_id, yet it is read for the supported
        // version only. Version 2 also says frozen is true, and that must stay unread, since the
        // members of another version may mean something else.
        QCOMPARE(m->sourceJobId.has_value(), supported);
        if (!supported) QVERIFY(!m->data.frozen);
    }

    // Nearly every section holds something of the wrong kind. Each such value is dropped by
    // itself, and its neighbours and the manifest as a whole still read.
    void manifestSectionsAreLenient() {
        const RunManifest m = *RunManifest::tryFromJson(js(R"({
            "schema_version": 1,
            "submitted_at_utc": "2026-03-01T08:00:00Z",
            "request": {"pattern": "vol_break"},
            "effective": {"strategy": "x", "start": "2020-01-01", "universe_n": 300.7},
            "strategy_definition": {"entry": {"id": "vol_break", "name": "放量突破"}, "exit": "none"},
            "engine_rules": {"t_plus_one": "true", "commission": [], "lot_size": 100, "stamp_tax": {"enabled": true, "sides": "sell"}},
            "universe": {"scanned_codes": "000001.SZ", "signal_codes": [600000, "000002.SZ"], "traded_count": 12},
            "coverage": {"requested_start": "   ", "requested_end": "2024-12-31"},
            "data": 5,
            "result_format": {"curve_downsampled": true}})"));
        QVERIFY(m.supported);
        QCOMPARE(*m.request, Json({{"pattern", "vol_break"}}));
        // The text "x" is replaced by an empty object, so callers may look up members without
        // checking the kind first.
        QVERIFY(m.effective.strategy.is_object() && m.effective.strategy.empty());
        QCOMPARE(m.effective.start.value(), QStringLiteral("2020-01-01"));
        QCOMPARE(m.effective.universeN.value(), qint64(300));
        QCOMPARE(m.strategyDefinition.entry->name.value(), QStringLiteral("放量突破"));
        QVERIFY(!m.strategyDefinition.exit);
        // The text "true" is not taken for a boolean, and a list in place of the commission object
        // leaves it absent.
        QVERIFY(!m.engineRules.tPlusOne);
        QVERIFY(!m.engineRules.commission);
        QCOMPARE(m.engineRules.lotSize.value(), qint64(100));
        QCOMPARE(m.engineRules.stampTax->sides.value(), QStringLiteral("sell"));
        // A single text is not wrapped into a list of one. In a real list, numbers do become text,
        // as 600000 does below.
        QVERIFY(!m.universe.scannedCodes);
        QCOMPARE(m.universe.signalCodes.value(), (QStringList{"600000", "000002.SZ"}));
        QCOMPARE(m.universe.tradedCount.value(), qint64(12));
        // A blank start counts as absent, so the label shows the end alone.
        QVERIFY(!m.coverage.requestedStart);
        QCOMPARE(requestedRangeLabel(m.coverage.requestedStart, m.coverage.requestedEnd), QStringLiteral("截至 2024-12-31"));
        QVERIFY(!m.data.frozen && !m.data.note);
        QCOMPARE(m.resultFormat.curveDownsampled.value(), true);

        // A section left out altogether gives the same defaults as one with mistyped members.
        const RunManifest bare = *RunManifest::tryFromJson(js(R"({"schema_version": 1})"));
        QVERIFY(bare.effective.strategy.is_object());
        QVERIFY(!bare.effective.start);
    }

    void rangeLabel_data() {
        QTest::addColumn<QString>("start");  // "-" for absent
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("expected");
        QTest::newRow("both") << "2020-01-01" << "2024-12-31" << "2020-01-01 ~ 2024-12-31";
        QTest::newRow("start only") << "2020-01-01" << "-" << "2020-01-01 起";
        // Blank and empty text count as absent, just as a missing value does.
        QTest::newRow("end only") << " " << "2024-12-31" << "截至 2024-12-31";
        QTest::newRow("neither") << "-" << "" << "未知";
        // Blanks matter only for that test; the label prints the text as it came. " 2020 "
        // followed by " ~ " gives the two spaces before the tilde.
        QTest::newRow("untrimmed") << " 2020 " << "2024" << " 2020  ~ 2024";
    }
    void rangeLabel() {
        QFETCH(QString, start);
        QFETCH(QString, end);
        // The table's text column cannot hold an absent value, so "-" stands for it. Empty and
        // blank text pass through as they are, to be judged by the label.
        auto opt = [](const QString& s) { return s == u"-" ? std::nullopt : std::optional<QString>(s); };
        QTEST(requestedRangeLabel(opt(start), opt(end)), "expected");
    }

    void savedAtLabels_data() {
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QString>("expected");
        QTest::newRow("utc with seconds") << "2026-03-01T08:30:15Z" << "2026-03-01 08:30 UTC";
        // The offset is taken off: 08:30 at +08:00 is 00:30 UTC. Seconds are cut from the label.
        QTest::newRow("offset converts to utc") << "2026-03-01T08:30:15+08:00" << "2026-03-01 00:30 UTC";
        // 02:10 less eight hours falls on the day before, and so in the month before.
        QTest::newRow("offset across midnight") << "2026-03-01T02:10:00+08:00" << "2026-02-28 18:10 UTC";
        // A stamp without a zone is read as UTC and not as local time, so the label does not
        // depend on the machine's time zone.
        QTest::newRow("no zone is utc") << "2026-03-01T08:30:15.123456" << "2026-03-01 08:30 UTC";
        // No time of day is made up for a bare date.
        QTest::newRow("date alone") << "2026-03-01" << "2026-03-01 UTC";
        QTest::newRow("short text") << "昨天" << "昨天 UTC";
        // Text that is no time is still shown: its first T becomes a space and " UTC" is added,
        // and later T's stay.
        QTest::newRow("unparsed keeps first T only") << "xxTyyTzz" << "xx yyTzz UTC";
    }
    void savedAtLabels() {
        QFETCH(QString, stamp);
        QTEST(savedAtLabel(stamp), "expected");
    }
};

// Only values are read and compared, so no GUI application is needed and the tests run without a
// display.
QTEST_GUILESS_MAIN(TestBacktestRecords)
#include "test_backtest_records.moc"
