/*
 * Checks how lesson JSON becomes typed blocks through learnBlocksFrom, and how chart data and its
 * lower pane are read through their own tryFrom functions. Content that is incomplete or of no use
 * is dropped quietly, while certain mistyped members throw JsonReadError and fail the whole
 * lesson; the tables of cases mark where that border runs. The helper only() unwraps a single
 * expected block, and chartWith() adds eight valid bars to a chart so that a test can concentrate
 * on its overlays.
 */
#include "features/learn/model/learn_block.h"

#include <QtTest>

using namespace vl;

namespace {

Json js(const char* text) { return parseJson(QByteArray(text)); }

// The reference points into the list passed in, which is a temporary in these tests. Callers
// therefore copy the block with plain auto or use it within the same expression; binding it to a
// reference would leave it dangling.
template <class T>
const T& only(const QList<LearnBlock>& blocks) {
    // Throws because QVERIFY can't be used here: it expands to a plain return, which doesn't
    // compile in a function that returns a reference.
    if (blocks.size() != 1 || !std::holds_alternative<T>(blocks[0])) throw std::runtime_error("not one block of that type");
    return std::get<T>(blocks[0]);
}

// Eight bars rising from 10.
Json chartWith(const char* extra) {
    // The text must hold a JSON object, since bars is set on it as a member; a bars member already
    // in it is replaced.
    Json chart = js(extra);
    Json bars = Json::array();
    // Bar k has open 10 + k, high 11 + k, low 9 + k and close 10.5 + k. Valid bar indexes are 0 to
    // 7, which the overlay checks depend on.
    for (int k = 0; k < 8; ++k) bars.push_back(Json::array({10 + k, 11 + k, 9 + k, 10.5 + k}));
    chart["bars"] = bars;
    return chart;
}

}  // namespace

class TestLearnBlocks : public QObject {
    Q_OBJECT
private slots:
    void blocksMemberOfTheWrongKind() {
        QVERIFY(learnBlocksFrom(Json()).isEmpty());
        QVERIFY(learnBlocksFrom(js("{}")).isEmpty());
    }

    void keptOrDropped_data() {
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<bool>("kept");
        QTest::newRow("para blank kept") << QByteArray(R"({"type": "para", "text": " "})") << true;
        QTest::newRow("para empty dropped") << QByteArray(R"({"type": "para"})") << false;
        QTest::newRow("type case differs") << QByteArray(R"({"type": "PARA", "text": "x"})") << false;
        QTest::newRow("type number") << QByteArray(R"({"type": 1, "text": "x"})") << false;
        QTest::newRow("not an object") << QByteArray(R"("para")") << false;
        QTest::newRow("note title only") << QByteArray(R"({"type": "note", "title": "注意"})") << true;
        QTest::newRow("note empty") << QByteArray(R"({"type": "note", "kind": "tip"})") << false;
        // Neither item is a non-empty text, so the block is dropped, and its numeric title raises
        // no error. The empty table header and the bad chart below behave the same way with their
        // title and caption.
        QTest::newRow("points only bad items") << QByteArray(R"({"type": "points", "items": [3, ""], "title": 5})") << false;
        QTest::newRow("table empty header") << QByteArray(R"({"type": "table", "header": [], "title": 5})") << false;
        QTest::newRow("table no rows") << QByteArray(R"({"type": "table", "header": ["a"]})") << true;
        // The text "2" for t makes the row invalid but does not throw; with no row left the whole
        // block goes.
        QTest::newRow("stat no valid row") << QByteArray(R"({"type": "stat", "rows": [{"name": "x", "t": "2", "edge_pp": 1, "n": 3}]})") << false;
        QTest::newRow("link no href") << QByteArray(R"({"type": "link", "text": "看看"})") << false;
        QTest::newRow("figure bad chart") << QByteArray(R"({"type": "figure", "chart": {"bars": [[1, 2, 3]]}, "caption": 5})") << false;
    }
    void keptOrDropped() {
        QFETCH(QByteArray, block);
        // One block goes in, so the result has size 1 when it is kept and 0 when it is dropped.
        QTEST(learnBlocksFrom(Json::array({parseJson(block)})).size() == 1, "kept");
    }

