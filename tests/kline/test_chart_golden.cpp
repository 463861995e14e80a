// The candle painter against pictures made by the chart render tool
// (vorlane-chart-render --golden tests/kline/golden), tolerant to anti-aliasing.
#include <QtTest>

#include <QDir>
#include <QFileInfo>


#include "design/theme/vl_theme.h"
#include "kline/chart/chart_preview.h"

using namespace vl;

namespace {

// The pictures sit beside this source; __FILE__ may be relative to the build folder above the test.
QString goldenPath(const QString& name) {
    const QDir buildDir(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    return QFileInfo(buildDir.filePath(QStringLiteral(__FILE__))).dir().filePath(QStringLiteral("golden/") + name);
}

// Pixels whose colour differs by more than `tolerance` in some channel.
int differingPixels(const QImage& a, const QImage& b, int tolerance) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                std::abs(qBlue(p) - qBlue(q)) > tolerance)
                ++count;
        }
    return count;
}

}  // namespace

class ChartGoldenTest : public QObject {
    Q_OBJECT
private slots:
    void candlesMatchTheGoldenPicture_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void candlesMatchTheGoldenPicture() {
        QFETCH(bool, dark);
        const QImage golden(goldenPath(dark ? QStringLiteral("candles-dark.png") : QStringLiteral("candles-light.png")));
        QVERIFY(!golden.isNull());
        const QImage rendered = vlPreviewCandles(dark ? VlTheme::dark() : VlTheme::light());
        QCOMPARE(rendered.size(), golden.size());
        const int allowed = rendered.width() * rendered.height() / 200;  // edge pixels of anti-aliasing
        const int differing = differingPixels(rendered.convertToFormat(QImage::Format_ARGB32),
                                              golden.convertToFormat(QImage::Format_ARGB32), 24);
        QVERIFY2(differing <= allowed, qPrintable(QStringLiteral("%1 pixels differ").arg(differing)));
    }

    // One-pixel wicks centred on their bodies: the wick column of each candle is the body's middle.
    void wicksAreOnePixelAndCentred() {
        const QImage image = vlPreviewCandles(VlTheme::light()).convertToFormat(QImage::Format_ARGB32);
        const QRgb background = VlPalette::light().surface.rgb();
        // The long upper wick of the fifth candle (x = 80 … 100 px, the top rows above its body).
        int wickPixels = 0;
        int wickX = -1;
        for (int x = 80; x < 100; ++x)
            if (image.pixel(x, 8) != background) {
                ++wickPixels;
                wickX = x;
            }
        QCOMPARE(wickPixels, 1);
        int bodyLeft = -1, bodyRight = -1;
        const int bodyY = 30;
        for (int x = 80; x < 100; ++x)
            if (image.pixel(x, bodyY) != background) {
                if (bodyLeft < 0) bodyLeft = x;
                bodyRight = x;
            }
        QVERIFY(bodyLeft >= 0);
        QCOMPARE(wickX - bodyLeft, bodyRight - wickX);
    }
};

QTEST_MAIN(ChartGoldenTest)
#include "test_chart_golden.moc"
