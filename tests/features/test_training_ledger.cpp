// The texts of the order size preview, the comparison with holding, the fills footer and the quick
// stop, and the bracket dialog's checks.

#include <QtTest>

#include "features/training/ui/game/bracket_sheet.h"
#include "features/training/ui/game/ledger_parts.h"
#include "fake_game_host.h"
#include "design/controls/vl_text_label.h"
#include "features/training/ui/game/live_fields.h"
#include "features/training/ui/game/training_widgets.h"

#include <QVBoxLayout>

using namespace vl;
using namespace vl::test;

// Checks the ledger's texts and the bracket dialog's arithmetic on sessions built from short JSON
// snippets. Some slots call the text and price functions directly. Others build a part of the
// ledger as real widgets, lay it out at a fixed width, and read texts and geometry back from its
// labels. Each slot ending in _data feeds rows to the slot of the same name, and the slots share
// no state.
class TrainingLedger : public QObject {
    Q_OBJECT

private slots:
    void qtyPreviewTexts_data() {
        QTest::addColumn<QString>("view");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QStringList>("items");  // "key label text [bad]"
        QTest::newRow("half of 1000") << R"({"max_buy_qty":1000})" << 0.5 << QStringList{"qty-open 买 500 股"};
        // Opening is rounded down to whole lots of 100: half of 250 is 125, so 100 shares.
        QTest::newRow("half of 250") << R"({"max_buy_qty":250})" << 0.5 << QStringList{"qty-open 买 100 股"};
        // Half of 150 is 75, which rounds down to no lot at all. An opening is not raised to one
        // lot; the item turns into a warning.
        QTest::newRow("half of 150 is under a lot") << R"({"max_buy_qty":150})" << 0.5 << QStringList{"qty-open 买 不足 1 手 bad"};
        // Shares are held but none can be sold yet, so the closing item gives the reason in place
        // of a quantity.
        QTest::newRow("bought today") << R"({"max_buy_qty":0,"qty":300,"sellable":0})" << 0.5
                                      << QStringList{"qty-close 卖 当日买入，明天才能卖 bad"};
        // A quarter of 300 is 75. A close, unlike an opening, is raised to one lot, and the text
        // says so.
        QTest::newRow("a quarter of 300 rounds up") << R"({"max_buy_qty":0,"qty":300,"sellable":300})" << 0.25
                                                   << QStringList{"qty-close 卖 100 股（最少一手）"};
        // A negative quantity is a short position. Both directions are possible, so there are two
        // items, the opening one first: half of 400 each way.
        QTest::newRow("short adds and covers") << R"({"max_buy_qty":400,"qty":-400,"allow_short":true})" << 0.5
                                               << QStringList{"qty-open 加空 200 股", "qty-close 平空 200 股"};
    }
    void qtyPreviewTexts() {
        QFETCH(QString, view);
        QFETCH(double, fraction);
        QFETCH(QStringList, items);
        QStringList got;
        // Each item is flattened to one line, so a failing row prints its key, label, text and
        // warning mark together.
        for (const QtyItem& item : qtyPreview(sessionOf(view.toUtf8().constData()), fraction))
            got << QStringList{item.key, item.label, item.text}.join(QLatin1Char(' ')) + (item.bad ? QStringLiteral(" bad") : QString());
        QCOMPARE(got, items);
    }