    void mistypedReadMemberFailsTheLesson_data() {
        QTest::addColumn<QByteArray>("block");
        QTest::newRow("para text number") << QByteArray(R"({"type": "para", "text": 5})");
        QTest::newRow("video aspect text") << QByteArray(R"({"type": "video", "aspect": "16:9"})");
        // The row also lacks its numbers, which alone would only drop it; the mistyped name still
        // throws.
        QTest::newRow("stat row name number") << QByteArray(R"({"type": "stat", "rows": [{"name": 3}]})");
        QTest::newRow("mark i text") << QByteArray(R"({"type": "figure", "chart": {"bars": [[1, 2, 0.5, 1.5]], "marks": [{"i": "0", "text": "x"}]}})");
    }
    void mistypedReadMemberFailsTheLesson() {
        QFETCH(QByteArray, block);
        QVERIFY_THROWS_EXCEPTION(JsonReadError, learnBlocksFrom(Json::array({parseJson(block)})));
    }

    void noteKind() {
        const auto note = only<LearnNote>(learnBlocksFrom(js(R"([{"type": "note", "kind": "warn", "text": "别追高"}])")));
        QCOMPARE(note.kind, LearnNoteKind::warn);
        // An unknown kind leaves the note without one, but the note itself is kept.
        QVERIFY(!only<LearnNote>(learnBlocksFrom(js(R"([{"type": "note", "kind": "alarm", "text": "x"}])"))).kind);
    }

    void pointsKeepNonEmptyTexts() {
        const auto points = only<LearnPoints>(learnBlocksFrom(js(R"([{"type": "points", "items": [1, "", "先看量", null]}])")));
        QCOMPARE(points.items, QStringList{"先看量"});
    }

    void tableCells() {
        const auto table = only<LearnTable>(learnBlocksFrom(js(R"([{"type": "table", "title": "对比",
            "header": ["形态", 2, null], "rows": [["放量"], [1, 3.0, true, "多余"], "跳过"]}])")));
        // The header sets the width at three columns. The number 2 becomes the text "2", and null
        // becomes an empty cell.
        QCOMPARE(table.header, (QStringList{"形态", "2", ""}));
        // The text "跳过" is not a row and is skipped. The one-cell row is filled up to three cells,
        // the four-cell row is cut to three, and 3.0 keeps its decimal.
        QCOMPARE(table.rows.size(), 2);
        QCOMPARE(table.rows[0], (QStringList{"放量", "", ""}));
        QCOMPARE(table.rows[1], (QStringList{"1", "3.0", "true"}));
    }

