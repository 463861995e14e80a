// The backtest views on their own: the drawdown span and the chart's drawable series, the report's
// verdict and timing lines and exit mix, the cards a report without trades shows, the run
// conditions' value texts and toggle, the form's choices and request, the save bar's button, and
// the page's address with the job in it.

#include <QtTest>

#include "support/text_geometry.h"

#include "core/state/providers.h"
#include "design/controls/vl_button.h"
#include "design/controls/vl_option_chip.h"
#include "design/controls/vl_text_label.h"
#include "features/backtest/model/run_manifest.h"
#include "features/backtest/model/saved_at_label.h"
#include "features/backtest/ui/backtest_form.h"
#include "features/backtest/ui/backtest_page.h"
#include "features/backtest/ui/backtest_result.h"
#include "features/backtest/ui/backtest_widgets.h"
#include "features/backtest/ui/nav_chart.h"
#include "features/backtest/ui/run_manifest_card.h"
#include "features/strategy/model/strategy_hooks.h"
#include "features/strategy/ui/rule_controls.h"
#include "design/theme/vl_icons.h"
#include "support/provider_fixture.h"
#include "support/text_geometry.h"

#include <QLineEdit>
#include <QTextEdit>
#include <cmath>
#include <ctime>

using namespace vl;

namespace {

// Takes a raw literal, so a test can write its report or manifest inline as the backend's text
// would look.
Json js(const char* text) { return parseJson(QByteArray(text)); }

// Gives an empty string both when no label has the key and when the label is there but blank. A
// comparison with "" therefore accepts either case, while a comparison with real text also proves
// that the label exists.
QString textOf(QWidget* root, const QString& key) {
    auto* label = root->findChild<VlTextLabel*>(key);
    return label ? label->text() : QString();
}

BacktestReport report(const char* text) { return BacktestReport::fromJson(js(text)); }

// The id doubles as the name and the pattern is marked ready, so a test only varies what it is
// about. The side decides which choice the pattern is offered for: "entry" by default, "exit" for
// the one formRequest uses as an exit pattern.
TrainPattern pattern(const char* id, const char* side = "entry") {
    return TrainPattern::fromJson(Json{{"id", id}, {"name", id}, {"side", side}, {"ready", true}});
}

// `ready` and `can_backtest` are separate flags, and a form has to respect both. formRequest
// passes a mode that may be backtested but is not ready, formKeepsChoicesWhenListsArrive one that
// is ready but may not be backtested and carries the reason to show.
TrainMode mode(const char* id, bool canBacktest, bool ready, bool allowShort = false, const char* reason = "") {
    return TrainMode::fromJson(Json{{"mode", id}, {"label", id}, {"ready", ready}, {"can_backtest", canBacktest},
                                    {"allow_short", allowShort}, {"backtest_reason", reason}});
}

}  // namespace

// Qt Test calls init and cleanup around each test function, and around each row of a function that
// has a `_data` partner, so no provider state passes from one row to the next. The slots ending in
// `_data` only fill the table that the slot of the same name reads with QFETCH.
class BacktestViewsTest : public QObject, protected test::ProviderFixture {
    Q_OBJECT

private slots:
    // The override has to follow setUpProviders and precede the test body, since the forms are
    // built in the body. Setting it here gives it to all rows without each test repeating it.
    void init() {
        setUpProviders();
        _container->overrideWithValue(ruleFormControlsProvider, ruleFormControls());
    }
    void cleanup() { tearDownProviders(); }

    // Peak and trough are indexes into the values, not the values themselves.
    void drawdownSpan_data() {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<int>("peak");  // -1: no span
        QTest::addColumn<int>("trough");
        // The high 1.2 stands at 1 and 2 and the low 0.9 at 3 and 5, so several pairs give the
        // same fall of 25%. The first of each is taken, which gives 1 and 3.
        QTest::newRow("earliest peak and trough") << QList<double>{1.0, 1.2, 1.2, 0.9, 1.1, 0.9} << 1 << 3;
        QTest::newRow("rising") << QList<double>{1.0, 1.1, 1.3} << -1 << -1;
        QTest::newRow("flat") << QList<double>{1.0, 1.0, 1.0} << -1 << -1;
        QTest::newRow("one value") << QList<double>{1.0} << -1 << -1;
        // The fall from 1.0 to 0.9 is 10%, the one from 1.5 to 1.0 is 33%. The second wins
        // although its trough is the higher value, so depth is measured from the running peak and
        // not from the lowest point of the series.
        QTest::newRow("later deeper") << QList<double>{1.0, 0.9, 1.5, 1.0} << 2 << 3;
    }
    void drawdownSpan() {
        QFETCH(QList<double>, values);
        QFETCH(int, peak);
        QFETCH(int, trough);
        const auto span = maxDrawdownSpan(values);
        // The sign of the expected peak says whether a span should exist at all. Only when one
        // does is the pair compared, so the -1 values never have to match anything.
        QCOMPARE(span.has_value(), peak >= 0);
        if (span) QCOMPARE(*span, std::pair(peak, trough));
    }

    // A series can be drawn when it has at least two values, as many dates as values, and values
    // that are all finite and above zero. Each refused row breaks just one of these conditions.
    void drawableSeries_data() {
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<bool>("ok");
        QTest::newRow("two values") << QStringList{"a", "b"} << QList<double>{1.0, 1.1} << true;
        QTest::newRow("one value") << QStringList{"a"} << QList<double>{1.0} << false;
        QTest::newRow("fewer dates") << QStringList{"a"} << QList<double>{1.0, 1.1} << false;
        QTest::newRow("zero") << QStringList{"a", "b"} << QList<double>{1.0, 0.0} << false;
        // NaN compares false with everything, so a plain "value <= 0" check would let it through.
        // This row and the infinite one need a test for finiteness as well.
        QTest::newRow("not a number") << QStringList{"a", "b"} << QList<double>{1.0, std::nan("")} << false;
        QTest::newRow("infinite") << QStringList{"a", "b"} << QList<double>{1.0, INFINITY} << false;
    }
    void drawableSeries() {
        QFETCH(QStringList, dates);
        QFETCH(QList<double>, values);
        QFETCH(bool, ok);
        const NavSeries series{dates, values};
        // The series' own verdict and the chart's behaviour are checked together: the painting
        // child exists exactly when ok() holds, so a refused series leaves the chart without a
        // plot instead of with a broken one.
        QCOMPARE(series.ok(), ok);
        NavChart chart(series);
        QCOMPARE(chart.findChild<QWidget*>(QStringLiteral("nav-chart-paint")) != nullptr, ok);
        // The accessible name quotes the first and last values with two decimals. The text is
        // fixed here because the only drawable row runs from 1.0 to 1.1.
        if (ok) QCOMPARE(chart.accessibleName(), QStringLiteral("净值曲线，从 1.00 到 1.10"));
    }