    void holdComparison_data() {
        QTest::addColumn<double>("hold");
        QTest::addColumn<double>("equity");
        QTest::addColumn<QString>("line");
        // The rows work out from a starting cash of 100000. Here the trainee stands at -0.01% and
        // holding at 0.03%, both too small to compare, so no line is shown.
        QTest::newRow("both tiny: hidden") << 0.03 << 99990.0 << "";
        // The trainee's 0% is 0.05 points better than holding's -0.05%. A gap of exactly that size
        // still reads as even.
        QTest::newRow("exactly 0.05 ahead is even") << -0.05 << 100000.0 << "一直拿着 -0.05% · 打平";
        // Equity of 102000 is +2%, less holding's 1% leaves a lead of 1.00%.
        QTest::newRow("ahead") << 1.0 << 102000.0 << "一直拿着 +1.00% · 领先 1.00%";
        QTest::newRow("behind") << 3.0 << 101000.0 << "一直拿着 +3.00% · 落后 2.00%";
    }
    void holdComparison() {
        QFETCH(double, hold);
        QFETCH(double, equity);
        QFETCH(QString, line);
        // arg() writes a double with six significant digits. The equities here pass unchanged, but
        // one like 1234567 would reach the session rounded.
        const QByteArray json = QStringLiteral(R"({"hold_return_pct":%1,"equity":%2})").arg(hold).arg(equity).toUtf8();
        const std::optional<HoldCompare> c = holdCompare(sessionOf(json.constData()));
        // A missing comparison becomes an empty text, which is what the hidden row expects.
        QCOMPARE(c ? c->text + c->verdict : QString(), line);
    }

    // The day strip stays one line at any width: short of room its items are drawn smaller, side by
    // side, neither wrapped nor cut at the strip's edge.
    void dayStripStaysOneLine_data() {
        QTest::addColumn<int>("width");
        // Whether the items must be drawn below full size at this width.
        QTest::addColumn<bool>("smaller");
        QTest::newRow("a wide column") << 400 << false;
        QTest::newRow("a narrow window's column") << 226 << true;
        QTest::newRow("narrower still") << 150 << true;
    }
    void dayStripStaysOneLine() {
        QFETCH(int, width);
        QFETCH(bool, smaller);
        const SessionView view = sessionOf(R"({"look_days":10,"holding_days":17,"heavy_days":0,"open_count":12,"bar_unit":"天"})");
        LiveFields fields;
        // Declared after the session and the fields, so it is destroyed before them, together with
        // the strip built from them.
        QWidget holder;
        auto* column = new QVBoxLayout(&holder);
        // Without margins the strip gets exactly the width the row names.
        column->setContentsMargins(0, 0, 0, 0);
        QWidget* strip = dayStrip(GameMoment{&view, false}, fields);
        column->addWidget(strip);
        // The stretch takes up the rest of the 400 px, leaving the strip at its own height for the
        // check below.
        column->addStretch(1);
        holder.resize(width, 400);
        holder.show();
        // The layout is forced and pending events are run, so that the positions measured below
        // are final.
        column->activate();
        QCoreApplication::processEvents();
        const TrainingStyle& st = trStyle();
        // One line is as high as the taller of the two faces. With the chip's padding above and
        // below, that is the whole strip; a wrapped item would make it higher.
        const int line = std::max(QFontMetrics(st.f12).height(), QFontMetrics(st.f12Strong).height());
        QCOMPARE(strip->height(), line + st.chipPadding.top() + st.chipPadding.bottom());
        const QList<TrFitRuns*> items = strip->findChildren<TrFitRuns*>();
        // A wrong count ends the test here, before first() and last() are used on the list.
        QCOMPARE(items.size(), 4);
        QCOMPARE(items.first()->text(), QStringLiteral("观望 10 天"));
        QCOMPARE(items.last()->text(), QStringLiteral("开仓 12 次"));
        for (const TrFitRuns* item : items) {
            // Equal tops mean that no item moved to a second line, and the next check that none
            // passes the strip's edge.
            QCOMPARE(item->y(), items.first()->y());
            QVERIFY(strip->rect().contains(item->geometry()));
            // A scale below 1 means drawn smaller. The wide row demands full size, so shrinking
            // without need fails too.
            QCOMPARE(item->scaleAt(item->width()) < 1, smaller);
        }
    }