    void statRows() {
        const auto stat = only<LearnStat>(learnBlocksFrom(js(R"([{"type": "stat", "note": "近十年", "rows": [
            {"pattern": "vol_break", "name": "放量突破", "side": "entry", "edge_pp": 0.42, "t": 2.1, "n": 12.9, "say": "有点用"},
            {"name": "", "edge_pp": 1, "t": 1, "n": 1},
            {"name": "长上影", "side": "exit", "edge_pp": -0.3, "t": -2.5, "n": 40}]}])")));
        // The row with an empty name is dropped, so index 1 below is the third row given. The
        // count 12.9 is cut to 12.
        QCOMPARE(stat.rows.size(), 2);
        QCOMPARE(stat.rows[0].n, qint64(12));
        QVERIFY(!stat.rows[0].isExit());
        QVERIFY(stat.rows[1].isExit());
    }

    void links_data() {
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("route");  // "" for none
        QTest::addColumn<bool>("sitePath");
        QTest::newRow("app route") << "vl:/learn/candle" << "/learn/candle" << false;
        // An app link needs a slash right after "vl:" to yield a route.
        QTest::newRow("app without slash") << "vl:learn" << "" << false;
        QTest::newRow("site path") << "/docs/k" << "" << true;
        // Begins with a slash like a site path, but two slashes name another host, so it must not
        // count as one.
        QTest::newRow("scheme relative") << "//evil.example/x" << "" << false;
        QTest::newRow("https") << "https://example.com" << "" << false;
    }
    void links() {
        QFETCH(QString, href);
        const LearnLink link{QStringLiteral("看"), href};
        // A missing route is turned into an empty string, to match the "" in the table.
        QTEST(link.appRoute().value_or(QString()), "route");
        QTEST(link.isSitePath(), "sitePath");
    }

    void videos_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("player");
        QTest::addColumn<int>("p");
        QTest::addColumn<bool>("kept");
        const QString page = "https://www.bilibili.com/video/BV1xx411c7mD";
        const QString player = "https://player.bilibili.com/player.html?bvid=BV1xx411c7mD";
        QTest::newRow("valid") << page << player << 1 << true;
        // Scheme and host are compared without regard to case; the row also shows that a part
        // above 1 is accepted.
        QTest::newRow("upper case page") << "HTTPS://WWW.BILIBILI.COM/video/BV1" << player << 2 << true;
        QTest::newRow("part 0") << page << player << 0 << false;
        QTest::newRow("http page") << "http://www.bilibili.com/video/BV1" << player << 1 << false;
        QTest::newRow("swapped") << player << page << 1 << false;
        // The host begins with the expected name but goes on after it, so comparing only the start
        // of the address would let it through.
        QTest::newRow("other host") << "https://www.bilibili.com.evil.example/v" << player << 1 << false;
    }
    void videos() {
        QFETCH(QString, page);
        QFETCH(QString, player);
        QFETCH(int, p);
        Json block = js(R"({"type": "video", "bvid": "BV1xx411c7mD", "title": "看量", "aspect": 1.78})");
        block["page_url"] = page.toStdString();
        block["player_url"] = player.toStdString();
        block["p"] = p;
        QTEST(learnBlocksFrom(Json::array({block})).size() == 1, "kept");
    }

    void chartBars_data() {
        QTest::addColumn<QByteArray>("chart");
        QTest::addColumn<int>("bars");  // 0: no chart
        QTest::addColumn<double>("lastVolume");
        QTest::newRow("missing bars") << QByteArray(R"({})") << 0 << 0.0;
        QTest::newRow("empty bars") << QByteArray(R"({"bars": []})") << 0 << 0.0;
        QTest::newRow("object bars") << QByteArray(R"({"bars": {}})") << 0 << 0.0;
        QTest::newRow("three numbers") << QByteArray(R"({"bars": [[1, 2, 0.5]]})") << 0 << 0.0;
        // One bad bar rejects the whole chart, even though the first bar is complete.
        QTest::newRow("null close") << QByteArray(R"({"bars": [[1, 2, 0.5, 1.5], [1, 2, 0.5, null]]})") << 0 << 0.0;
        // A volume that is no number reads as 0 and the bar stays, unlike a bad price.
        QTest::newRow("text volume") << QByteArray(R"({"bars": [[1, 2, 0.5, 1.5, "9"]]})") << 1 << 0.0;
        // The fifth number is the volume and the sixth is ignored; the first bar shows that the
        // volume may be absent.
        QTest::newRow("volume and extras") << QByteArray(R"({"bars": [[1, 2, 0.5, 1.5], [1.5, 2, 1, 1.8, 1200, 7]]})") << 2 << 1200.0;
    }
    void chartBars() {
        QFETCH(QByteArray, chart);
        QFETCH(int, bars);
        const auto data = LearnChartData::tryFrom(parseJson(chart));
        QCOMPARE(data ? int(data->bars.size()) : 0, bars);
        if (data) {
            // Bars are numbered from 0 by their place in the list.
            QCOMPARE(data->bars.last().index, bars - 1);
            QTEST(data->bars.last().volume, "lastVolume");
        }
    }

    void chartMarksTagsLevelsZones() {
        const LearnChartData c = *LearnChartData::tryFrom(chartWith(R"({
            "lines": [{"label": "MA5", "values": [null, 1, "x"]}, {"label": 5}, {"values": []}],
            "marks": [{"i": 8, "text": "出界"}, {"i": -1, "text": "出界"}, {"i": 2.9, "text": "放量", "pos": "below"},
                      {"i": 3, "text": "上", "pos": 1}, {"i": 4, "text": ""}],
            "tags": [{"i": 1, "price": "12", "text": "x"}, {"i": 1, "price": 12.5, "text": "买点"}],
            "levels": [{"price": "x"}, {"price": 15}, {"price": 16, "text": "压力"}],
            "zones": [{"from": 5, "to": 2}, {"from": -3, "to": 1}, {"from": 6, "to": 20}, {"from": 10, "to": 20},
                      {"from": -5, "to": -1}, {"from": 3}],
            "sub": {"kind": "vol", "series": {"x": [1]}}})"));
        QCOMPARE(c.lines.size(), 2);
        // Null and "x" become gaps and are not removed, so the value 1 stays at index 1, in line
        // with its bar.
        QCOMPARE(c.lines[0].values, (LearnValues{std::nullopt, 1.0, std::nullopt}));
        // With eight bars, 8 and -1 lie outside and are dropped, as is the mark with empty text.
        // Index 2.9 is cut to 2, and a pos other than "below" puts the mark above.
        QCOMPARE(c.marks.size(), 2);
        QCOMPARE(c.marks[0].i, qint64(2));
        QVERIFY(!c.marks[0].above);
        QVERIFY(c.marks[1].above);
        // The tag whose price is the text "12" is dropped without an error.
        QCOMPARE(c.tags.size(), 1);
        QCOMPARE(c.levels.size(), 2);
        QCOMPARE(c.levels[0].text, QString());
        // Zones are put in order and cut to bars 0 to 7: 5 to 2 becomes 2 to 5, -3 to 1 becomes 0
        // to 1, and 6 to 20 becomes 6 to 7. The two wholly outside and the one without an end are
        // dropped.
        QCOMPARE(c.zones.size(), 3);
        QCOMPARE((QPair<qint64, qint64>{c.zones[0].from, c.zones[0].to}), (QPair<qint64, qint64>{2, 5}));
        QCOMPARE((QPair<qint64, qint64>{c.zones[1].from, c.zones[1].to}), (QPair<qint64, qint64>{0, 1}));
        QCOMPARE((QPair<qint64, qint64>{c.zones[2].from, c.zones[2].to}), (QPair<qint64, qint64>{6, 7}));
        // A volume pane takes no series, so the x given above is ignored.
        QVERIFY(c.sub && c.sub->isVolume() && c.sub->series.isEmpty());
    }

    void subPane_data() {
        QTest::addColumn<QByteArray>("sub");
        QTest::addColumn<int>("series");  // -1: no pane
        QTest::addColumn<bool>("hist");
        QTest::newRow("indicator without data") << QByteArray(R"({"kind": "macd"})") << -1 << false;
        // The unreadable dea series and the numeric hist are left out without losing the pane,
        // because dif still has data.
        QTest::newRow("bad hist one series") << QByteArray(R"({"kind": "macd", "series": {"dif": [1, null], "dea": "x"}, "hist": 3})") << 1 << false;
        // A histogram alone is enough for a pane, which then has 0 series; -1 means there is no
        // pane at all.
        QTest::newRow("hist only") << QByteArray(R"({"kind": "macd", "hist": [0.1, -0.2]})") << 0 << true;
        QTest::newRow("empty kind") << QByteArray(R"({"kind": "", "hist": [1]})") << -1 << false;
    }
    void subPane() {
        QFETCH(QByteArray, sub);
        QFETCH(int, series);
        const auto pane = LearnChartSub::tryFrom(parseJson(sub));
        QCOMPARE(pane ? int(pane->series.size()) : -1, series);
        if (pane) QTEST(pane->hist.has_value(), "hist");
    }

    void subPaneLevelsKeepNumbers() {
        const auto pane = LearnChartSub::tryFrom(js(R"({"kind": "kdj", "series": {"k": [50]}, "levels": [30, "x", 70]})"));
        QCOMPARE(pane->levels, (QList<double>{30, 70}));
    }
};

QTEST_GUILESS_MAIN(TestLearnBlocks)
#include "test_learn_blocks.moc"
