// What the home page says and decides without a window: the verdict over a profile, the bars of
// the report charts, the daily card's state and location, the guide's steps and the recent entry.

#include "features/home/model/daily_card.h"
#include "features/home/model/home_report.h"
#include "features/home/ui/cards/home_guide.h"
#include "features/home/ui/cards/home_modes_card.h"
#include "features/home/ui/cards/home_report_views.h"
#include "features/home/ui/cards/home_status_row.h"
#include "features/home/ui/home_views.h"
#include "design/theme/vl_theme.h"

#include <QtTest>
#include <limits>

using namespace vl;

namespace {

Json js(const QString& text) { return parseJson(text.toUtf8()); }

TrainProfile profileOf(const QString& json) { return TrainProfile::fromJson(js(json)); }

// A record with the given status and score members ("" for no score at all).
SessionRecord record(const QString& id, const QString& status, const QString& score, const QString& extra = {}) {
    // The object is left open here and closed in the return statement, so score and extra can be
    // spliced in as raw member lists. Both must be valid JSON members without a leading or
    // trailing comma. The two-argument arg() replaces both places in one pass, so a "%2" inside an
    // id would not be replaced in turn.
    QString text = QStringLiteral(R"({"session_id":"%1","mode":"blind_a","mode_label":"盲盒","status":"%2",)"
                                  R"("total_bars":60,"cursor":60,"created_at":"2026-01-01T00:00:00Z")")
                       .arg(id, status);
    if (!score.isEmpty()) text += QStringLiteral(R"(,"score":{%1})").arg(score);
    if (!extra.isEmpty()) text += QStringLiteral(",") + extra;
    return SessionRecord::fromJson(js(text + QStringLiteral("}")));
}

// The difference to the benchmark is 3.0 - 2.0 = 1.0, which the bars print as 1.00pp.
const QString kBeat = QStringLiteral(R"("return_pct":3.0,"benchmark_return_pct":2.0,"beat_benchmark":true)");

HomeBar bar(double value) {
    HomeBar b;
    b.value = value;
    return b;
}

DailyQuestion daily(const QString& json) { return DailyQuestion::fromJson(js(json)); }

}  // namespace

// Most slots call a model function and compare its plain result. The trend and badge tests build
// real widgets, so the whole class needs an application with a GUI.
class HomeReport : public QObject {
    Q_OBJECT
private slots:
    // The verdict card's trend line is painted: a screen reader reads what it adds up to. It shows
    // from the profile's least number of points on.
    void verdictTrendCanBeRead() {
        // The card has no parent, so the unique_ptr is its sole owner and deletes it together with
        // its children.
        std::unique_ptr<QWidget> card(homeVerdictCard(
            profileOf(QStringLiteral(R"({"games":3,"enough":true,"min_trend_games":3,"trend":[1,0,1]})")), nullptr));
        QWidget* line = card->findChild<QWidget*>(QStringLiteral("home-trend"));
        QVERIFY(line);
        // The trend points are running totals already: the sum read out is the last point, +1, not
        // 1 + 0 + 1.
        QCOMPARE(line->accessibleName(), QStringLiteral("跑赢「一直拿着」的净胜局 · 3 局累加，+1 局"));
        // Two points fall short of the minimum of 3, and "enough" being true does not make up for
        // it.
        std::unique_ptr<QWidget> shorter(homeVerdictCard(
            profileOf(QStringLiteral(R"({"games":2,"enough":true,"min_trend_games":3,"trend":[1,0]})")), nullptr));
        QVERIFY(!shorter->findChild<QWidget*>(QStringLiteral("home-trend")));
    }