    // The two rows sit on either side of the limit: 83 px is still too narrow, 84 px is the first
    // width that gets the plot.
    void narrowChartSaysSo_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("narrow");
        QTest::newRow("83") << 83 << true;
        QTest::newRow("84") << 84 << false;
    }
    void narrowChartSaysSo() {
        QFETCH(int, width);
        QFETCH(bool, narrow);
        NavChart chart(NavSeries{{"a", "b"}, {1.0, 1.1}});
        chart.resize(width, 160);
        // The chart has to be on screen before the checks: isVisible() is false for a child of a
        // hidden window, and a resize made before showing reaches the widget only with the show.
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        // The lookup has no key and must succeed at both widths, so the notice is hidden when the
        // plot fits, not removed.
        auto* notice = chart.findChild<VlTextLabel*>();
        QCOMPARE(notice->isVisible(), narrow);
        // The plot's key only where the plot is drawn.
        QCOMPARE(chart.findChild<QWidget*>(QStringLiteral("nav-chart-paint")) != nullptr, !narrow);
    }

    // The drawdown stretch is painted in the red of the caption, under the line.
    void bandIsRed() {
        const BacktestStyle& st = vlStyle<BacktestStyle>();
        // Painting into an image needs no window, and the white ground gives a known starting
        // colour for the pixel read below.
        QImage image(244, 160, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // The peak 1.2 at index 1 and the trough 0.8 at index 2 make the middle stretch the
        // drawdown. The closing 1.3 lies above both, so the stretch ends before the right edge.
        const QList<double> values{1.0, 1.2, 0.8, 1.3};
        NavPainter{values, st}.paint(painter, image.size());
        // The painter is ended before the pixel is read, so the drawing is complete and nothing
        // else holds the image.
        painter.end();
        const QColor band = image.pixelColor(100, 12);  // between the peak and the trough, above the line
        // White has equal red and green, so a pixel that the band missed fails this check. Any red
        // tint over white lowers green more than red and passes, whatever its exact strength.
        QVERIFY2(band.red() > band.green(), qPrintable(band.name()));
    }

    // The verdict compares the expectancy of the pattern with that of random entry and prints the
    // difference in percentage points. The t value, when sent, decides whether a lead is called
    // real or only noise.
    void verdict_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("warn");
        // 1.3 - 0.5 is a lead of 0.80pp, but t = 1.2 lies below 2, so the lead is reported with a
        // warning.
        QTest::newRow("weak") << R"({"overall": {"n": 5, "expectancy": 1.3}, "baseline": {"n": 5, "expectancy": 0.5}, "scope": {"edge_t": 1.2}})"
                              << "比随机入场好 0.80pp，但这点差距分不出来：单笔收益波动太大，t≈1.2（要 2 以上才勉强说得上不是噪声）" << true;
        // The same lead without a t value is stated plainly: a missing t is not treated as a weak
        // one.
        QTest::newRow("better without t") << R"({"overall": {"n": 5, "expectancy": 1.3}, "baseline": {"n": 5, "expectancy": 0.5}})"
                                          << "形态比随机入场每笔多 0.80pp" << false;
        // The size of t counts, not its sign: -2.5 is beyond 2 in magnitude, so there is no
        // warning, and the text keeps the sign as sent.
        QTest::newRow("better with t") << R"({"overall": {"n": 5, "expectancy": 1.3}, "baseline": {"n": 5, "expectancy": 0.5}, "scope": {"edge_t": -2.5}})"
                                       << "形态比随机入场每笔多 0.80pp（t≈-2.5）" << false;
        // 0.2 - 0.5 is -0.30. The word for "less" carries the direction, so the figure is printed
        // without its minus sign.
        QTest::newRow("worse") << R"({"overall": {"n": 5, "expectancy": 0.2}, "baseline": {"n": 5, "expectancy": 0.5}})"
                               << "形态比随机入场每笔少 0.30pp —— 赚到的钱来自这段行情本身，不是来自这个形态" << true;
        // A difference that prints 0.00pp is a tie, on either side, and no warning.
        QTest::newRow("a hair worse") << R"({"overall": {"n": 5, "expectancy": 0.496}, "baseline": {"n": 5, "expectancy": 0.5}})"
                                      << "形态和随机入场每笔打平 —— 赚到的钱来自这段行情本身，不是来自这个形态" << false;
        // The lead is 0.004 and prints as 0.00. Its t of 0.1 would otherwise call for the
        // weak-lead warning, so the tie has to be decided before t is looked at.
        QTest::newRow("a hair better") << R"({"overall": {"n": 5, "expectancy": 0.504}, "baseline": {"n": 5, "expectancy": 0.5}, "scope": {"edge_t": 0.1}})"
                                       << "形态和随机入场每笔打平 —— 赚到的钱来自这段行情本身，不是来自这个形态" << false;
    }
    void verdict() {
        QFETCH(QString, json);
        QFETCH(QString, text);
        QFETCH(bool, warn);
        const BaselineVerdict v = baselineVerdict(BacktestReport::fromJson(parseJson(json.toUtf8())));
        QCOMPARE(v.text, text);
        QCOMPARE(v.warn, warn);
    }

    // The line splits the pattern's lead in two with the help of the local baseline, another day
    // in the same period. Overall minus local is the choice of day; local minus the random
    // baseline, fixed at 0.5 in the test, is what the market itself gave.
    void timing_data() {
        QTest::addColumn<double>("overall");
        QTest::addColumn<double>("local");
        QTest::addColumn<QString>("localT");  // "" for none
        QTest::addColumn<QString>("text");
        // The local baseline is 1.0 - 0.5 = 0.50pp above random entry, which is the market's part,
        // and 1.3 - 1.0 = 0.30pp is left for the day chosen.
        QTest::newRow("market did it") << 1.3 << 1.0 << "" << "其中 0.50pp 来自「踩对了行情」——跟同期的另一天比只剩 0.30pp。它的本事是行情好的时候在场上，不是知道哪一天该买。";
        // The local baseline of 0.1 lies below 0.5, so the market gave nothing and the 0.30pp all
        // come from the day. With t = 2.4 that is stated as a finding; the next row has the same
        // figures with t = 1.0 and is left open.
        QTest::newRow("timing holds") << 0.4 << 0.1 << "2.4" << "跟同期的另一天比也好 0.30pp（t≈2.4）—— 这部分与行情涨跌无关，是它对「哪一天」的判断。";
        QTest::newRow("timing unsure") << 0.4 << 0.1 << "1.0" << "跟同期的另一天比是 +0.30pp，这个样本量分不出它是真的还是碰巧。";
        QTest::newRow("neither") << 0.4 << 0.4 << "" << "跟同期的另一天比是 +0.00pp —— 两头都没占到：行情没帮上，日子也没挑对。";
        // 0.3 - 0.5 is -0.20pp and the local baseline equals the random one. A negative remainder
        // gets the same wording as a zero one, with its sign shown.
        QTest::newRow("neither, below") << 0.3 << 0.5 << "" << "跟同期的另一天比是 -0.20pp —— 两头都没占到：行情没帮上，日子也没挑对。";
    }
    void timing() {
        QFETCH(double, overall);
        QFETCH(double, local);
        QFETCH(QString, localT);
        QFETCH(QString, text);
        // Only the random baseline is the same in all rows. The other two samples are added from
        // the row's numbers, each with an n above zero so that it counts as a sample with trades.
        Json json = js(R"({"baseline": {"n": 5, "expectancy": 0.5}})");
        json["overall"] = {{"n", 5}, {"expectancy", overall}};
        json["baseline_local"] = {{"n", 5}, {"expectancy", local}};
        // Without a t value the whole scope object is left out, so these rows also cover a report
        // that has none. The key is the local t, not the `edge_t` that the verdict reads.
        if (!localT.isEmpty()) json["scope"] = {{"edge_local_t", localT.toDouble()}};
        QCOMPARE(timingLine(BacktestReport::fromJson(json)), text);
    }

    // Hold and stop_loss tie at 3 trades, and hold comes first although the JSON lists it second,
    // so the order does not simply follow the input. Shares are rounded: 3 of 7 is 42.9%, shown as
    // 43%, and 1 of 7 is 14%. A reason without a wording of its own is shown under its raw key.
    void exitMixOrder() {
        const BacktestReport r = report(R"({"overall": {"n": 7, "exit_mix": {"zz_other": 1, "stop_loss": 3, "hold": 3}}})");
        QCOMPARE(exitMixLines(r.overall), (QStringList{"拿满走  3 笔（43%）", "止损  3 笔（43%）", "zz_other  1 笔（14%）"}));
    }

    // The rows list keys that must exist and keys that must not. A card that does not apply is not
    // built at all, so its absence can be checked without showing the view.
    void reportCards_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("absent");
        // A report without trades still explains itself: its scope, warnings and run conditions
        // remain, and the empty card stands in for the figures.
        QTest::newRow("no trades") << R"({"overall": {"n": 0}, "warnings": ["少"], "run_manifest": {"schema_version": 1}})"
                                   << QStringList{"bt-scope", "bt-warnings", "run-manifest-card", "bt-empty"}
                                   << QStringList{"bt-headline", "bt-baseline", "bt-curve"};
        // The single nav value is too short a series to draw, so the curve's card is there without
        // a chart inside it.
        QTest::newRow("trades, no baseline") << R"({"overall": {"n": 3}, "curve": {"nav": [1.0]}})"
                                             << QStringList{"bt-headline", "bt-split", "bt-stop", "bt-curve", "bt-exit-mix"}
                                             << QStringList{"bt-baseline", "bt-warnings", "run-manifest-card", "bt-empty", "nav-chart"};
        // A local baseline with n = 0 counts as none: the verdict against random entry appears,
        // the timing line does not.
        QTest::newRow("with baselines") << R"({"overall": {"n": 3}, "baseline": {"n": 3}, "baseline_local": {"n": 0}})"
                                        << QStringList{"bt-baseline", "bt-baseline-verdict"}
                                        << QStringList{"bt-baseline-timing"};
    }
    void reportCards() {
        QFETCH(QString, json);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, absent);
        BacktestResult view(BacktestReport::fromJson(parseJson(json.toUtf8())));
        for (const QString& key : shown) QVERIFY2(view.findChild<QWidget*>(key), qPrintable(key));
        for (const QString& key : absent) QVERIFY2(!view.findChild<QWidget*>(key), qPrintable(key));
    }

    // A sample's payoff is shown with two decimals; only a sample that sends none (no losing trade
    // to divide by) reads "无亏损".
    void payoffWording_data() {
        QTest::addColumn<QString>("sample");
        QTest::addColumn<QString>("shown");
        // The payoff 1.286 is rounded to 1.29, while the win rate 54.0 loses its decimals.
        QTest::newRow("payoff sent") << R"({"n": 1240, "win_rate": 54.0, "payoff": 1.286})" << "1240 笔 · 胜率 54% · 盈亏比 1.29";
        QTest::newRow("no payoff") << R"({"n": 12, "win_rate": 100.0})" << "12 笔 · 胜率 100% · 盈亏比 无亏损";
    }
    void payoffWording() {
        QFETCH(QString, sample);
        QFETCH(QString, shown);
        // QString::arg replaces both places marked %1, so the two halves of the split get the same
        // sample and the test expects the same line twice.
        const QString json = QStringLiteral(R"({"overall": {"n": 3}, "in_sample": %1, "out_of_sample": %1})").arg(sample);
        BacktestResult view(BacktestReport::fromJson(parseJson(json.toUtf8())));
        QWidget* split = view.findChild<QWidget*>(QStringLiteral("bt-split"));
        QVERIFY(split);
        QStringList lines;
        for (VlTextLabel* label : split->findChildren<VlTextLabel*>()) {
            // The labels carry word joiners (U+2060) and no-break spaces (U+00A0) that control
            // where a line may break. Both are undone here, so the expected text can be written
            // with ordinary spaces.
            const QString text = label->text().remove(QChar(0x2060)).replace(QChar(0x00A0), u' ');
            // The card holds other labels too; only the lines that mention the payoff belong to
            // the comparison.
            if (text.contains(QStringLiteral("盈亏比"))) lines << text;
        }
        QCOMPARE(lines, (QStringList{shown, shown}));
    }

    // "… · 盈亏比 无亏损" under each half broke inside its words in a narrow column ("盈亏比 无" over
    // "亏损"): at every width the line's items, split at " · ", move to the next line whole.
    void halfLinesKeepTheirItemsWhole() {
        BacktestResult view(report(R"({"overall": {"n": 1860, "win_rate": 53.0, "payoff": 1.3},
            "baseline": {"n": 1860, "win_rate": 49.0}, "in_sample": {"n": 1240, "win_rate": 54.0},
            "out_of_sample": {"n": 620, "win_rate": 51.0}})"));
        // Turns the text with its break controls back into plain text. It is applied to the full
        // label and to the laid-out lines alike, so the two can be compared.
        const auto plain = [](QString text) { return text.remove(QChar(0x2060)).replace(QChar(0x00A0), u' '); };
        // Counts the lines really examined. Without it, a changed wording would make the filter
        // skip all labels and the test would pass having checked nothing.
        int checked = 0;
        for (VlTextLabel* label : view.findChildren<VlTextLabel*>()) {
            const QString text = plain(label->text());
            if (!text.contains(QStringLiteral("盈亏比 "))) continue;
            ++checked;
            const QStringList items = text.split(QStringLiteral(" · "));
            const QFontMetricsF metrics(label->textFont());
            qreal widest = 0;
            // The widest single item sets the narrowest width worth testing: below it not even one
            // whole item fits on a line, and a break inside it could not be avoided.
            for (const QString& item : items) widest = std::max(widest, metrics.horizontalAdvance(item));
            // Runs pixel by pixel from just above the widest item up to the width at which the
            // whole text fits on one line, so each possible place of a break is met.
            for (int width = qCeil(widest) + 1; width < metrics.horizontalAdvance(label->text()); ++width) {
                // The lines are joined with a bar, so a break inside an item leaves the bar in its
                // middle, as in "盈亏比 无|亏损", and the search for the whole item fails.
                const QString lines = plain(label->layoutLines(width).join(u'|'));
                for (const QString& item : items)
                    QVERIFY2(lines.contains(item), qPrintable(QStringLiteral("width %1: %2").arg(width).arg(lines)));
            }
        }
        QCOMPARE(checked, 4);  // the pattern, random entry and both samples
    }

    // A figure too wide for its column keeps every character: it is drawn smaller, from the left,
    // where a cut would leave it at its full height ending in "…". Its ink is then lower than in a
    // roomy window, and it starts at the column's left edge in both.
    void figuresShrinkToFit() {
        // The figure is made far longer than a real one would be, so that it cannot fit its column
        // at the narrow width.
        const BacktestReport r = report(R"({"overall": {"n": 5}, "scope": {"edge_local_pp": 123456.78, "edge_local_t": 12.3}})");
        // Draws the same report at one width and gives the top of the first and the bottom of the
        // last band of ink. Failure comes back as -1, -1 and is checked by the caller, because
        // QVERIFY leaves with a bare return and cannot stand in a lambda that returns a value.
        auto drawn = [&](int width) {
            BacktestResult view(r);
            view.resize(width, 3000);
            view.show();
            if (!QTest::qWaitForWindowExposed(&view)) return QPair<int, int>(-1, -1);
            auto* figure = view.findChild<VlTextLabel*>(QStringLiteral("bt-edge-headline"));
            const QList<QPair<int, int>> bands = figure ? test::inkBands(figure) : QList<QPair<int, int>>{};
            return bands.isEmpty() ? QPair<int, int>(-1, -1) : QPair<int, int>(bands.first().first, bands.last().second);
        };
        const QPair<int, int> roomy = drawn(1360), narrow = drawn(220);
        QVERIFY(roomy.first >= 0 && narrow.first >= 0);
        // Lower ink means a smaller font. A figure that was cut would keep its full height, so
        // comparing heights tells shrinking from cutting without reading the text.
        QVERIFY2(narrow.second - narrow.first < roomy.second - roomy.first,
                 qPrintable(QStringLiteral("ink %1 px high at 220, %2 px at 1360").arg(narrow.second - narrow.first).arg(roomy.second - roomy.first)));
    }

    // The dates of the first and last entry are reduced to their years, 2019–2024.
    void scopeLine() {
        BacktestResult view(report(R"({"scope": {"symbols": 9, "symbols_with_signal": 4, "signals": 7, "trades": 5,
            "first_entry": "2019-03-05", "last_entry": "2024-11-29", "adjust_skipped": ["a", "b", "c", "d", "e"]}})"));
        QCOMPARE(textOf(&view, "scope-line"), QStringLiteral("9 只标的里 4 只出过信号 · 共 7 个信号 · 成交 5 笔 · 2019–2024"));
        // The label's key ends in the wording of the reason itself. Of the five skipped codes the
        // first three are named and "等" stands for the rest, while the count covers all five.
        QCOMPARE(textOf(&view, "scope-skip-换月复权修不了，整只跳过"), QStringLiteral("换月复权修不了，整只跳过：5 只（a、b、c 等）"));
        // With only one end of the span known, the line ends in a dash instead of half a range. A
        // missing label would give an empty string, which does not end this way, so the check also
        // proves that the line is there.
        BacktestResult open(report(R"({"scope": {"first_entry": "2019-03-05"}})"));
        QVERIFY(textOf(&open, "scope-line").endsWith(QStringLiteral(" · —")));
    }

    // The formatting functions are called while the table is built, and the test itself only
    // compares two strings. A new case is therefore one row, whichever function it belongs to.
    void manifestTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        using namespace manifest_text;
        QTest::newRow("pct 0.2") << pct(0.2) << "20%";
        QTest::newRow("pct 0.0005") << pct(0.0005) << "0.05%";
        // Takes a fraction and shows it in percent: 0.00025 × 100 = 0.025. As many decimals are
        // kept as the value needs, and trailing zeros are dropped, so 0.2 gives "20%" and not
        // "20.000%".
        QTest::newRow("pct 0.00025") << pct(0.00025) << "0.025%";
        QTest::newRow("pct 0.001") << pct(0.001) << "0.1%";
        QTest::newRow("pct none") << pct(std::nullopt) << "未知";
        QTest::newRow("times 2") << times(2.0) << "2 倍";
        QTest::newRow("times 1.5") << times(1.5) << "1.5 倍";
        // Whole amounts are grouped in thousands and have no decimals; an amount with a fraction
        // gets two, as 5.50 in the next row.
        QTest::newRow("money 1000000") << money(1000000.0) << "1,000,000 元";
        QTest::newRow("money 5.5") << money(5.5) << "5.50 元";
        QTest::newRow("money -15") << money(-15.0) << "-15 元";
        // count takes a pointer here, and the address of a temporary cannot be taken directly. The
        // cast to a const reference makes it possible, and the temporary lives until the end of
        // the full expression, after count has returned.
        QTest::newRow("count 5.0") << count(&static_cast<const Json&>(Json(5.0))) << "5";
        QTest::newRow("count 2.5") << count(&static_cast<const Json&>(Json(2.5))) << "2.5";
        QTest::newRow("count none") << count(std::optional<qint64>()) << "未知";
        // The stamp's offset is honoured: 09:30 at +08:00 is 01:30 in UTC.
        QTest::newRow("utc with offset") << utc(QStringLiteral("2026-03-01T09:30:00+08:00")) << "2026-03-01 01:30 UTC";
        QTest::newRow("utc unreadable") << utc(QStringLiteral("昨天")) << "未知";
        // The bars are cut to whole ones, 10.7 to 10, and not rounded up. An exit pattern of
        // blanks counts as none and adds no item to the line.
        QTest::newRow("exit line") << exitLine(js(R"({"hold_bars": 10.7, "take_profit_pct": 8, "stop_loss_pct": 2.5, "exit_pattern": " "})"))
                                   << "持满 10 根 · 止盈 +8% · 止损 2.5%（跌幅）";
        QTest::newRow("no exit") << exitLine(Json::object()) << "未知";
    }
    void manifestTexts() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    // A stamp without a zone: the run conditions take it as this machine's local time and show it
    // converted to UTC; a saved report's label keeps its wall time.
    void stampsWithoutZone_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("run");
        QTest::addColumn<QString>("saved");
        // Shanghai is eight hours ahead, so 09:30 there is 01:30 UTC. New York is five hours
        // behind on the first of March, which gives 14:30. The saved label is the same in all
        // three rows.
        QTest::newRow("east of UTC") << QByteArray("Asia/Shanghai") << "2026-03-01 01:30 UTC" << "2026-03-01 09:30 UTC";
        QTest::newRow("west of UTC") << QByteArray("America/New_York") << "2026-03-01 14:30 UTC" << "2026-03-01 09:30 UTC";
        QTest::newRow("UTC") << QByteArray("UTC") << "2026-03-01 09:30 UTC" << "2026-03-01 09:30 UTC";
    }
    void stampsWithoutZone() {
        QFETCH(QByteArray, zone);
        // A null result means that the variable was not set, which differs from set but empty. The
        // restore below needs that difference to bring back the exact earlier state.
        const QByteArray before = qgetenv("TZ");
        qputenv("TZ", zone);
        // The C library keeps the zone it has read, so a changed TZ counts only after tzset. The
        // same holds for the restore, which is why it is called a second time.
        tzset();
        const QString run = manifest_text::utc(QStringLiteral("2026-03-01T09:30:00"));
        const QString saved = savedAtLabel(QStringLiteral("2026-03-01T09:30:00"));
        if (before.isNull()) qunsetenv("TZ");
        else qputenv("TZ", before);
        tzset();
        // Both checks wait until the zone is restored: a failing QTEST returns at once, and an
        // earlier one would leave the changed zone to the tests that follow.
        QTEST(run, "run");
        QTEST(saved, "saved");
    }

    // The count is a single total for the strategy object, and an exit object without keys adds
    // nothing to it.
    void unknownStrategyKeys() {
        QCOMPARE(manifest_text::unknownStrategyKeys(js(R"({"mode": "a", "fill_delay": 1, "x": 1, "y": 2, "exit": {"z": 1, "hold_bars": 3}})")), 3);
        QCOMPARE(manifest_text::unknownStrategyKeys(js(R"({"mode": "a", "exit": {}})")), 0);
    }

    void manifestCardToggles() {
        // tryFromJson gives an optional, and dereferencing it relies on the literal being readable
        // as a manifest. The last argument says whether the card starts open; here it starts
        // closed.
        RunManifestCard card(*RunManifest::tryFromJson(js(R"({"schema_version": 1, "data": {"frozen": true}})")), QStringLiteral("A 股"), false);
        QCOMPARE(textOf(&card, "rm-summary-head"), QStringLiteral("入场形态未知 · 未知 · 品类 A 股"));
        QCOMPARE(textOf(&card, "rm-disclaimer"), QStringLiteral("数据未冻结，重跑结果可能变化"));
        auto* effective = card.findChild<QWidget*>(QStringLiteral("rm-effective"));
        // The details exist while the card is closed and are only hidden. isVisibleTo asks whether
        // the widget would show if the card did, so the test needs no window.
        QVERIFY(effective && !effective->isVisibleTo(&card));
        card.toggle();
        QVERIFY(effective->isVisibleTo(&card));
        card.toggle();
        QVERIFY(!effective->isVisibleTo(&card));
    }

    // The chevron of the run conditions' header stands on the line of its two labels.
    void manifestChevronOnItsLabelsLine() {
        RunManifestCard card(*RunManifest::tryFromJson(js(R"({"schema_version": 1})")), std::nullopt, false);
        card.resize(640, 600);
        card.show();
        // Layout changes are posted as events, and handling one may post another for the parent or
        // child. Several rounds let the positions settle before they are measured.
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        QWidget* header = card.findChild<QWidget*>(QStringLiteral("run-manifest-toggle"));
        QVERIFY(header);
        auto* chevron = header->findChild<VlIconView*>();
        const QList<VlTextLabel*> labels = header->findChildren<VlTextLabel*>();
        QVERIFY(chevron);
        // The count is fixed so that the loop below cannot pass on an empty list or miss a label
        // added to the header.
        QCOMPARE(labels.size(), 2);
        for (const VlTextLabel* label : labels) {
            const qreal line = test::labelMiddle(label, &card), mark = test::middleOf(chevron, &card);
            // One pixel of difference is allowed, since text and icon centres need not fall on the
            // same fraction of a pixel.
            QVERIFY2(qAbs(line - mark) <= 1, qPrintable(QStringLiteral("\"%1\" on %2, chevron on %3").arg(label->text()).arg(line).arg(mark)));
        }
    }

    // The run conditions space as every other card: the title at the card's inset, the summary one
    // small gap below it; the header still takes a tap anywhere in the card's top 44 px.
    void manifestSpacesAsTheOtherCards() {
        RunManifestCard card(*RunManifest::tryFromJson(js(R"({"schema_version": 1})")), std::nullopt, false);
        card.resize(640, card.minimumSizeHint().height());  // at its content's height, as in the report
        card.show();
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        const BacktestStyle& st = vlStyle<BacktestStyle>();
        QWidget* header = card.findChild<QWidget*>(QStringLiteral("run-manifest-toggle"));
        QVERIFY(header);
        VlTextLabel* title = nullptr;
        // The header has two labels, and the title is picked out by its wording.
        for (VlTextLabel* label : header->findChildren<VlTextLabel*>())
            if (label->text() == QStringLiteral("本次运行条件")) title = label;
        auto* summary = card.findChild<QWidget*>(QStringLiteral("rm-summary-head"));
        QVERIFY(title && summary);
        // Both boxes are brought into the card's coordinates, because the title lies inside the
        // header and its own position is relative to that.
        const QRect titleBox(title->mapTo(&card, QPoint(0, 0)), title->size());
        const QRect summaryBox(summary->mapTo(&card, QPoint(0, 0)), summary->size());
        QCOMPARE(titleBox.top(), st.cardPadding.top());
        // QRect::bottom() is the last row inside the box, top + height - 1, so the row below the
        // title starts one further down.
        QCOMPARE(summaryBox.top() - (titleBox.bottom() + 1), st.gapSmall);
        QVERIFY(!card.isOpen());
        // The click lands on the last row of the header's tap area, converted to the summary's own
        // coordinates. The summary covers that spot, so the tap has to work through it.
        QTest::mouseClick(summary, Qt::LeftButton, {}, QPoint(summary->width() / 2, st.toggleMinHeight - 1 - summaryBox.top()));
        QVERIFY(card.isOpen());
        // Four pixels below the end of the tap area the card must not react, so it stays open.
        QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(card.width() / 2, st.toggleMinHeight + 4));
        QVERIFY(card.isOpen());
        // The title lies within both the header and the card. If both handled the click, the card
        // would flip twice and end up open again.
        QTest::mouseClick(title, Qt::LeftButton);  // one tap, one flip
        QVERIFY(!card.isOpen());
    }

    // The summary's disclaimer is the same for every run, whatever its data's flag says (the
    // details' "数据冻结" row tells the flag); it once claimed a frozen run would rerun the same.
    void manifestFreezeNote_data() {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("note");
        QTest::newRow("frozen") << R"({"frozen": true})" << "数据未冻结，重跑结果可能变化";
        QTest::newRow("not frozen") << R"({"frozen": false})" << "数据未冻结，重跑结果可能变化";
        QTest::newRow("not said") << R"({})" << "数据未冻结，重跑结果可能变化";
        // A string in place of the flag must neither stop the manifest from being read nor change
        // the note.
        QTest::newRow("not a flag") << R"({"frozen": "yes"})" << "数据未冻结，重跑结果可能变化";
    }
    void manifestFreezeNote() {
        QFETCH(QString, data);
        QFETCH(QString, note);
        Json json{{"schema_version", 1}, {"data", parseJson(data.toUtf8())}};
        RunManifestCard card(*RunManifest::tryFromJson(json), std::nullopt, false);
        QCOMPARE(textOf(&card, "rm-disclaimer"), note);
    }

    // Every card of a report has 12 below it, the last one too, with trades and without.
    void resultCardsHaveTheirSpaceBelow_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("last");
        QTest::newRow("no trades") << R"({"overall": {"n": 0}})" << "bt-empty";
        QTest::newRow("trades") << R"({"overall": {"n": 3, "exit_mix": {"hold": 3}}})" << "bt-exit-mix";
    }
    void resultCardsHaveTheirSpaceBelow() {
        QFETCH(QString, json);
        QFETCH(QString, last);
        BacktestResult view(BacktestReport::fromJson(parseJson(json.toUtf8())));
        // The height is set to exactly what the content needs, or spare room would be added to the
        // space measured at the end. heightForWidth is negative when the layout does not depend on
        // the width, and sizeHint takes over then.
        view.resize(640, view.heightForWidth(640) > 0 ? view.heightForWidth(640) : view.sizeHint().height());
        view.show();
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        QWidget* card = view.findChild<QWidget*>(last);
        QVERIFY(card);
        // The space is the view's height less the card's lower edge in the view's coordinates, so
        // margins of the containers in between are included.
        QCOMPARE(view.height() - (card->mapTo(&view, QPoint()).y() + card->height()), 12);
    }

    // The run conditions' notice and data note stand their lines 1.4 of their 12 px apart.
    void manifestNotesLineHeight_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("key");
        QTest::newRow("notice of another version") << R"({"schema_version": 3})" << "rm-unsupported";
        QTest::newRow("data note") << R"({"schema_version": 1, "data": {"note": "说明"}})" << "rm-data-note";
    }
    void manifestNotesLineHeight() {
        QFETCH(QString, json);
        QFETCH(QString, key);
        // One character repeated gives each line the same ink, so the distance between the tops of
        // the ink equals the distance between the lines.
        const QString glyphs = QStringLiteral("量").repeated(12);
        Json manifest = parseJson(json.toUtf8());
        // Only the data note takes its text from the manifest. The notice of another version
        // writes its own sentence, so that label's text is replaced after the card is built.
        if (manifest.contains("data")) manifest["data"]["note"] = glyphs.toStdString();
        RunManifestCard card(*RunManifest::tryFromJson(manifest), std::nullopt, true);
        QWidget* note = card.findChild<QWidget*>(key);
        QVERIFY(note);
        if (auto* label = qobject_cast<VlTextLabel*>(note)) label->setText(glyphs);
        // Wide enough for three characters and one pixel more, not for four, so the twelve
        // characters make four lines.
        const int width = qCeil(QFontMetricsF(vlStyle<BacktestStyle>().f12).horizontalAdvance(QStringLiteral("量量量"))) + 1;
        // Taken out of the card so that its layout no longer decides the note's size. The note
        // then has no owner, which is why it is deleted at the end.
        note->setParent(nullptr);
        note->resize(width, note->heightForWidth(width));
        const QList<QPair<int, int>> bands = test::inkBands(note);
        QCOMPARE(bands.size(), 4);
        // Four lines have three gaps between their tops, so the distance from first to last is
        // divided by 3.
        const qreal spacing = qreal(bands.last().first - bands.first().first) / 3;
        // 12 px × 1.4 = 16.8. Ink falls on whole pixels, so the average over three gaps can be off
        // by a fraction, which the tolerance of half a pixel takes in.
        QVERIFY2(qAbs(spacing - 16.8) <= 0.5, qPrintable(QStringLiteral("lines %1 px apart").arg(spacing)));
        delete note;
    }

    // All text of the opened details can be selected and copied: labels, section titles, list
    // captions, values and the data note.
    void manifestDetailsAllSelectable() {
        RunManifestCard card(*RunManifest::tryFromJson(js(R"({"schema_version": 1, "data": {"note": "数据说明"},
            "universe": {"scanned_codes": ["600000", "600001"], "traded_count": 1}})")), std::nullopt, true);
        QStringList sections{"rm-effective", "rm-coverage", "rm-universe", "rm-engine", "rm-times", "rm-data", "rm-hashes"};
        int texts = 0;
        for (const QString& key : sections) {
            QWidget* section = card.findChild<QWidget*>(key);
            QVERIFY2(section, qPrintable(key));
            // Text in the details has to be a QLabel, whose interaction flags allow selecting. A
            // VlTextLabel in a section would escape the loop below, so its presence is itself a
            // failure.
            QVERIFY2(section->findChildren<VlTextLabel*>().isEmpty(), qPrintable(key + QStringLiteral(" holds unselectable text")));
            for (auto* label : section->findChildren<QLabel*>()) {
                QVERIFY2(label->textInteractionFlags() & Qt::TextSelectableByMouse, qPrintable(label->text()));
                ++texts;
            }
        }
        // A lower bound that shows the loop met the details' real content, not a few leftover
        // labels.
        QVERIFY(texts > 50);
        // The data note is a text edit and not a label, so the loop above does not reach it and it
        // is checked by itself.
        auto* note = card.findChild<QTextEdit*>(QStringLiteral("rm-data-note"));
        QVERIFY(note);
        QVERIFY(note->textInteractionFlags() & Qt::TextSelectableByMouse);
        QCOMPARE(note->toPlainText(), QStringLiteral("数据说明"));
    }

    // Rows stand 2 apart; the 4 px gap after "产生交易" is the only space before the lists; each list
    // of pills has 4 below it.
    void manifestListGaps() {
        RunManifestCard card(*RunManifest::tryFromJson(js(R"({"schema_version": 1,
            "universe": {"traded_count": 1, "scanned_codes": ["600000"], "signal_codes": ["600001"]}})")), std::nullopt, true);
        card.resize(640, 3000);
        card.show();
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        auto top = [&card](QWidget* w) { return w->mapTo(&card, QPoint()).y(); };
        // Top plus height is the first row below the widget, so the difference to the next
        // widget's top is the gap itself, without a correction by one.
        auto bottom = [&](QWidget* w) { return top(w) + w->height(); };
        // Finds captions and pills by their text. Both returns are cast to QWidget*, as a lambda
        // with differing return types would not compile.
        auto labelled = [&card](const QString& text) {
            for (auto* label : card.findChildren<QLabel*>())
                if (label->text() == text) return static_cast<QWidget*>(label);
            return static_cast<QWidget*>(nullptr);
        };
        QWidget* traded = card.findChild<QWidget*>(QStringLiteral("rm-traded-count"));
        QWidget* scanned = labelled(QStringLiteral("扫描清单（1）"));
        QWidget* signal = labelled(QStringLiteral("信号清单（1）"));
        QWidget* firstPill = labelled(QStringLiteral("600000"));
        QVERIFY(traded && scanned && signal && firstPill);
        // From the label up to its pill, and from the pill up to the widget that holds the whole
        // list. A change in how pills are nested would move this to the wrong widget.
        QWidget* pills = firstPill->parentWidget()->parentWidget();
        // The usual 2 between rows plus the extra 4 after the traded count.
        QCOMPARE(top(scanned) - bottom(traded), 2 + 4);
        QCOMPARE(top(signal) - bottom(pills), 4);
    }

    // A version this card does not read leaves only the notice: there is no header to open, so no
    // details can be shown under a wrong reading.
    void unsupportedManifest() {
        RunManifestCard card(*RunManifest::tryFromJson(js(R"({"schema_version": 3})")), std::nullopt, false);
        QCOMPARE(textOf(&card, "rm-unsupported"), QStringLiteral("清单格式版本 3，本界面未按当前格式解读 —— 报告其余部分不受影响。"));
        QVERIFY(!card.findChild<QWidget*>(QStringLiteral("run-manifest-toggle")));
    }

    void noTradesCoverage() {
        RunManifestCard card(*RunManifest::tryFromJson(js(R"({"schema_version": 1, "universe": {"traded_count": 0}})")), std::nullopt, true);
        QWidget* coverage = card.findChild<QWidget*>(QStringLiteral("rm-coverage"));
        int found = 0;
        // The comparison adds 1 for a match and 0 otherwise. Two of the coverage values have
        // nothing to show when no symbol was traded, and both say so in words.
        for (auto* label : coverage->findChildren<QLabel*>()) found += label->text() == QStringLiteral("无成交");
        QCOMPARE(found, 2);
    }

    // The kept choices are an earlier request, the address may name an entry pattern, and the
    // defaults fill the rest. The request is compared as text, so the order of its keys matters
    // and so does the absence of those that are not chosen.
    void formRequest_data() {
        QTest::addColumn<QString>("kept");  // "" for none
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("request");
        QTest::newRow("defaults") << "" << "" << R"({"entry_pattern":"a","mode":"m1","hold_bars":10,"universe_n":400,"max_concurrent":5})";
        QTest::newRow("address pattern") << "" << "b" << R"({"entry_pattern":"b","mode":"m1","hold_bars":10,"universe_n":400,"max_concurrent":5})";
        // Kept values win where they are still valid. The bars are cut from 12.9 to 12, and the
        // stop is sent as a decimal number, 5.0, even when it was kept as a whole one.
        QTest::newRow("kept wins over the address")
            << R"({"entry_pattern":"b","mode":"m2","direction":"short","hold_bars":12.9,"stop_loss_pct":5,"exit_pattern":"x","universe_n":1000,"max_concurrent":20,"year_from":2021})"
            << "a"
            << R"({"entry_pattern":"b","mode":"m2","direction":"short","hold_bars":12,"stop_loss_pct":5.0,"exit_pattern":"x","universe_n":1000,"max_concurrent":20,"year_from":2021})";
        // Neither "gone" nor "zz" is in the list, so the first entry pattern is taken. m1 does not
        // allow short, so the direction is left out, and the bars sent as a string are not read as
        // a number and fall back to 10.
        QTest::newRow("kept pattern gone, short not allowed") << R"({"entry_pattern":"gone","mode":"m1","direction":"short","hold_bars":"9"})" << "zz"
                                                              << R"({"entry_pattern":"a","mode":"m1","hold_bars":10,"universe_n":400,"max_concurrent":5})";
    }
    void formRequest() {
        QFETCH(QString, kept);
        QFETCH(QString, address);
        QFETCH(QString, request);
        BacktestFormState form(kept.isEmpty() ? std::nullopt : std::optional<Json>(parseJson(kept.toUtf8())),
                               address.isEmpty() ? std::nullopt : std::optional<QString>(address));
        // choose settles the kept and addressed values against the lists, so it has to run before
        // the request is taken. m0 comes first but is not ready, which makes m1 the default; "x"
        // has the exit side and is no entry choice.
        form.choose({pattern("a"), pattern("b"), pattern("x", "exit")}, {mode("m0", true, false), mode("m1", true, true), mode("m2", true, true, true)});
        QCOMPARE(QString::fromStdString(form.request().dump()), request);
    }

    // One reason is shown at a time. An empty list of modes means two different things, still
    // being fetched or really empty, and the loading flag tells them apart.
    void formBlocked_data() {
        QTest::addColumn<bool>("patterns");
        QTest::addColumn<bool>("modes");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no patterns") << false << true << false << "先在上面挑一个入场形态";
        QTest::newRow("modes loading") << true << false << true << "品类清单还在取 —— 取到了才知道在什么上面跑";
        QTest::newRow("no modes") << true << false << false << "没有可回测的品类，跑不了 —— 上面那一项是空的";
        QTest::newRow("ready") << true << true << false << "";
    }
    void formBlocked() {
        QFETCH(bool, patterns);
        QFETCH(bool, modes);
        QFETCH(bool, loading);
        QFETCH(QString, reason);
        BacktestForm form(patterns ? QList<TrainPattern>{pattern("a")} : QList<TrainPattern>{},
                          modes ? QList<TrainMode>{mode("m1", true, true)} : QList<TrainMode>{}, loading, [](Json) {}, std::nullopt,
                          std::nullopt);
        auto* run = form.findChild<VlButton*>(QStringLiteral("bt-run"));
        // The button and the reason must agree: an empty reason goes with an enabled button, and a
        // reason with a held one.
        QCOMPARE(run->isEnabled(), reason.isEmpty());
        QCOMPARE(textOf(&form, "bt-run-blocked"), reason);
    }

    // A list arriving later fills what is unchosen; the choices already made stay.
    void formKeepsChoicesWhenListsArrive() {
        // Declared before the form because the callback writes to it by reference, so it outlives
        // the form.
        Json sent;
        BacktestForm form({pattern("a"), pattern("b")}, {}, true, [&](Json r) { sent = r; }, std::nullopt, std::nullopt);
        QCOMPARE(textOf(&form, "bt-mode-empty"), QStringLiteral("正在取品类清单…"));
        QVERIFY(form.findChild<QWidget*>(QStringLiteral("bt-entry-b")));
        // The second pattern is picked on purpose: the first is what the form would choose by
        // itself, and keeping it would prove nothing.
        QTest::mouseClick(form.findChild<QWidget*>(QStringLiteral("bt-entry-b")), Qt::LeftButton);
        // The lists arrive after the tap. m0 is ready but may not be backtested, so it is listed
        // with its reason and the mode falls to m1.
        form.setLists({pattern("a"), pattern("b")}, {mode("m0", false, true, false, "没有权限"), mode("m1", true, true)}, false);
        QCOMPARE(textOf(&form, "bt-blocked-m0"), QStringLiteral("m0：没有权限"));
        QTest::mouseClick(form.findChild<QWidget*>(QStringLiteral("bt-run")), Qt::LeftButton);
        QCOMPARE(sent.value("entry_pattern", ""), "b");
        QCOMPARE(sent.value("mode", ""), "m1");
    }

    // What is being typed in a percent field stays when another tap rebuilds the form.
    void formKeepsTypedPercent_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("then");  // typed at the end after the tap
        QTest::addColumn<double>("stop");   // -1: none sent
        // Had the rebuild written the parsed number back, "5." would have become "5" and the next
        // key would make 55. Keeping the raw text makes it 5.5.
        QTest::newRow("a trailing point") << "5." << "5" << 5.5;
        // The kept stop of 3 must not come back after the field is cleared, so no stop is sent.
        QTest::newRow("cleared") << "" << "" << -1.0;
    }
    void formKeepsTypedPercent() {
        QFETCH(QString, typed);
        QFETCH(QString, then);
        QFETCH(double, stop);
        Json sent;
        const Json kept{{"stop_loss_pct", 3}};
        BacktestForm form({pattern("a")}, {mode("m1", true, true)}, false, [&](Json r) { sent = r; }, kept, std::nullopt);
        form.resize(900, 1600);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* field = form.findChild<QLineEdit*>(QStringLiteral("bt-stop-field"));
        QVERIFY(field);
        QCOMPARE(field->text(), QStringLiteral("3"));
        QTest::mouseClick(field, Qt::LeftButton);
        // A click may put the cursor anywhere, so End comes first; the backspace then removes the
        // kept "3" and leaves the field empty for typing.
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, typed);
        // Choosing a universe has nothing to do with the percent field, but it makes the form
        // rebuild while that field holds unfinished text.
        QTest::mouseClick(form.findChild<QWidget*>(QStringLiteral("bt-universe-100")), Qt::LeftButton);
        QVERIFY(form.findChild<VlOptionChip*>(QStringLiteral("bt-universe-100"))->isSelected());
        QCoreApplication::processEvents();
        // Looked up again because the rebuild may have replaced the field, and the earlier pointer
        // would then be stale.
        field = form.findChild<QLineEdit*>(QStringLiteral("bt-stop-field"));
        QVERIFY(field && field->isVisible());
        QCOMPARE(field->text(), typed);
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, then);
        QTest::mouseClick(form.findChild<QWidget*>(QStringLiteral("bt-run")), Qt::LeftButton);
        QCOMPARE(sent.value("stop_loss_pct", -1.0), stop);
        QCOMPARE(sent.value("universe_n", 0), 100);
    }

    // A stop or take the field cannot read holds "开始回测" with its reason, where the run went
    // without the exit the trainee typed; any percent above 0 reads (a short run's stop may lie
    // beyond 100), and clearing the field lets the run go without that exit.
    void formHoldsTheRunOnARefusedPercent_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("sent");     // -1: the run is held
        QTest::addColumn<QString>("refusal"); // said under the field
        QTest::newRow("letters in the stop") << "bt-stop" << "abc" << -1.0 << "只能填数字，比如 5 或 2.5";
        QTest::newRow("a take of zero") << "bt-take" << "0" << -1.0 << "要大于 0";
        // A minus sign is not accepted as part of a number, so this gets the message about digits
        // and not the one about being above zero.
        QTest::newRow("a negative stop") << "bt-stop" << "-2" << -1.0 << "只能填数字，比如 5 或 2.5";
        QTest::newRow("a stop beyond 100") << "bt-stop" << "150" << 150.0 << "";
        QTest::newRow("a take of 1000") << "bt-take" << "1000" << 1000.0 << "";
    }
    void formHoldsTheRunOnARefusedPercent() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(double, sent);
        QFETCH(QString, refusal);
        // The part before "-field" and "-error" names the control, while the request uses its own
        // key for the same percent.
        const char* key = field == u"bt-stop" ? "stop_loss_pct" : "take_profit_pct";
        // A list and not a single value, so that the test can tell no run from one run and from an
        // accidental second.
        QList<Json> runs;
        BacktestForm form({pattern("a")}, {mode("m1", true, true)}, false, [&](Json r) { runs << r; }, std::nullopt, std::nullopt);
        form.resize(900, 1600);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* edit = form.findChild<QLineEdit*>(field + QStringLiteral("-field"));
        auto* run = form.findChild<VlButton*>(QStringLiteral("bt-run"));
        QVERIFY(edit && run);
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClicks(edit, typed);
        // For refused rows this click meets a disabled button and must have no effect, which the
        // empty list below confirms.
        QTest::mouseClick(run, Qt::LeftButton);
        if (sent >= 0) {
            QCOMPARE(runs.size(), 1);
            QCOMPARE(runs[0].value(key, -1.0), sent);
            QVERIFY(!form.findChild<QWidget*>(QStringLiteral("bt-run-blocked"))->isVisible());
            // Accepted rows end here; what follows is about a held run and its release.
            return;
        }
        QVERIFY(runs.isEmpty());
        QVERIFY(!run->isEnabled());
        auto* reason = form.findChild<VlTextLabel*>(QStringLiteral("bt-run-blocked"));
        QVERIFY(reason && reason->isVisible());
        // The button gives a general reason that covers both percents, and the exact fault stands
        // under its own field.
        QCOMPARE(reason->text(), QStringLiteral("止损或止盈没填对，改好了才能跑"));
        QCOMPARE(textOf(&form, field + QStringLiteral("-error")), refusal);

        // Emptying the field is a valid way out: it means that no such exit is wanted. The same
        // button and reason label are used on, so they must have been updated in place as the text
        // changed.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QVERIFY(run->isEnabled());
        QVERIFY(!reason->isVisible());
        QTest::mouseClick(run, Qt::LeftButton);
        QCOMPARE(runs.size(), 1);
        // The key has to be absent, not zero, since a missing key is how the request says that
        // there is no such exit.
        QVERIFY(!runs[0].contains(key));
    }

    // The status and variant travel through the table as int, so the enums need no registration as
    // Qt metatypes.
    void saveBarButton_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("needsLogin");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("variant");  // the plain filled button, or a text button to open
        const int filled = int(VlButtonVariant::filled), text = int(VlButtonVariant::tertiary);
        QTest::newRow("idle") << int(SaveRunStatus::idle) << false << "bt-save" << true << filled;
        QTest::newRow("saving") << int(SaveRunStatus::saving) << false << "bt-save" << false << filled;
        QTest::newRow("failed") << int(SaveRunStatus::failed) << false << "bt-save-retry" << true << filled;
        // The status is failed as in the row before; only the login flag changes the retry button
        // into the one that leads to the login.
        QTest::newRow("needs login") << int(SaveRunStatus::failed) << true << "bt-save-login" << true << filled;
        QTest::newRow("saved") << int(SaveRunStatus::saved) << false << "bt-save-open" << true << text;
    }
    void saveBarButton() {
        QFETCH(int, status);
        QFETCH(bool, needsLogin);
        QFETCH(QString, key);
        QFETCH(bool, enabled);
        BacktestUiState s;
        s.saveStatus = static_cast<SaveRunStatus>(status);
        s.saveNeedsLogin = needsLogin;
        // Error text and run id are filled in for all states, so the bar has to go by the status
        // and not by whether a text happens to be there.
        s.saveError = QStringLiteral("错了");
        s.savedRunId = QStringLiteral("r");
        BacktestSaveBar bar(s, {});
        QCOMPARE(bar.findChildren<VlButton*>().size(), 1);
        QCOMPARE(bar.findChildren<VlButton*>().first()->objectName(), key);
        QCOMPARE(bar.findChildren<VlButton*>().first()->isEnabled(), enabled);
        // QTEST reads the expected value from the column by name, which is why the variant has no
        // QFETCH above.
        QTEST(int(bar.findChildren<VlButton*>().first()->variant()), "variant");
        QCOMPARE(textOf(&bar, "bt-save-error").isEmpty(), s.saveStatus != SaveRunStatus::failed);
        // An error reads in the error colour (the rise red), never the fall green.
        if (auto* error = bar.findChild<VlTextLabel*>(QStringLiteral("bt-save-error"))) QCOMPARE(error->colorRole(), &VlPalette::up);
        const VlPalette& p = VlTheme::of(&bar).palette();
        // The ground behind the error is the same palette colour at 12% opacity, so the text and
        // its background change together with the theme.
        QCOMPARE(btStyle().errorTint.rgba(), vlAlpha(p.up, 0.12).rgba());
    }

    // The job is taken out wherever it stood and put back at the end, so the result does not
    // depend on its earlier place. An empty job only removes it, and the question mark goes when
    // nothing is left.
    void addressWithJob_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("expected");
        QTest::newRow("added") << "/backtest?pattern=w" << "j1" << "/backtest?pattern=w&job=j1";
        QTest::newRow("replaced") << "/backtest?job=j0&pattern=w" << "j1" << "/backtest?pattern=w&job=j1";
        QTest::newRow("removed") << "/backtest?job=j0&pattern=w" << "" << "/backtest?pattern=w";
        QTest::newRow("no query left") << "/backtest?job=j0" << "" << "/backtest";
        // A repeated key is reduced to its first value, even when no job is involved.
        QTest::newRow("one value each") << "/backtest?pattern=a&pattern=b" << "" << "/backtest?pattern=a";
        // The colon and the plus sign are escaped. A bare plus in a query is often read as a
        // space, which would change the job's id.
        QTest::newRow("encoded") << "/backtest" << "a:b+c" << "/backtest?job=a%3Ab%2Bc";
    }
    void addressWithJob() {
        QFETCH(QString, location);
        QFETCH(QString, job);
        QFETCH(QString, expected);
        QCOMPARE(BacktestPage::withJob(location, job), expected);
    }
};

// With Qt Widgets in the build this main creates a QApplication, which the widgets need before any
// of them is built. The moc output is included below because the class with Q_OBJECT is defined in
// a source file and not in a header.
QTEST_MAIN(BacktestViewsTest)
#include "test_backtest_views.moc"