    // The ledger's figures that are short of room are drawn smaller, on their one line, and whole:
    // never cut with "…" nor broken onto a second line.
    void figuresShrinkInsteadOfBeingCut_data() {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("view");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("figure");
        QTest::newRow("a stat cell's value") << "stats" << R"({"available":987654321098.0})" << 150 << "987654321098";
        // The distance is measured from the last close: (10 - 9.5) / 10 is 5.0%.
        QTest::newRow("the distance to liquidation")
            << "liquidation" << R"({"qty":100,"last_close":10,"liquidation_price":9.5})" << 120 << "距现价 5.0%";
        // Both levels share one text, with three spaces between them. The lookup compares it
        // exactly, so the spaces matter.
        QTest::newRow("both bracket levels")
            << "bracket" << R"({"qty":100,"avg_cost":10,"last_close":10,"take_profit":12345.67,"stop_loss":9876.54})" << 190
            << "盈 12345.67   损 9876.54";
    }
    void figuresShrinkInsteadOfBeingCut() {
        QFETCH(QString, part);
        QFETCH(QString, view);
        QFETCH(int, width);
        QFETCH(QString, figure);
        const SessionView session = sessionOf(view.toUtf8().constData());
        LiveFields fields;
        QWidget holder;
        auto* column = new QVBoxLayout(&holder);
        column->setContentsMargins(0, 0, 0, 0);
        const GameMoment m{&session, false};
        // A part named neither "stats" nor "liquidation" falls through to the bracket row, so a
        // misspelt name in a row would test the wrong widget.
        column->addWidget(part == u"stats"         ? statGrid(m, fields)
                          : part == u"liquidation" ? liquidationBar(m, fields)
                                                   : bracketRow(session, false, [] {}, [] {}));
        column->addStretch(1);
        holder.resize(width, 400);
        holder.show();
        column->activate();
        QCoreApplication::processEvents();
        // A figure may be drawn by a text label or by a run of texts, so both kinds are searched
        // for the exact text. If neither holds it, the check below names the missing figure.
        QWidget* shown = nullptr;
        for (VlTextLabel* label : holder.findChildren<VlTextLabel*>())
            if (label->text() == figure) shown = label;
        for (TrFitRuns* runs : holder.findChildren<TrFitRuns*>())
            if (runs->text() == figure) shown = runs;
        QVERIFY2(shown, qPrintable(figure));
        QCOMPARE(holder.width(), width);  // the part keeps to the room it is given
        // The figure may sit deep inside the part, so its box is mapped to the holder before
        // asking whether it lies wholly within.
        QVERIFY(holder.rect().contains(QRect(shown->mapTo(&holder, QPoint(0, 0)), shown->size())));
        // Each kind of widget proves in its own way that nothing is cut. The fitting label is
        // asked first, because it is a VlTextLabel too and would otherwise be held to the plain
        // label's rule.
        if (auto* fit = qobject_cast<TrFitLabel*>(shown)) {
            // The text set in the fitted font must not be wider than the label, with half a pixel
            // allowed for rounding.
            QVERIFY(QFontMetricsF(fit->fittedFont(fit->width())).horizontalAdvance(figure) <= fit->width() + 0.5);
            // The font must really have shrunk; otherwise the row's width would be too generous to
            // test anything.
            QVERIFY(fit->fittedFont(fit->width()).pixelSize() < fit->textFont().pixelSize());
        } else if (auto* runs = qobject_cast<TrFitRuns*>(shown)) {
            QVERIFY(runs->sizeHint().width() * runs->scaleAt(runs->width()) <= runs->width() + 1);
        } else {
            // The cast holds because the widget came from one of the two searches above and is not
            // a TrFitRuns. A plain label cannot shrink, so the figure has to fit whole on one
            // line.
            auto* label = static_cast<VlTextLabel*>(shown);
            const QStringList lines = label->layoutLines(label->width());
            QVERIFY2(lines.size() == 1 && lines.first() == figure, qPrintable(lines.join(u'|')));
        }
    }

