// The statistics page's texts: the trend's sentence, the bucket and cell lines, the matrix groups
// and the skill facts. Numbers only where the report has them.

#include "features/stats/ui/stats_page.h"
#include "features/stats/ui/stats_views.h"
#include "design/controls/vl_text_label.h"

#include <QtTest>

using namespace vl;

namespace {

Json js(const QString& text) { return parseJson(text.toUtf8()); }

}  // namespace

class StatsViews : public QObject {
    Q_OBJECT
private slots:
    void trend() {
        // Three points give no clause on the latest stretch. The fourth point in the next check
        // brings it in, and 2.5 - 3 makes its -0.50.
        QCOMPARE(trendText({1.0, -0.5, 2.25}), QStringLiteral("超额趋势折线：3 个桶，最新一桶 +2.25 个百分点，中途最好 +2.25、最差 -0.50；0 那条线是跟「一直拿着」打平。"));
        QVERIFY(trendText({1, 2, 3, 2.5}).endsWith(QStringLiteral("，最近一段 -0.50；0 那条线是跟「一直拿着」打平。")));
    }

    void bucket_data() {
        QTest::addColumn<QString>("bucket");
        QTest::addColumn<QString>("line");
        QTest::newRow("no numbers") << R"({"key":"W1","games":2})" << "W1 · 2 局（还不够比高低）";
        // The rate is left out because its interval is missing, and the line does not say so.
        QTest::newRow("rate without interval") << R"({"key":"W2","games":4,"win_rate":0.5})" << "W2 · 4 局";
        // A fee of 0 is a number the report has, so it prints; an absent fee drops the part, as in
        // the row above.
        QTest::newRow("fees only") << R"({"key":"W3","games":4,"fees":0})" << "W3 · 4 局 · 费用 0.0 元";
        // 12.25 is a tie at one decimal and goes up to 12.3. The zero excess is printed too, with
        // a plus sign.
        QTest::newRow("all") << R"({"key":"W4","games":9,"win_rate":0.6,"win_rate_lo":0.45,"win_rate_hi":0.75,"excess_pp":0,"fees":12.25})"
                             << "W4 · 9 局 · 胜率 60%（45~75%） · 超额 +0.00pp · 费用 12.3 元";
    }
    void bucket() {
        QFETCH(QString, bucket);
        QFETCH(QString, line);
        QCOMPARE(bucketLine(TrendBucket::fromJson(js(bucket))), line);
    }

    void cell_data() {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("line");
        // All the figures are there, yet "reliable": false overrides them and leaves only the
        // count and the note.
        QTest::newRow("unreliable never prints numbers")
            << R"({"mode":"a","pattern":"p","n":3,"reliable":false,"excess_pp":5,"win_rate":0.9,"win_rate_lo":0.1,"win_rate_hi":1})"
            << "p · 3 局（还不够比高低）";
        QTest::newRow("reliable") << R"({"mode":"a","pattern":"p","n":9,"reliable":true,"excess_pp":-1.5})" << "p · 9 局 · 超额 -1.50pp";
    }
    void cell() {
        QFETCH(QString, cell);
        QFETCH(QString, line);
        QCOMPARE(cellLine(MatrixCell::fromJson(js(cell))), line);
    }

    // Listed modes with cells first, in their order; then the others as the cells name them.
    void groups() {
        // "empty" is listed but has no cells, so it gets no group. "x" has a cell but is not
        // listed, so it comes last although its cell is first. That gives b, a, x with 1, 2 and 1
        // cells.
        const ReportMatrix matrix = ReportMatrix::fromJson(js(R"({"modes":["b","empty","a"],"cells":[
            {"mode":"x","pattern":"1","n":1},{"mode":"a","pattern":"2","n":1},{"mode":"b","pattern":"3","n":1},{"mode":"a","pattern":"4","n":1}]})"));
        const auto grouped = groupedByMode(matrix);
        QStringList order;
        for (const auto& group : grouped) order << group.first + QString::number(group.second.size());
        QCOMPARE(order, (QStringList{"b1", "a2", "x1"}));
        // Inside a group the cells keep the report's order: "2", then "4".
        QCOMPARE(grouped[1].second[1].pattern, QStringLiteral("4"));
    }

    // The span starts on the weeks when there are any, else on the months, else on the weeks; a
    // chip switches it, and the line joins only the buckets with numbers.
    void trendSpan_data() {
        QTest::addColumn<QString>("trend");
        QTest::addColumn<bool>("weekly");
        QTest::addColumn<QString>("say");
        // W2 has no excess, so the line has two numbers to join, W1 and W3, and the sentence
        // explains the bucket it passes over.
        QTest::newRow("weeks") << R"({"weekly":[{"key":"W1","games":3,"excess_pp":1},{"key":"W2","games":1},{"key":"W3","games":3,"excess_pp":2}]})"
                               << true << "折线只连有数的桶；表里只印局数的桶没有数，连上去就得插一个编出来的值。";
        // A single number is a point and not a line, so the sentence sends the reader to the
        // buckets below.
        QTest::newRow("months only") << R"({"monthly":[{"key":"M1","games":3,"excess_pp":1}]})" << false
                                     << "有数的桶还连不成一条折线，下面就逐桶看。";
        QTest::newRow("neither") << R"({})" << true << "";
    }
    void trendSpan() {
        QFETCH(QString, trend);
        QFETCH(bool, weekly);
        QFETCH(QString, say);
        StatsTrend view(ReportTrend::fromJson(js(trend)));
        QCOMPARE(view.weekly(), weekly);
        auto* sayLabel = view.findChild<VlTextLabel*>(QStringLiteral("trend-say"));
        // A missing label counts as an empty text, so the row without buckets passes whether the
        // label is absent or blank.
        QCOMPARE(sayLabel ? sayLabel->text() : QString(), say);
        // Of the three rows only the first is weekly with a sentence, and it is the one with two
        // numbers to join; the other two must have no line widget.
        QCOMPARE(view.findChild<QWidget*>(QStringLiteral("trend-line")) != nullptr, weekly && !say.isEmpty());
        // The switch is obeyed even towards a span that has no buckets, which is the case in all
        // three rows.
        view.setWeekly(!weekly);
        QCOMPARE(view.weekly(), !weekly);
    }

    void skill() {
        QCOMPARE(skillFacts(ReportSkill::fromJson(js(R"({"name":"p","n":9,"reliable":true})"))), QStringList());
        // 3.25 goes up to 3.3, and a drawdown of 0 is a value and is printed. The check above has
        // neither member and gets no facts, not blank ones.
        QCOMPARE(skillFacts(ReportSkill::fromJson(js(R"({"name":"p","n":9,"reliable":true,"hold_bars":3.25,"max_drawdown":0})"))),
                 (QStringList{"平均持有 3.3 根", "最深回撤 0.0%"}));
    }
};

QTEST_MAIN(StatsViews)
#include "test_stats_views.moc"