    // The line and its note stand under the verdict once the trend holds the profile's least number
    // of points, whatever that number is: a least number of 0 asks for them over an empty trend too.
    void trendFromItsLeastNumberOfPoints_data() {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<bool>("shown");
        // The number of trend points is compared with min_trend_games, and equality is sufficient:
        // 3 of 3 shows the line, 2 of 3 does not.
        QTest::newRow("three of three") << R"({"games":3,"enough":true,"min_trend_games":3,"trend":[1,0,1]})" << true;
        QTest::newRow("two of three") << R"({"games":2,"enough":true,"min_trend_games":3,"trend":[1,0]})" << false;
        QTest::newRow("one of one") << R"({"games":1,"enough":true,"min_trend_games":1,"trend":[1]})" << true;
        QTest::newRow("none of none") << R"({"games":4,"enough":true,"min_trend_games":0,"trend":[]})" << true;
        // A missing trend counts as zero points, and 0 is not below -1, so the line is still
        // built.
        QTest::newRow("none of none below zero") << R"({"games":4,"enough":true,"min_trend_games":-1})" << true;
        // Without min_trend_games the default applies, and zero points do not reach it.
        QTest::newRow("none of the default two") << R"({"games":4,"enough":true})" << false;
    }
    void trendFromItsLeastNumberOfPoints() {
        QFETCH(QString, profile);
        QFETCH(bool, shown);
        std::unique_ptr<QWidget> card(homeVerdictCard(profileOf(profile), nullptr));
        QCOMPARE(card->findChild<QWidget*>(QStringLiteral("home-trend")) != nullptr, shown);
        // The note is looked up by its full text, so rewording it on the card must be matched
        // here; otherwise the rows that expect it fail.
        bool noted = false;
        for (auto* label : card->findChildren<VlTextLabel*>())
            noted |= label->text() == QStringLiteral("每局跑赢 +1、跑输 −1 累加；向上 = 最近赢得多。不看幅度。");
        QCOMPARE(noted, shown);
    }

    void verdict_data() {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("text");
        // 1 stands for a significant gain, -1 for a significant loss and 0 for every verdict that
        // takes no side.
        QTest::addColumn<int>("tone");
        QTest::newRow("not enough, no average") << R"({"games":3,"enough":false,"min_games":5})"
                                                << "只打了 3 局，至少 5 局才说得上。" << 0;
        // The average is printed without its sign, -1.234 as 1.23, and the wording carries the
        // direction. The count in brackets comes from excess_games.
        QTest::newRow("not enough, with average")
            << R"({"games":3,"enough":false,"min_games":5,"overall":{"avg_excess_pct":-1.234,"excess_games":3}})"
            << "只打了 3 局，至少 5 局才说得上。目前平均每局比一直拿着少赚 1.23 个百分点（3 局），先当参考。" << 0;
        QTest::newRow("not enough, average that prints 0.00")
            << R"({"games":3,"enough":false,"min_games":5,"overall":{"avg_excess_pct":0.004,"excess_games":3}})"
            << "只打了 3 局，至少 5 局才说得上。目前平均每局和一直拿着打平（3 局），先当参考。" << 0;
        // A t of -3 is strong enough, but an average that prints as 0.00 has no side to report, so
        // the tone stays 0. The text says 8 because it counts excess_games, not the 9 games
        // played.
        QTest::newRow("sure t, average that prints 0.00")
            << R"({"games":9,"enough":true,"overall":{"avg_excess_pct":-0.004,"excess_t":-3,"excess_games":8}})"
            << "8 局下来，还分不出高下：平均每局打平，差距还在运气范围里 —— 再多练几局才说得上。" << 0;
        // With no average there is no excess_games to quote, so this text falls back to games.
        QTest::newRow("enough, no average") << R"({"games":7,"enough":true})"
                                            << "7 局里没有一局算得出「一直拿着」的对照 —— 开局就结算的局没有区间可比。" << 0;
        // The limit on t is inclusive: 2.0 makes the difference significant, while 1.99 in the
        // next row leaves it open.
        QTest::newRow("t exactly 2") << R"({"games":9,"enough":true,"overall":{"avg_excess_pct":1.8,"excess_t":2.0,"excess_games":9}})"
                                     << "9 局下来，平均每局比一直拿着多赚 1.80 个百分点，这个差距不是运气 —— 你的操作在加分。" << 1;
        QTest::newRow("t 1.99") << R"({"games":9,"enough":true,"overall":{"avg_excess_pct":1.8,"excess_t":1.99,"excess_games":9}})"
                                << "9 局下来，还分不出高下：平均每局多赚 1.80 个百分点，差距还在运气范围里 —— 再多练几局才说得上。" << 0;
        QTest::newRow("significantly worse") << R"({"games":9,"enough":true,"overall":{"avg_excess_pct":-0.5,"excess_t":-3,"excess_games":8}})"
                                             << "8 局下来，平均每局比一直拿着少赚 0.50 个百分点，这个差距不是运气 —— 操作在减分，先看画像里「要改的」那一组。"
                                             << -1;
        // The size of t decides whether there is a verdict and the sign of the average decides
        // which one: 0.5 with t = -3 is a gain.
        QTest::newRow("sign of avg, not of t") << R"({"games":9,"enough":true,"overall":{"avg_excess_pct":0.5,"excess_t":-3,"excess_games":8}})"
                                               << "8 局下来，平均每局比一直拿着多赚 0.50 个百分点，这个差距不是运气 —— 你的操作在加分。" << 1;
        // A missing t is treated as not significant, so the average is quoted but the verdict
        // stays open.
        QTest::newRow("t missing") << R"({"games":9,"enough":true,"overall":{"avg_excess_pct":0.5,"excess_games":8}})"
                                   << "8 局下来，还分不出高下：平均每局多赚 0.50 个百分点，差距还在运气范围里 —— 再多练几局才说得上。" << 0;
    }
    void verdict() {
        QFETCH(QString, profile);
        QFETCH(QString, text);
        QFETCH(int, tone);
        const HomeVerdict v = HomeVerdict::of(profileOf(profile));
        QCOMPARE(v.text, text);
        QCOMPARE(v.tone, tone);
    }