    void fillsFooterAndQuickStop() {
        // Six fills are shown without a footer. The seventh brings one that counts the hidden
        // fills, 7 - 6 = 1, and the opened list offers to fold back to six.
        QCOMPARE(fillFooter(6, false), QString());
        QCOMPARE(fillFooter(7, false), QStringLiteral("上面还有 1 笔 —— 点开看全部 7 笔"));
        QCOMPARE(fillFooter(7, true), QStringLiteral("收起，只看最近 6 笔"));
        // The quick stop lies 5% below the price, rounded to cents: 12.34 × 0.95 = 11.723, so
        // 11.72.
        QCOMPARE(quickStopPrice(12.34), 11.72);
        QCOMPARE(quickStopPrice(10.0), 9.5);
        // With a cost of 10 the quick stop would be 9.5. A close of 9.4 is already below it, so it
        // is not offered; at 9.6 it is.
        QVERIFY(!suggestsQuickStop(sessionOf(R"({"qty":100,"avg_cost":10,"last_close":9.4})")));
        QVERIFY(suggestsQuickStop(sessionOf(R"({"qty":100,"avg_cost":10,"last_close":9.6})")));
    }

    void bracketSubmit_data() {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("take");
        QTest::addColumn<QString>("stop");
        QTest::addColumn<QString>("result");  // the message, or "stop/take"
        // The long position closes at 11, so its take profit belongs above 11 and its stop below.
        // The short one closes at 9 and has the sides reversed.
        const QString longPos = QStringLiteral(R"({"qty":100,"avg_cost":10,"last_close":11})");
        const QString shortPos = QStringLiteral(R"({"allow_short":true,"qty":-100,"avg_cost":10,"last_close":9})");
        // Empty fields are a valid answer that removes both levels, not an error.
        QTest::newRow("both empty clear both") << longPos << "" << "" << "-/-";
        // The result is written stop first, while submit() takes the take profit first.
        QTest::newRow("long levels") << longPos << "12.5" << "10.45" << "10.45/12.5";
        QTest::newRow("take not a number") << longPos << "1.2.3" << "" << "止盈价填的不是数字";
        QTest::newRow("stop not a number") << longPos << "" << "1.2.3" << "止损价填的不是数字";
        // The take profit of 5 is on the wrong side, but the unreadable stop is reported: both
        // fields are read before either is compared with the close.
        QTest::newRow("unreadable comes before a wrong side") << longPos << "5" << "." << "止损价填的不是数字";
        // A level equal to the close is refused; it has to lie strictly beyond it.
        QTest::newRow("take at the last close") << longPos << "11" << "" << "止盈要挂在现价 11.00 之上";
        QTest::newRow("stop above the close") << longPos << "" << "11.5" << "止损要挂在现价 11.00 之下";
        // Zero is below the close and so on the right side for a stop. It takes a check of its own
        // to refuse it.
        QTest::newRow("zero stop is no price") << longPos << "" << "0" << "止损价要大于 0";
        QTest::newRow("an exponent is no price") << longPos << "1e3" << "" << "止盈价填的不是数字";
        QTest::newRow("NaN is no price") << longPos << "" << "nan" << "止损价填的不是数字";
        // Four hundred nines are digits throughout but exceed the largest double, about 1.8e308.
        // The temporary string lives until the end of this statement, in which the row makes its
        // own copy.
        QTest::newRow("infinite take is no price") << longPos << std::string(400, '9').c_str() << "" << "止盈价填的不是数字";
        QTest::newRow("short sides swap") << shortPos << "8" << "9.5" << "9.5/8";
        // Full-width forms of "12.5" and "10", as a Chinese input method may type them, read like
        // the plain digits.
        QTest::newRow("full-width digits read") << longPos << "\uFF11\uFF12\uFF0E\uFF15" << "\uFF11\uFF10" << "10/12.5";
        // A third decimal is kept rather than rounded to cents.
        QTest::newRow("a level finer than a cent") << longPos << "23.125" << "0.004" << "0.004/23.125";
        QTest::newRow("short take above is refused") << shortPos << "9.5" << "" << "止盈要挂在现价 9.00 之下";
        // Marks that show nothing make a text that shows as digits no number: said as such.
        QTest::newRow("an override shows 95 as 59") << longPos << "\u202E95" << "" << "止盈价里有看不见的非数字字符";
        QTest::newRow("a zero-width space among digits") << longPos << "" << "9\u200B5" << "止损价里有看不见的非数字字符";
        // The take profit of 5 is on the wrong side here as well, and again the text that cannot
        // be read is reported first.
        QTest::newRow("a byte-order mark before a wrong side") << longPos << "5" << QStringLiteral("\uFEFF10") << "止损价里有看不见的非数字字符";
    }
    void bracketSubmit() {
        QFETCH(QString, view);
        QFETCH(QString, take);
        QFETCH(QString, stop);
        QFETCH(QString, result);
        const SessionView v = sessionOf(view.toUtf8().constData());
        const auto answer = BracketMath(v).submit(take, stop);
        QString got;
        // submit() answers with either a message or the chosen levels. Both are brought into one
        // text so that a single column can hold the expected result.
        if (const QString* error = std::get_if<QString>(&answer)) got = *error;
        else {
            const BracketChoice& c = std::get<BracketChoice>(answer);
            // A level left out is written "-", which keeps a cleared level apart from a price.
            got = (c.stopLoss ? QString::number(*c.stopLoss) : QStringLiteral("-")) + QLatin1Char('/') +
                  (c.takeProfit ? QString::number(*c.takeProfit) : QStringLiteral("-"));
        }
        QCOMPARE(got, result);
    }

