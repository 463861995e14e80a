// The figures the pages print in place (results, prices, stats) come from the number face, whose
// digits are all one width, so a figure does not jitter as it changes on any system's fonts.

#include <QtTest>

#include "design/controls/vl_figure.h"
#include "design/theme/vl_fonts.h"

#include <QFontMetricsF>

using namespace vl;

// Each data row builds a font with vlFigureFont from a pixel size and, where given, a weight, and
// one test puts the same demands on all of them. The rows state the sizes themselves and do not
// ask the pages, so a page that changes its figure size needs its row changed by hand.
class FigureFontsTest : public QObject {
    Q_OBJECT

private slots:
    void pageFiguresTakeTheNumberFace_data() {
        QTest::addColumn<QFont>("font");
        // Several rows build the same font, such as size 12 without a weight; the row name tells
        // which use a failure concerns.
        QTest::newRow("game figures 12") << vlFigureFont({12});
        QTest::newRow("game figures 12 semi") << vlFigureFont({12, 600});
        QTest::newRow("game pattern facts 14") << vlFigureFont({14});
        QTest::newRow("game stat values 15 semi") << vlFigureFont({15, 600});
        QTest::newRow("game result 26 semi") << vlFigureFont({26, 600});
        QTest::newRow("review figures 12 bold") << vlFigureFont({12, 700});
        QTest::newRow("review trip result and recipe window 14 semi") << vlFigureFont({14, 600});
        QTest::newRow("review verdict 32 semi") << vlFigureFont({32, 600});
        QTest::newRow("backtest figure 20") << vlFigureFont({20, 600});
        QTest::newRow("backtest figure 26") << vlFigureFont({26, 600});
        QTest::newRow("backtest figure 17") << vlFigureFont({17, 600});
        QTest::newRow("backtest figures 12") << vlFigureFont({12});
        QTest::newRow("backtest curve labels 10") << vlFigureFont({10});
        QTest::newRow("strategy figures 12") << vlFigureFont({12});
        QTest::newRow("strategy figures 14") << vlFigureFont({14});
        QTest::newRow("lobby figures 12") << vlFigureFont({12});
        QTest::newRow("home verdict headline 34 bold") << vlFigureFont({34, 700});
        QTest::newRow("home games count 17 bold") << vlFigureFont({17, 700});
        QTest::newRow("home leader rank and net wins large") << vlFigureFont({15, 700});
        QTest::newRow("home pool and resume 12") << vlFigureFont({12});
        QTest::newRow("home bar value 12 semi") << vlFigureFont({12, 600});
        QTest::newRow("home board rank 12 bold") << vlFigureFont({12, 700});
        QTest::newRow("home board excess 14") << vlFigureFont({14});
        QTest::newRow("home my rank and leader figures 14 bold") << vlFigureFont({14, 700});
        QTest::newRow("stats metric value 15 semi") << vlFigureFont({15, 600});
        QTest::newRow("stats counts and fact lines 12") << vlFigureFont({12});
        QTest::newRow("learn counts 12") << vlFigureFont({12});
        QTest::newRow("learn review due 14") << vlFigureFont({14});
        QTest::newRow("profile progress headline 21 bold") << vlFigureFont({21, 700});
        QTest::newRow("profile ability value 24 semi") << vlFigureFont({24, 600});
    }
    void pageFiguresTakeTheNumberFace() {
        QFETCH(QFont, font);
        // Without this check a number font that failed to load could pass unnoticed: value(0) of
        // an empty family list is an empty string, which would equal an empty family name.
        QVERIFY(!vlLoadNumberFont().isEmpty());
        QCOMPARE(font.families().value(0), vlLoadNumberFont());
        // The F variant measures in fractions of a pixel, so a small difference between digits is
        // not rounded away.
        const QFontMetricsF metrics(font);
        // 1 is usually the narrowest digit in a proportional face and 8 a wide one, so six of each
        // would show up any difference.
        QCOMPARE(metrics.horizontalAdvance(QStringLiteral("1111.11")), metrics.horizontalAdvance(QStringLiteral("8888.88")));
        // Sign, point and percent mark are the same in both texts; only the three digits differ,
        // so equal widths again depend on the digits alone.
        QCOMPARE(metrics.horizontalAdvance(QStringLiteral("+0.17%")), metrics.horizontalAdvance(QStringLiteral("+9.54%")));
    }
};

// Fonts and their metrics need a GUI application object, which a guiless main would not create.
QTEST_MAIN(FigureFontsTest)
#include "test_figure_fonts.moc"