    void verdictHeadline_data() {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("caption");
        // The headline is the last point of the running total, -2. Adding the points up would give
        // -4.
        QTest::newRow("ends below zero") << R"({"games":5,"trend":[1,0,-1,-2,-2]})" << "-2 局" << "跑赢「一直拿着」的净胜局 · 5 局累加";
        // Zero is printed with a plus sign.
        QTest::newRow("ends at zero") << R"({"games":2,"trend":[1,0]})" << "+0 局" << "跑赢「一直拿着」的净胜局 · 2 局累加";
        // Without a trend the headline shows the number of games, and the caption changes with it.
        QTest::newRow("no trend") << R"({"games":4})" << "4 局" << "打完的局";
    }
    void verdictHeadline() {
        QFETCH(QString, profile);
        QFETCH(QString, headline);
        QFETCH(QString, caption);
        const HomeVerdict v = HomeVerdict::of(profileOf(profile));
        QCOMPARE(v.headline, headline);
        QCOMPARE(v.caption, caption);
    }

    void vs_data() {
        QTest::addColumn<double>("excess");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "打平";
        QTest::newRow("2.5") << 2.5 << "多赚 2.50 个百分点";
        // The word goes with the printed figure: a gain or a loss too small to show is a tie.
        QTest::newRow("tiny loss prints 0.00") << -0.004 << "打平";
        QTest::newRow("tiny gain prints 0.00") << 0.004 << "打平";
        // Two decimals turn 0.005 into 0.01, so this is the smallest loss tried here that is put
        // into words, while 0.004 prints as 0.00 and is a tie.
        QTest::newRow("loss that shows") << -0.005 << "少赚 0.01 个百分点";
    }
    void vs() {
        QFETCH(double, excess);
        QFETCH(QString, text);
        QCOMPARE(HomeVerdict::vs(excess), text);
    }