    // A stored level comes back into its field unchanged, so saving untouched keeps it.
    void bracketLevelTexts_data() {
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("text");
        QTest::newRow("cents") << 10.45 << "10.45";
        QTest::newRow("whole") << 11.0 << "11.00";
        QTest::newRow("one decimal") << 23.1 << "23.10";
        QTest::newRow("finer than a cent") << 23.125 << "23.125";
        QTest::newRow("below a cent") << 0.004 << "0.004";
        // 0.1 + 0.2 is stored as 0.30000000000000004. Such binary noise is dropped before the
        // decimals are chosen, or the field would show all of them.
        QTest::newRow("cents and noisy") << 0.1 + 0.2 << "0.30";
        QTest::newRow("finer and noisy") << 19.0929 + 4e-15 << "19.0929";
        // The last digits lie far above binary noise, so they belong to the level and stay.
        QTest::newRow("finer than eight decimals") << 1.000000000123 << "1.000000000123";
    }
    void bracketLevelTexts() {
        QFETCH(double, price);
        QFETCH(QString, text);
        QCOMPARE(bracketLevelText(price, {}), text);
        // The close of 0.001 is below the smallest price of the table, 0.004, so each row passes
        // as a take profit of a long position.
        const SessionView v = sessionOf(R"({"qty":100,"avg_cost":10,"last_close":0.001})");
        const auto answer = BracketMath(v).submit(bracketLevelText(price, {}), QString());
        QVERIFY(std::holds_alternative<BracketChoice>(answer));
        // Saved untouched, the level is the one stored but for binary noise.
        QVERIFY(qAbs(std::get<BracketChoice>(answer).takeProfit.value_or(-1) - price) <= 1e-12 * qMax(1.0, price));
    }

