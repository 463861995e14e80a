// History rows with their time labels, and the training filters with the benchmark wording.

#include <QtTest>
#include <ctime>

#include "features/training/model/review_texts.h"
#include "features/training/model/session_record.h"
#include "features/training/model/train_filters.h"

using namespace vl;

namespace {

Json js(const char* text) { return parseJson(QByteArray(text)); }

// The seven keys here are the ones a record can't be read without; strictRead takes them away one
// by one. The cursor stands past the end of the bars on purpose: 150 / 120 is 1.25, which lets the
// progress test see the cap at 1.
const char* kRecord = R"({"session_id": "s1", "mode": "blind_a", "mode_label": "盲练", "status": "finished",
    "total_bars": 120, "cursor": 150, "created_at": "2024-03-07T09:05:00"})";

// Copies the base record with one key changed. A discarded value means the key is erased, which
// differs from a JSON null: the null stays in the record under its key, and strictRead needs both
// cases.
Json recordWith(const char* key, const Json& value) {
    Json j = js(kRecord);
    if (value.is_discarded())
        j.erase(key);
    else
        j[key] = value;
    return j;
}

}  // namespace

// The tests start from kRecord and vary one key through recordWith, or call the label, filter and
// benchmark functions straight from a table. A slot with a _data partner runs once for each row of
// its table. initTestCase runs before the others, and the whenLabel rows hold only under the zone
// it sets.
class TrainingRecordsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Labels are local time; pin the zone to UTC+8 (POSIX sign is inverted).
        qputenv("TZ", "CST-8");
        // Makes the C library read TZ again; a zone it had already cached would otherwise stay in
        // force and shift the local times below.
        tzset();
    }

    // kRecord has no optional keys, so this pins their defaults: a record counts unless told
    // otherwise, the other flags are off, and the values taken from a score are empty rather than
    // zero.
    void recordDefaultsAndGetters() {
        const SessionRecord r = SessionRecord::fromJson(js(kRecord));
        QVERIFY(r.counted);
        QVERIFY(!r.daily && !r.custom && !r.hasOrders && !r.archived);
        QVERIFY(!r.score());
        // 150 of 120 bars would be 1.25; progress stops at 1.
        QCOMPARE(r.progress(), 1.0);
        QVERIFY(!r.returnPct() && !r.benchmarkReturnPct() && !r.beatBenchmark());
        QVERIFY(!r.hasPosition());
        QVERIFY(r.isFinished() && !r.isActive());
        // A status the program doesn't know is neither finished nor active. It reads as the kind
        // "other", but its text is kept so that writing the record back loses nothing.
        const SessionRecord unknown = SessionRecord::fromJson(recordWith("status", "paused"));
        QVERIFY(!unknown.isFinished() && !unknown.isActive());
        QCOMPARE(unknown.statusKind(), SessionStatus::other);
        QVERIFY(unknown.toJson()["status"] == "paused");  // written back as the server sent it
        // With no bars there is nothing to divide by, and the result is 0.
        QCOMPARE(SessionRecord::fromJson(recordWith("total_bars", 0)).progress(), 0.0);
    }

    // A required key fails both when it is absent and when it is null. The last rows give a value
    // of the wrong type, which also fails for the optional keys: counted doesn't take 1 for true,
    // and a score must not be a list.
    void strictRead_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value");  // "" removes the key
        for (const char* key : {"session_id", "mode", "mode_label", "status", "total_bars", "cursor", "created_at"}) {
            QTest::addRow("%s missing", key) << key << QByteArray();
            QTest::addRow("%s null", key) << key << QByteArray("null");
        }
        QTest::newRow("cursor as text") << "cursor" << QByteArray(R"("3")");
        QTest::newRow("counted as number") << "counted" << QByteArray("1");
        QTest::newRow("score as list") << "score" << QByteArray("[]");
        QTest::newRow("note as number") << "note" << QByteArray("3");
    }

    void strictRead() {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        // Empty bytes stand for "no such key" and become the discarded value that recordWith
        // erases on; the bytes "null" are parsed into a real JSON null.
        const Json v = value.isEmpty() ? Json(Json::value_t::discarded) : parseJson(value);
        QVERIFY_THROWS_EXCEPTION(JsonReadError, SessionRecord::fromJson(recordWith(qPrintable(key), v)));
    }

    // The rows fix the order in which a position is looked for: has_orders first, then open_count,
    // and holding_rate only if there is no open_count. So 0 opens with a holding rate of 30 is no
    // position, while a rate of 12.5 alone is one. A beat_benchmark that isn't a boolean reads as
    // no answer instead of failing the record.
    void scoreGetters_data() {
        QTest::addColumn<QByteArray>("score");
        QTest::addColumn<bool>("hasOrders");
        QTest::addColumn<bool>("hasPosition");
        QTest::addColumn<QString>("beat");  // "" none
        QTest::newRow("orders win") << QByteArray(R"({"open_count": 0})") << true << true << "";
        QTest::newRow("zero opens ignores holding rate") << QByteArray(R"({"open_count": 0, "holding_rate": 30})") << false << false << "";
        QTest::newRow("holding rate when no opens") << QByteArray(R"({"holding_rate": 12.5})") << false << true << "";
        QTest::newRow("beat as number") << QByteArray(R"({"beat_benchmark": 1})") << false << false << "";
        QTest::newRow("beat as flag") << QByteArray(R"({"beat_benchmark": false, "open_count": 2})") << false << true << "false";
    }

    void scoreGetters() {
        QFETCH(QByteArray, score);
        QFETCH(bool, hasOrders);
        QFETCH(bool, hasPosition);
        QFETCH(QString, beat);
        Json j = recordWith("score", parseJson(score));
        j["has_orders"] = hasOrders;
        const SessionRecord r = SessionRecord::fromJson(j);
        QCOMPARE(r.hasPosition(), hasPosition);
        // Folds the three answers into text: "true", "false", or an empty string when the score
        // doesn't say.
        QCOMPARE(r.beatBenchmark() ? QString(*r.beatBenchmark() ? "true" : "false") : QString(), beat);
    }

    void equalityAndJson() {
        Json j = recordWith("score", js(R"({"return_pct": 2, "nested": {"a": [1, 2]}})"));
        const SessionRecord a = SessionRecord::fromJson(j);
        const SessionRecord b = SessionRecord::fromJson(j);
        QVERIFY(a == b);
        QCOMPARE(qHash(a), qHash(b));
        QCOMPARE(a.returnPct().value(), 2.0);
        // Changes one number deep inside the score; equality has to compare the whole tree, not
        // just the fields that have getters.
        j["score"]["nested"]["a"][1] = 3;
        QVERIFY(!(a == SessionRecord::fromJson(j)));

        const Json written = a.toJson();
        // Every field is written, those without a value as null, so the count changes when a field
        // is added to or dropped from the record.
        QCOMPARE(written.size(), std::size_t(19));
        // The keys keep the order they were written in; sorted by name, created_at would come
        // before session_id.
        QCOMPARE(written.begin().key(), std::string("session_id"));
        QVERIFY(written["pattern_name"].is_null());
        QVERIFY(SessionRecord::fromJson(written) == a);
        QVERIFY(a.toString().startsWith("SessionRecord(sessionId: s1, mode: blind_a, modeLabel: 盲练, patternName: null"));
    }

    // Days are counted between local calendar dates, not in spans of 24 hours. 23:59:59 UTC on 6
    // March is 07:59 on the 7th here, so it is today, while 23:30 local on the 6th is yesterday
    // though under 21 hours old. From 5 January to 7 March is 26 + 29 + 7 = 62 days.
    void whenLabel_data() {
        QTest::addColumn<QString>("created");
        QTest::addColumn<QString>("finished");  // "" none
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");  // "" none
        QTest::addColumn<int>("days");       // -1 none
        // now: 2024-03-07 20:00 local (UTC+8)
        QTest::newRow("zone-less stamp read as UTC") << "2024-03-07T01:05:00" << "" << "finished" << "今天 09:05" << 0;
        QTest::newRow("UTC stamp shown local") << "2024-03-07T09:05:00Z" << "" << "finished" << "今天 17:05" << 0;
        QTest::newRow("offset without colon") << "2024-03-07T09:05:00+0800" << "" << "finished" << "今天 09:05" << 0;
        QTest::newRow("fractional seconds") << "2024-03-06T23:59:59.123456" << "" << "finished" << "今天 07:59" << 0;
        QTest::newRow("yesterday late local") << "2024-03-06T23:30:00+08:00" << "" << "finished" << "昨天 23:30" << 1;
        QTest::newRow("earlier this year") << "2024-01-05T02:00:00Z" << "" << "finished" << "1-5" << 62;
        QTest::newRow("earlier year") << "2023-12-31T02:00:00Z" << "" << "finished" << "2023-12-31" << 67;
        QTest::newRow("active uses created") << "2024-03-07T01:00:00Z" << "2024-03-01T01:00:00Z" << "active" << "今天 09:00" << 0;
        QTest::newRow("finished uses finished") << "2024-03-01T01:00:00Z" << "2024-03-07T01:00:00Z" << "finished" << "今天 09:00" << 0;
        // The status is compared with its case, so "ACTIVE" isn't active and the finish time is
        // used.
        QTest::newRow("unknown status uses finished") << "2024-03-01T01:00:00Z" << "2024-03-07T01:00:00Z" << "ACTIVE" << "今天 09:00" << 0;
        QTest::newRow("bad finished falls back") << "2024-03-06T01:00:00Z" << "later" << "finished" << "昨天 09:00" << 1;
        QTest::newRow("unreadable created") << "garbage" << "" << "finished" << "" << -1;
        QTest::newRow("empty created") << "" << "" << "finished" << "" << -1;
        // Only five hours ahead of now but on the next local date, so there is neither a label nor
        // a day count.
        QTest::newRow("later day") << "2024-03-08T01:00:00+08:00" << "" << "finished" << "" << -1;
    }

    void whenLabel() {
        QFETCH(QString, created);
        QFETCH(QString, finished);
        QFETCH(QString, status);
        QFETCH(QString, label);
        QFETCH(int, days);
        // Built in local time, so it too depends on the pinned zone.
        const QDateTime now(QDate(2024, 3, 7), QTime(20, 0));
        const std::optional<QString> fin = finished.isEmpty() ? std::nullopt : std::optional<QString>(finished);
        QCOMPARE(recordWhenLabel(created, fin, now, status).value_or(QString()), label);
        QCOMPARE(recordDaysAgo(created, fin, now, status).value_or(-1), days);
    }

    void filtersJson_data() {
        QTest::addColumn<int>("variant");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("empty");
        QTest::newRow("default") << 0 << QByteArray("{}") << true;
        QTest::newRow("exclude only") << 1 << QByteArray(R"({"exclude_st":true})") << false;
        // A setup that is present but empty is still a set filter: it is written out, and the
        // filters no longer count as empty.
        QTest::newRow("empty setup counts") << 2 << QByteArray(R"({"setup":""})") << false;
        QTest::newRow("all in order") << 3
                                      << QByteArray(R"({"year_from":2015,"year_to":2020,"exclude_st":true,"setup":"gap","hold":true,"hold_pnl":"loss"})")
                                      << false;
    }

    void filtersJson() {
        QFETCH(int, variant);
        QFETCH(QByteArray, json);
        QFETCH(bool, empty);
        TrainFilters f;
        if (variant == 1) f.excludeSt = true;
        if (variant == 2) f.setup = QString();
        if (variant == 3) f = {2015, 2020, true, QStringLiteral("gap"), true, QStringLiteral("loss")};
        QCOMPARE(f.isEmpty(), empty);
        // Compared as text, so the order of the keys and the leaving out of unset filters are
        // checked as well as the values.
        QCOMPARE(dumpJson(f.toJson()), json);
    }

    // Equal filters must also hash alike, or a hash lookup would miss them. Only the last field is
    // changed afterwards, so a comparison that stopped early would be noticed.
    void filtersEquality() {
        const TrainFilters a{2015, std::nullopt, false, QStringLiteral("gap"), true, QStringLiteral("loss")};
        TrainFilters b = a;
        QVERIFY(a == b);
        QCOMPARE(qHash(a), qHash(b));
        b.holdPnl = QStringLiteral("profit");
        QVERIFY(!(a == b));
    }

    // The words follow the difference as it prints; the server's flag plays no part in them.
    void benchmarkWords_data() {
        QTest::addColumn<double>("ret");
        QTest::addColumn<double>("bench");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("line");
        QTest::newRow("beat") << 12.5 << 10.0 << "跑赢 2.50pp" << "跑赢一直拿着 2.50pp";
        QTest::newRow("lost") << 3.0 << 8.0 << "跑输 5.00pp" << "跑输一直拿着 5.00pp";
        QTest::newRow("equal is a tie") << -1.0 << -1.0 << "和一直拿着打平" << "和一直拿着打平";
        // 2.004 - 2.0 is 0.004, which prints as 0.00, so the words say tie rather than a win by
        // nothing.
        QTest::newRow("under half a hundredth is a tie") << 2.004 << 2.0 << "和一直拿着打平" << "和一直拿着打平";
        // The difference is 1.005, whose nearest double lies slightly below it. Formatting that
        // binary value directly to two places would give 1.00; the expected 1.01 needs rounding
        // that treats it as the decimal half.
        QTest::newRow("rounds half up") << 1.0 << 2.005 << "跑输 1.01pp" << "跑输一直拿着 1.01pp";
    }

    void benchmarkWords() {
        QFETCH(double, ret);
        QFETCH(double, bench);
        QFETCH(QString, headline);
        QFETCH(QString, line);
        QCOMPARE(beatBenchmarkHeadline(ret, bench), headline);
        QCOMPARE(beatBenchmarkLine(ret, bench), line);
    }
};

QTEST_GUILESS_MAIN(TrainingRecordsTest)
#include "test_training_records.moc"