    // Only finished, counted games with a full score make a bar; the walk stops at ten.
    void recentBarsPickAndStop() {
        QList<SessionRecord> records;
        // The first four records each miss one condition: not counted, still active, no
        // beat_benchmark flag, and a difference of 1e308 + 1e308 that overflows to infinity. The
        // fifth qualifies, which shows that skipped records do not end the walk.
        records << record("skip-uncounted", "finished", kBeat, R"("counted":false)")
                << record("skip-active", "active", kBeat)
                << record("skip-no-flag", "finished", R"("return_pct":3.0,"benchmark_return_pct":2.0)")
                << record("skip-overflow", "finished", R"("return_pct":1e308,"benchmark_return_pct":-1e308,"beat_benchmark":true)")
                << record("lost", "finished", R"("return_pct":1.0,"benchmark_return_pct":2.5,"beat_benchmark":false)",
                          R"("display_name":"某只股票")");
        // Together with the lost game this makes 13 usable records, so the cap of ten is really
        // reached: the lost game and w0 to w8 remain, in input order.
        for (int i = 0; i < 12; ++i) records << record(QStringLiteral("w%1").arg(i), "finished", kBeat);
        const QList<HomeBar> bars = recentBars(records);
        QCOMPARE(bars.size(), 10);
        // The display name is preferred; the next bar has none and takes the mode's label.
        QCOMPARE(bars[0].label, QStringLiteral("某只股票"));
        // The value is the return minus the benchmark: 1.0 - 2.5 = -1.5. The text drops the sign
        // and says it in words.
        QCOMPARE(bars[0].value, -1.5);
        QCOMPARE(bars[0].valueText, QStringLiteral("跑输 1.50pp"));
        QCOMPARE(bars[1].label, QStringLiteral("盲盒"));
        QCOMPARE(bars[1].value, 1.0);
        QCOMPARE(bars[1].valueText, QStringLiteral("跑赢 1.00pp"));
        // Recent bars leave colour and sub unset, unlike the reason bars further down, which carry
        // both.
        QVERIFY(!bars[1].colour && !bars[1].sub);
    }

    // A recent bar calls its game against holding by the difference as it prints, not by the flag.
    void recentBarCallsTheGameAtThePrintedDifference_data() {
        QTest::addColumn<double>("difference");
        QTest::addColumn<bool>("beat");
        QTest::addColumn<QString>("text");
        // 0.0049 prints as 0.00, so the text reports a tie in spite of the winning flag.
        QTest::newRow("+0.0049 flagged a win") << 0.0049 << true << "和一直拿着打平";
        QTest::newRow("-0.0049 flagged a loss") << -0.0049 << false << "和一直拿着打平";
        QTest::newRow("0 flagged a win") << 0.0 << true << "和一直拿着打平";
        // The flag contradicts the figure on purpose here and in the next row, and the sign of the
        // printed difference wins.
        QTest::newRow("+0.005 flagged a loss") << 0.005 << false << "跑赢 0.01pp";
        QTest::newRow("-0.005 flagged a win") << -0.005 << true << "跑输 0.01pp";
        QTest::newRow("+0.006") << 0.006 << true << "跑赢 0.01pp";
        QTest::newRow("-0.006") << -0.006 << false << "跑输 0.01pp";
        QTest::newRow("+0.10") << 0.10 << true << "跑赢 0.10pp";
        QTest::newRow("-0.10") << -0.10 << false << "跑输 0.10pp";
    }
    void recentBarCallsTheGameAtThePrintedDifference() {
        QFETCH(double, difference);
        QFETCH(bool, beat);
        QFETCH(QString, text);
        // With a return of 0 the difference is 0 - (-d) = d exactly. Something like 1.0049 - 1
        // would bring in a rounding error that could push a value at the edge, such as 0.005, to
        // the other side. Seventeen significant digits let the double survive the trip through
        // text unchanged.
        const QString score = QStringLiteral(R"("return_pct":0,"benchmark_return_pct":%1,"beat_benchmark":%2)")
                                  .arg(QString::number(-difference, 'g', 17), beat ? "true" : "false");
        const QList<HomeBar> bars = recentBars({record("g", "finished", score)});
        QCOMPARE(bars.size(), 1);
        QCOMPARE(bars[0].valueText, text);
    }

