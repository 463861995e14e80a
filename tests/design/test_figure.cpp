// A figure reads as the number it prints: its colour and its win/lose word follow the printed sign,
// so a value too small to show is zero on screen in every respect, and it is set in the number face.

#include <QtTest>

#include "design/controls/vl_figure.h"
#include "design/controls/vl_text_label.h"
#include "design/theme/vl_fonts.h"
#include "support/colour_roles.h"

#include <cmath>
#include <limits>
#include <memory>

using namespace vl;

Q_DECLARE_METATYPE(VlFigureFormat)

namespace {

const VlSignWords kWords{QStringLiteral("跑赢"), QStringLiteral("打平"), QStringLiteral("跑输")};


}  // namespace

class FigureTest : public QObject {
    Q_OBJECT

private slots:
    // The printed text, then the colour under the three sign rules pages use, then the word.
    void readsAsPrinted_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<VlFigureFormat>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("riseFromZero");
        QTest::addColumn<QString>("mutedAtZero");
        QTest::addColumn<QString>("accentAboveZero");
        QTest::addColumn<QString>("word");
        const VlFigureFormat pct = VlFigureFormat::signedPercent();
        QTest::newRow("-0.004 prints +0.00% and is zero") << -0.004 << pct << "+0.00%" << "rise" << "muted" << "muted" << "打平";
        QTest::newRow("+0.004 prints +0.00% and is zero") << 0.004 << pct << "+0.00%" << "rise" << "muted" << "muted" << "打平";
        QTest::newRow("zero") << 0.0 << pct << "+0.00%" << "rise" << "muted" << "muted" << "打平";
        QTest::newRow("negative zero") << -0.0 << pct << "+0.00%" << "rise" << "muted" << "muted" << "打平";
        QTest::newRow("-0.005 rounds away to -0.01") << -0.005 << pct << "-0.01%" << "fall" << "fall" << "muted" << "跑输";
        QTest::newRow("+0.005 rounds away to +0.01") << 0.005 << pct << "+0.01%" << "rise" << "rise" << "accent" << "跑赢";
        QTest::newRow("-1.5 points") << -1.5 << VlFigureFormat::signedPoints() << "-1.50pp" << "fall" << "fall" << "muted" << "跑输";
        QTest::newRow("62.5 whole rounds up") << 62.5 << VlFigureFormat::count(QStringLiteral(" 局")) << "63 局" << "rise" << "rise"
                                                << "accent" << "跑赢";
        QTest::newRow("-0.4 whole is zero") << -0.4 << VlFigureFormat::signedFixed(0) << "+0" << "rise" << "muted" << "muted" << "打平";
        QTest::newRow("unsigned -0.004 drops the minus") << -0.004 << VlFigureFormat::fixed(2) << "0.00" << "rise" << "muted" << "muted"
                                                         << "打平";
        QTest::newRow("prefix stands before the sign") << -2.0 << pct.withPrefix(QStringLiteral("全天 ")) << "全天 -2.00%" << "fall"
                                                       << "fall" << "muted" << "跑输";
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << pct << "—" << "rise" << "muted" << "muted" << "打平";
    }
    void readsAsPrinted() {
        QFETCH(double, value);
        QFETCH(VlFigureFormat, format);
        QFETCH(QString, text);
        const VlFigure figure(value, format);
        QCOMPARE(figure.text(), text);
        QTEST(test::roleName(figure.colour(VlSignColours::riseFromZero())), "riseFromZero");
        QTEST(test::roleName(figure.colour(VlSignColours::riseFallMutedZero())), "mutedAtZero");
        QTEST(test::roleName(figure.colour(VlSignColours::accentAboveZero())), "accentAboveZero");
        QTEST(figure.word(kWords), "word");
    }

    void absentPrintsItsPlaceholderAsZero() {
        const VlFigure none = VlFigure::optional(std::nullopt, VlFigureFormat::signedPoints().withPrefix(QStringLiteral("对一直拿着 ")),
                                                 QStringLiteral("没有可比的对照"));
        QCOMPARE(none.text(), QStringLiteral("没有可比的对照"));
        QCOMPARE(none.sign(), 0);
        QCOMPARE(VlFigure::optional(1.234, VlFigureFormat::signedPoints()).text(), QStringLiteral("+1.23pp"));
    }

    // A word goes with the printed figure: a delta that prints +0.00 is even, not a loss.
    void withWord_data() {
        QTest::addColumn<double>("delta");
        QTest::addColumn<QString>("headline");
        QTest::newRow("tiny loss is even") << -0.004 << "和早期打平 +0.00pp";
        QTest::newRow("tiny gain is even") << 0.004 << "和早期打平 +0.00pp";
        QTest::newRow("gain") << 1.5 << "比早期多赚 +1.50pp";
        QTest::newRow("loss") << -2.0 << "比早期少赚 -2.00pp";
    }
    void withWord() {
        QFETCH(double, delta);
        const VlSignWords words{QStringLiteral("比早期多赚"), QStringLiteral("和早期打平"), QStringLiteral("比早期少赚")};
        QTEST(VlFigure(delta, VlFigureFormat::signedPoints()).withWord(words), "headline");
    }

    // "+" only above a printed 0: net wins print "+3", "0" and "-2", and -0.4 of a game is "0".
    void plusAboveZeroOnly_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("above") << 3.0 << "+3 局";
        QTest::newRow("zero stands bare") << 0.0 << "0 局";
        QTest::newRow("-0.4 prints a bare 0") << -0.4 << "0 局";
        QTest::newRow("below") << -2.0 << "-2 局";
    }
    void plusAboveZeroOnly() {
        QFETCH(double, value);
        const VlFigureFormat format = VlFigureFormat::signedAboveZero(0, QStringLiteral(" 局"));
        QTEST(VlFigure(value, format).text(), "text");
        QTEST(VlFigure(value, format.withPrefix(QStringLiteral("净胜 "))).text().mid(3), "text");
    }

    // A figure the server printed reads as zero when the number it shows is all zeros, whatever
    // the value behind it; otherwise the value's sign holds.
    void printedElsewhere_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("sign");
        QTest::newRow("+0.00% over -0.004") << "+0.00%" << -0.004 << 0;
        QTest::newRow("-0.00 over -0.004") << "-0.00" << -0.004 << 0;
        QTest::newRow("0 天 over 0.3") << "0 天" << 0.3 << 0;
        QTest::newRow("-1.20% over -1.2") << "-1.20%" << -1.2 << -1;
        QTest::newRow("words before a number") << "均 +0.50pp" << 0.5 << 1;
        QTest::newRow("0.05 is no zero") << "0.05" << 0.05 << 1;
        QTest::newRow("no number follows the value") << "很多" << -3.0 << -1;
    }
    void printedElsewhere() {
        QFETCH(QString, text);
        QFETCH(double, value);
        const VlFigure figure = VlFigure::printedElsewhere(text, value);
        QCOMPARE(figure.text(), text);
        QTEST(figure.sign(), "sign");
    }

    // A mark other than zero is read off the printed number too: a ratio of 0.996 shows "1.00".
    void printedNumber() {
        QCOMPARE(VlFigure(0.996, VlFigureFormat::fixed(2)).printed(), 1.0);
        QCOMPARE(VlFigure(0.994, VlFigureFormat::fixed(2)).printed(), 0.99);
        QCOMPARE(VlFigure(-0.004, VlFigureFormat::signedPercent()).printed(), 0.0);
    }

    // The label is set in the number face, whose digits share one width, at the face's size.
    void labelTakesTheNumberFace() {
        std::unique_ptr<VlTextLabel> label(vlFigureLabel(VlFigure(-0.004, VlFigureFormat::signedPercent()), {28, 700},
                                                         VlSignColours::riseFallMutedZero(), QStringLiteral("k")));
        QCOMPARE(label->text(), QStringLiteral("+0.00%"));
        QCOMPARE(label->objectName(), QStringLiteral("k"));
        QVERIFY(label->colorRole() == &VlPalette::muted);
        QVERIFY(!vlLoadNumberFont().isEmpty());
        QCOMPARE(label->textFont().families().value(0), vlLoadNumberFont());
        QCOMPARE(label->textFont().pixelSize(), 28);
        QCOMPARE(label->textFont().weight(), QFont::Bold);
        const QFontMetricsF metrics(label->textFont());
        QCOMPARE(metrics.horizontalAdvance(QStringLiteral("+1.11%")), metrics.horizontalAdvance(QStringLiteral("+8.88%")));
    }
};

QTEST_MAIN(FigureTest)
#include "test_figure.moc"