    // A fund whose own prices move in thousandths (here only its warm-up shows one) has every price
    // of the ledger and the bracket written with three decimals; a share keeps two, also when a
    // level the trainee typed carries a third.
    void pricesAreWrittenAsTheInstrumentMoves_data() {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QStringList>("texts");
        // The take profit preset at the end is 1.398 × 1.03 = 1.43994, written 1.440. The profit
        // is 0.002 on 1000 shares, so +2.
        const QString fund = QStringLiteral(
            R"({"warmup":[{"i":-1,"o":1.398,"h":1.402,"l":1.397,"c":1.4}],"qty":1000,"avg_cost":1.398,"last_close":1.4,)"
            R"("take_profit":1.45,"stop_loss":1.33,"liquidation_price":1.2,"fills":[{"bar_index":1,"side":"buy","qty":1000,"price":1.398}],)"
            R"("seeded_entry":{"bar_index":0,"price":1.398,"qty":1000}})");
        QTest::newRow("a fund in thousandths") << fund
                                               << QStringList{"成本 1.398 → 现价 1.400 · 浮动盈亏 +2",
                                                              "1000 @ 1.398",
                                                              "止盈止损盈 1.450 损 1.330",
                                                              "1.200",
                                                              "开局就持有 · 第 1 根接手 1000 股 @1.398",
                                                              "成本 1.398 · 现价 1.400",
                                                              "止损要挂在现价 1.400 之下",
                                                              "3% · 1.440",
                                                              "1.330"};
        // The take profit is left open as %1, so that two rows can share the session. Its 3%
        // preset is 56.19 × 1.03 = 57.8757, written 57.88.
        const QString share = QStringLiteral(
            R"({"bars":[{"i":0,"o":56.1,"h":56.4,"l":55.92,"c":56.2},{"i":1,"o":56.2,"h":56.5,"l":56.02,"c":56.19},)"
            R"({"i":2,"o":56.19,"h":56.3,"l":56.01,"c":56.2}],)"
            R"("qty":100,"avg_cost":56.19,"last_close":56.2,"take_profit":%1,"stop_loss":53.4,"liquidation_price":50,)"
            R"("fills":[{"bar_index":1,"side":"buy","qty":100,"price":56.19}],"seeded_entry":{"bar_index":0,"price":56.19,"qty":100}})");
        // These texts stand in the same order as the list the test collects; a text added to one
        // has to be added to the other at the same place.
        QStringList cents{"成本 56.19 → 现价 56.20 · 浮动盈亏 +1",
                          "100 @ 56.19",
                          "止盈止损盈 60.00 损 53.40",
                          "50.00",
                          "开局就持有 · 第 1 根接手 100 股 @56.19",
                          "成本 56.19 · 现价 56.20",
                          "止损要挂在现价 56.20 之下",
                          "3% · 57.88",
                          "53.40"};
        QTest::newRow("a share in cents") << share.arg(60) << cents;
        // The level of 60.125 is rounded to 60.13, and the other texts stay as they were: a level
        // typed finer does not change how the share's prices are written.
        cents[2] = QStringLiteral("止盈止损盈 60.13 损 53.40");
        QTest::newRow("a share with a level finer than a cent") << share.arg(60.125) << cents;
    }
    void pricesAreWrittenAsTheInstrumentMoves() {
        QFETCH(QString, view);
        QFETCH(QStringList, texts);
        const SessionView v = sessionOf(view.toUtf8().constData());
        // The texts of a part's labels, the part then dropped.
        const auto labels = [](QWidget* part) {
            // The part has no parent, so it is deleted here once its texts are copied.
            std::unique_ptr<QWidget> owner(part);
            QStringList texts;
            // The texts of plain labels come before those of runs, whatever their places on
            // screen. The lookup by index and the joined bracket text below depend on this order.
            for (const VlTextLabel* label : part->findChildren<VlTextLabel*>()) texts << label->text();
            for (const TrFitRuns* runs : part->findChildren<TrFitRuns*>()) texts << runs->text();
            return texts;
        };
        LiveFields fields;
        const GameMoment moment{&v, false};
        const BracketMath math(v);
        const QStringList card = labels(pnlCard(moment, fields));
        // value(0) gives an empty text when nothing matches, so a label that is gone shows up as a
        // difference in the comparison.
        const QStringList got{
            card.filter(QStringLiteral("成本")).value(0),
            labels(fillList(v.fills, v.priceDigits(), false, [] {})).filter(QStringLiteral(" @ ")).value(0),
            labels(bracketRow(
                       v, false, [] {}, [] {}))
                .join(QString())
                .simplified(),
            labels(liquidationBar(moment, fields)).value(1),
            card.filter(QStringLiteral("开局就持有")).value(0),
            QStringLiteral("成本 ") + math.priceText(math.base()) + QStringLiteral(" · 现价 ") +
                math.priceText(v.lastClose),
            math.sideError(false),
            QStringLiteral("3% · ") + math.priceText(math.at(true, 0.03)),
            bracketLevelText(*v.stopLoss, math.digits()),
        };
        QCOMPARE(got, texts);
    }