    void categoryAndReasonBars() {
        // One entry of each list lacks the figure its chart draws: mode b has no avg_excess_pct
        // and reason r2 has no win_rate. Both are left out of the bars.
        const TrainProfile profile = profileOf(R"({"by_mode":[
            {"mode":"a","label":"A 股","games":6,"avg_excess_pct":0,"excess_t":1.25},
            {"mode":"b","label":"期货","games":2},
            {"mode":"c","label":"外汇","games":3,"avg_excess_pct":-1.5}],
          "by_reason":[
            {"id":"r1","reason":"突破","trips":12,"win_rate":0.625,"win_rate_lo":0.354,"win_rate_hi":0.846},
            {"id":"r2","reason":"抄底","trips":1}]})");
        const QList<HomeBar> modes = modeBars(profile);
        QCOMPARE(modes.size(), 2);
        // An average of 0 is a known figure and keeps its bar, unlike a missing one.
        QCOMPARE(modes[0].valueText, QStringLiteral("对一直拿着 +0.00pp"));
        // 1.25 is shown with one decimal as +1.3. Wrapping the expected text in an optional checks
        // presence and content in one comparison.
        QCOMPARE(modes[0].sub, std::optional<QString>(QStringLiteral("6 局（t=+1.3）")));
        QCOMPARE(modes[1].valueText, QStringLiteral("对一直拿着 -1.50pp"));
        // Without excess_t the bracket is left out altogether.
        QCOMPARE(modes[1].sub, std::optional<QString>(QStringLiteral("3 局")));
        const QList<HomeBar> reasons = reasonBars(profile, Qt::red);
        QCOMPARE(reasons.size(), 1);
        QCOMPARE(reasons[0].valueText, QStringLiteral("63%"));
        // The bounds are rounded to whole percents: 0.354 gives 35% and 0.846 gives 85%.
        QCOMPARE(reasons[0].sub, std::optional<QString>(QStringLiteral("12 笔 · 95% 区间 35%~85%")));
        // The colour is the one handed to reasonBars.
        QCOMPARE(reasons[0].colour, std::optional<QColor>(QColor(Qt::red)));
    }

    // A bar is as long as its figure prints: one that prints as 0.00pp (or 0%) has no length and
    // no side, and a chart of such bars has no scale, so none is drawn full length.
    void barsTakeThePrintedValue_data() {
        QTest::addColumn<QString>("chart");
        QTest::addColumn<double>("raw");
        QTest::addColumn<double>("value");
        QTest::newRow("category a hair below") << "modes" << -0.004 << 0.0;
        QTest::newRow("category a hair above") << "modes" << 0.004 << 0.0;
        // The stored value itself is rounded to the two decimals that are printed, so -1.256
        // becomes -1.26.
        QTest::newRow("category rounded") << "modes" << -1.256 << -1.26;
        QTest::newRow("recent game a hair below") << "recent" << -0.004 << 0.0;
        // 0.125 is exact in binary and lies right between two printed values; it has to go up to
        // 0.13, not to the even 0.12.
        QTest::newRow("recent game rounded") << "recent" << 0.125 << 0.13;
        QTest::newRow("reason win rate a hair") << "reasons" << 0.004 << 0.0;
        // The value stays a fraction but is rounded to whole percents: 0.625 prints as 63% and is
        // stored as 0.63.
        QTest::newRow("reason win rate rounded") << "reasons" << 0.625 << 0.63;
    }
    void barsTakeThePrintedValue() {
        QFETCH(QString, chart);
        QFETCH(double, raw);
        QFETCH(double, value);
        // Seventeen significant digits carry the double through the JSON text without changing it,
        // which matters for values at a rounding edge.
        const QString number = QString::number(raw, 'g', 17);
        QList<HomeBar> bars;
        if (chart == u"modes") {
            bars = modeBars(profileOf(QStringLiteral(R"({"by_mode":[{"mode":"a","games":6,"avg_excess_pct":%1}]})").arg(number)));
        } else if (chart == u"recent") {
            // With a benchmark of 0 the difference equals the raw return. The flag is false for
            // the positive row too, so the value cannot come from it.
            bars = recentBars({record("g", "finished", QStringLiteral(R"("return_pct":%1,"benchmark_return_pct":0,"beat_benchmark":false)").arg(number))});
        } else {
            bars = reasonBars(profileOf(QStringLiteral(R"({"by_reason":[{"id":"r","reason":"突破","trips":3,"win_rate":%1}]})").arg(number)), Qt::red);
        }
        QCOMPARE(bars.size(), 1);
        // For doubles QCOMPARE uses a relative tolerance, which shrinks to nothing at zero: rows
        // expecting 0.0 pass only if the value was really flattened to zero.
        QCOMPARE(bars[0].value, value);
        // With a single bar the scale is that bar's absolute length, so a bar of 0.0 leaves the
        // chart with a scale of 0.
        QCOMPARE(homeBarMax(bars), std::abs(value));
    }

    // A value that is not a number takes no part in the scale; all zeros give no scale.
    void barMax() {
        QCOMPARE(homeBarMax({bar(0), bar(0)}), 0.0);
        // The scale is the largest absolute value, so -3 outweighs 2. Infinity must be skipped as
        // well as NaN, or every other bar would shrink to nothing.
        QCOMPARE(homeBarMax({bar(-3), bar(std::numeric_limits<double>::quiet_NaN()), bar(std::numeric_limits<double>::infinity()), bar(2)}), 3.0);
    }

    void dailyState_data() {
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("signedIn");
        // The enum is stored as an int, so the column needs no test support for the enum type, and
        // a failure prints a number.
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("route");
        // A rank counts only for a signed-in user, so the guest sees the crowd state. The route
        // takes no account of signing in: a played question with a session opens that session, and
        // the space in its id is encoded as "+".
        QTest::newRow("guest with a rank is a crowd")
            << R"({"mode":"blind_a","played":true,"my_rank":2,"joined":9,"session_id":"s 1"})" << false
            << int(DailyCardState::crowd) << "/training?session=s+1";
        // A rank among 3 players is shown even though the question is not marked as played; with 2
        // players, in the next row, the same kind of rank is held back.
        QTest::newRow("three players ranked, not played")
            << R"({"mode":"blind_a","played":false,"my_rank":2,"joined":3})" << true << int(DailyCardState::ranked)
            << "/training?mode=blind_a&daily=1";
        QTest::newRow("two players") << R"({"mode":"blind_a","played":false,"my_rank":1,"joined":2})" << true
                                     << int(DailyCardState::start) << "/training?mode=blind_a&daily=1";
        // Played but without a session id, there is nothing to open, so the route leads to the
        // daily question by its mode. The "&" in the mode must become %26, or it would end the
        // parameter early.
        QTest::newRow("played without session") << R"({"mode":"m&x","played":true,"joined":2})" << true
                                                << int(DailyCardState::crowd) << "/training?mode=m%26x&daily=1";
    }
    void dailyState() {
        QFETCH(QString, question);
        QFETCH(bool, signedIn);
        QFETCH(int, state);
        QFETCH(QString, route);
        const DailyQuestion q = daily(question);
        QCOMPARE(int(dailyCardState(q, signedIn)), state);
        QCOMPARE(dailyCtaRoute(q), route);
    }

    void dailyCrowd() {
        QCOMPARE(dailyCrowdLine(daily(R"({"mode":"a","joined":4})")), QStringLiteral("今天已有 4 人打了"));
        // A missing joined count gives the wording for nobody rather than a zero in the text.
        QCOMPARE(dailyCrowdLine(daily(R"({"mode":"a"})")), QStringLiteral("今天还没人上榜"));
    }

    void guideSteps_data() {
        QTest::addColumn<int>("stage");
        QTest::addColumn<bool>("signedIn");
        // One character per step in display order, with 1 for a finished step.
        QTest::addColumn<QString>("done");
        QTest::addColumn<int>("current");
        // A user who is already signed in has the second step done while the first is still the
        // current one, so finished steps need not come first.
        QTest::newRow("first game, signed in") << int(GuideStage::firstGame) << true << "010" << 0;
        QTest::newRow("login") << int(GuideStage::login) << false << "100" << 1;
        QTest::newRow("not enough") << int(GuideStage::notEnough) << true << "110" << 2;
    }
    void guideSteps() {
        QFETCH(int, stage);
        QFETCH(bool, signedIn);
        QFETCH(QString, done);
        QFETCH(int, current);
        // The vl:: prefix is needed: inside the class the plain name finds this test slot, which
        // hides the function in the namespace.
        const QList<GuideStep> steps = vl::guideSteps(GuideStage(stage), signedIn, 5);
        QString marks;
        for (const GuideStep& step : steps) marks += step.done ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(marks, done);
        // This checks all steps, so it also proves that no second step is marked as current.
        for (int i = 0; i < steps.size(); ++i) QCOMPARE(steps[i].current, i == current);
        // The number in the title is the minimum of games passed as the last argument.
        QCOMPARE(steps[2].title, QStringLiteral("打满 5 局"));
    }

    void guideCounts() {
        // Nothing is missing at 5 of 5, yet the note goes no lower than 1. At the other end it
        // stops at 999, so 5000 missing games do not stretch the text.
        QCOMPARE(guideMissingNote(5, 5), QStringLiteral("还差 1 局"));
        QCOMPARE(guideMissingNote(0, 5000), QStringLiteral("还差 999 局"));
        QCOMPARE(guideMissingNote(2, 5), QStringLiteral("还差 3 局"));
        // A need of 0 counts as complete instead of dividing by zero, and 9 of 5 is held at 1.0.
        QCOMPARE(guideProgress(3, 0), 1.0);
        QCOMPARE(guideProgress(9, 5), 1.0);
        QCOMPARE(guideProgress(1, 4), 0.25);
        QCOMPARE(demoBarsShown(0), 0);
        // The results fit 20 bars spread over the first 0.75 of the run, 0.0375 for each, with a
        // started bar counted: 0.5 / 0.0375 = 13.3 gives 14. From 0.75 on the count stays at 20.
        QCOMPARE(demoBarsShown(0.0375), 1);
        QCOMPARE(demoBarsShown(0.5), 14);
        QCOMPARE(demoBarsShown(0.75), 20);
        QCOMPARE(demoBarsShown(1), 20);
    }

    // The demo's badge is a plate on the accent with corners of 4 px and no outline.
    void demoBadgeIsAPlate() {
        // With animations running, the grab below could catch a frame halfway through a change.
        VlThemeController::instance().setAnimationsEnabled(false);
        HomeGuide guide(GuideStage::firstGame, false, false, 0, 5);
        guide.resize(600, guide.sizeHint().height());
        guide.show();
        QVERIFY(QTest::qWaitForWindowExposed(&guide));
        auto* badge = guide.findChild<HomePill*>(QStringLiteral("home-demo-badge"));
        QVERIFY(badge);
        const QImage image = badge->grab().toImage();
        // The accent is taken from the theme that applies to the badge itself, so the test holds
        // no fixed colour.
        const QColor accent = VlTheme::of(badge).palette().accent;
        // Each channel may differ by up to 39, which leaves room for smoothed edges.
        const auto near = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40;
        };
        // The centre of this pixel is 2.5 px from both edges. With a 4 px corner it lies about 2.1
        // px from the corner's centre and is filled; with a radius of 10 px, for example, it would
        // lie about 10.6 px away and be left out.
        QVERIFY2(near(image.pixelColor(2, 2), accent), "a 4 px corner, not a full pill");
        // The middle of the top row lies away from the rounded corners, so a different colour
        // there would have to be an outline.
        QVERIFY2(near(image.pixelColor(image.width() / 2, 0), accent), "no outline on the top edge");
        VlThemeController::instance().setAnimationsEnabled(true);
    }

    void poolText_data() {
        QTest::addColumn<std::optional<int>>("size");
        QTest::addColumn<QString>("text");
        QTest::newRow("absent") << std::optional<int>() << "—";
        QTest::newRow("9999") << std::optional<int>(9999) << "9999";
        // From 10000 on, the size is counted in units of ten thousand with one decimal, so 25000
        // becomes 2.5; 9999 is still printed in full.
        QTest::newRow("10000") << std::optional<int>(10000) << "1.0 万";
        QTest::newRow("25000") << std::optional<int>(25000) << "2.5 万";
    }
    void poolText() {
        QFETCH(std::optional<int>, size);
        QFETCH(QString, text);
        QCOMPARE(homePoolText(size), text);
    }

    void recentEntry_data() {
        QTest::addColumn<QList<SessionRecord>>("history");
        QTest::addColumn<bool>("withPointer");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("sub");
        // The id "p" is the one the pointer below carries; "o" is unfinished too but belongs to no
        // pointer.
        const SessionRecord mine = record("p", "active", "");
        const SessionRecord other = record("o", "active", "");
        const SessionRecord done = record("f", "finished", R"("return_pct":0)", R"("display_name":"某段行情")");
        // The unfinished session belongs to the pointer and is not reported as left over, so the
        // title falls back to the count of all records, 2. The details come from the finished
        // record although it stands second.
        QTest::newRow("the pointer's own unfinished session")
            << QList<SessionRecord>{mine, done} << true << "打过 2 局" << "点进去接着打，或回看已完成的 · 盲盒 · 某段行情 +0.00%";
        // The pointer's session is taken off the two unfinished ones, and the wording changes to
        // say that one more is open.
        QTest::newRow("two unfinished, one the pointer's") << QList<SessionRecord>{mine, other, done} << true << "另有 1 局没打完"
                                                           << "点进去接着打，或回看已完成的 · 盲盒 · 某段行情 +0.00%";
        QTest::newRow("unfinished without pointer") << QList<SessionRecord>{other, done} << false << "有 1 局没打完"
                                                    << "点进去接着打，或回看已完成的 · 盲盒 · 某段行情 +0.00%";
        // With no finished record to describe, the line ends after the mode's label, without a
        // name or a return.
        QTest::newRow("only unfinished") << QList<SessionRecord>{other} << false << "有 1 局没打完" << "点进去接着打，或回看已完成的 · 盲盒";
        // Nothing is left to continue, so the line has no invitation and just names the latest
        // game.
        QTest::newRow("all finished") << QList<SessionRecord>{done} << false << "打过 1 局" << "最近：盲盒 · 某段行情 +0.00%";
    }
    void recentEntry() {
        QFETCH(QList<SessionRecord>, history);
        QFETCH(bool, withPointer);
        QFETCH(QString, title);
        QFETCH(QString, sub);
        std::optional<ActivePointer> pointer;
        if (withPointer) pointer = ActivePointer{QStringLiteral("p"), QStringLiteral("blind_a"), QStringLiteral("盲盒"), 3, 60};
        const std::optional<RecentCopy> copy = recentCopy(history, pointer);
        // The copy has to be checked before it is dereferenced; reading an empty optional is
        // undefined behaviour.
        QVERIFY(copy);
        QCOMPARE(copy->title, title);
        QCOMPARE(copy->sub, sub);
        // An empty history gives no entry, even in the rows where a pointer is set.
        QVERIFY(!recentCopy({}, pointer));
    }
};

// Widgets are created and shown here, so the tests need a full application object, unlike tests on
// plain models.
QTEST_MAIN(HomeReport)
#include "test_home_report.moc"