    // The row writes a level at 2 dp, as the session's prices: a level stored finer than that is
    // rounded there (the sheet's field keeps it whole).
    void bracketRowShowsTheLevelsAsTheSheet_data() {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("shown");
        QTest::newRow("finer than a cent") << R"({"qty":100,"avg_cost":5,"take_profit":5.875,"stop_loss":0.004})" << "止盈止损盈 5.88 损 0.00";
        // A level that is not set is shown as a dash. The next row but one has the dash on the
        // other side.
        QTest::newRow("noise past eight decimals") << R"({"qty":100,"avg_cost":10,"take_profit":12.500000001})" << "止盈止损盈 12.50 损 —";
        QTest::newRow("cents") << R"({"qty":100,"avg_cost":10,"take_profit":12.5,"stop_loss":9.4})" << "止盈止损盈 12.50 损 9.40";
        QTest::newRow("a stop alone") << R"({"qty":100,"avg_cost":10,"stop_loss":9.4})" << "止盈止损盈 — 损 9.40";
    }
    void bracketRowShowsTheLevelsAsTheSheet() {
        QFETCH(QString, view);
        QFETCH(QString, shown);
        // The row is built without a parent, so the pointer owns it.
        std::unique_ptr<QWidget> row(bracketRow(sessionOf(view.toUtf8().constData()), false, [] {}, [] {}));
        QString texts;
        for (const VlTextLabel* label : row->findChildren<VlTextLabel*>()) texts += label->text();
        for (const TrFitRuns* levels : row->findChildren<TrFitRuns*>()) texts += levels->text();
        // simplified() turns each run of spaces into one, so the wide gap between the two levels
        // does not matter here.
        QCOMPARE(texts.simplified(), shown);
    }

    // A share, whose prices step in cents (the fixture's whole prices would read as a future's points).
    void bracketPresetsAndSuggestion() {
        const SessionView longPos = sessionOf(R"({"qty":100,"avg_cost":10,"last_close":11,"bars":[{"i":0,"o":10.05,"h":11.2,"l":9.85,"c":11}]})");
        const BracketMath m(longPos);
        // Presets count from the average cost, not from the close: 10 × 1.05 = 10.5.
        QCOMPARE(m.at(true, 0.05), 10.5);
        // A preset of 8% gives 10.8, still under the close of 11 and so no place for a take
        // profit. One of 15% gives 11.5, which is above it.
        QVERIFY(!m.onRightSide(true, m.at(true, 0.08)));
        QVERIFY(m.onRightSide(true, m.at(true, 0.15)));
        QVERIFY(m.showStopSuggestion());
        const SessionView zeroCost = sessionOf(R"({"qty":100,"avg_cost":0,"last_close":8})");
        // With a cost of 0 a percentage would lead nowhere, so the last close becomes the base.
        QCOMPARE(BracketMath(zeroCost).base(), 8.0);
        const SessionView shortPos = sessionOf(R"({"allow_short":true,"qty":-100,"avg_cost":10,"last_close":9})");
        QVERIFY(!BracketMath(shortPos).showStopSuggestion());
        // For a short the take profit lies below the cost: 10 less 10% is 9.0.
        QCOMPARE(BracketMath(shortPos).at(true, 0.1), 9.0);
    }
};

// Widgets are built and shown here, so unlike a test of plain values this one needs the full
// application object.
QTEST_MAIN(TrainingLedger)
#include "test_training_ledger.moc"
