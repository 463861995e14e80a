// The history page's mode filter as drawn: its drop-down arrow stands beside the text, on the
// middle of the text's line.

#include <QtTest>

#include "features/lobby/ui/lobby_style.h"
#include "features/lobby/ui/views/history_mode_button.h"

#include <QFontMetricsF>
#include <QImage>
#include <QMenu>

using namespace vl;

namespace {

// The first and last rows of `area` in `picture` holding a pixel far from `ground`; (-1, -1) for none.
std::pair<int, int> inkRows(const QImage& picture, const QRect& area, QRgb ground) {
    int top = -1, bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qAbs(qGray(picture.pixel(x, y)) - qGray(ground)) > 60) {
                if (top < 0) top = y;
                bottom = y;
                break;
            }
    return {top, bottom};
}

// The first column of `picture` holding ink.
int firstInkColumn(const QImage& picture, QRgb ground) {
    for (int x = 0; x < picture.width(); ++x)
        for (int y = 0; y < picture.height(); ++y)
            if (qAbs(qGray(picture.pixel(x, y)) - qGray(ground)) > 60) return x;
    return -1;
}

}  // namespace

class HistoryModeButtonTest : public QObject {
    Q_OBJECT

private slots:
    void arrowOnTheTextsLine_data() {
        QTest::addColumn<QString>("face");
        QTest::newRow("no mode chosen") << QStringLiteral("品类：全部");
        QTest::newRow("a mode") << QStringLiteral("ETF 轮动");
    }
    void arrowOnTheTextsLine() {
        QFETCH(QString, face);
        QWidget page;
        QWidget* button = historyModeButton(face, {{QStringLiteral("etf"), QStringLiteral("ETF 轮动")}}, [](std::optional<QString>) {});
        button->setParent(&page);
        button->resize(button->sizeHint());
        page.resize(button->width() + 20, button->height() + 20);
        button->move(10, 10);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(button->findChild<QMenu*>(QStringLiteral("history-mode-menu")));
        const QImage picture = button->grab().toImage();
        const QRgb ground = picture.pixel(0, 0);
        const int textLeft = firstInkColumn(picture, ground);
        QVERIFY(textLeft >= 0);
        const int textRight = textLeft + qCeil(QFontMetricsF(vlStyle<LobbyStyle>().small).horizontalAdvance(face));
        QVERIFY2(textRight < picture.width(), qPrintable(QStringLiteral("text to x %1, button %2 wide").arg(textRight).arg(picture.width())));
        const auto [textTop, textBottom] = inkRows(picture, QRect(textLeft, 0, textRight - textLeft, picture.height()), ground);
        const auto [arrowTop, arrowBottom] = inkRows(picture, QRect(textRight + 1, 0, picture.width() - textRight - 1, picture.height()), ground);
        QVERIFY2(arrowTop >= 0, "no arrow right of the text");
        const qreal textMiddle = (textTop + textBottom) / 2.0, arrowMiddle = (arrowTop + arrowBottom) / 2.0;
        QVERIFY2(qAbs(textMiddle - arrowMiddle) <= 1.5,
                 qPrintable(QStringLiteral("text ink %1–%2, arrow ink %3–%4").arg(textTop).arg(textBottom).arg(arrowTop).arg(arrowBottom)));
    }

    // Pressed with a finger on a narrow window (760 wide or less), it is at least 44 high there;
    // elsewhere it keeps to its line. It follows the window as it is resized.
    void tallOnANarrowWindow_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("tall");
        QTest::newRow("700") << 700 << true;
        QTest::newRow("760") << 760 << true;
        QTest::newRow("761") << 761 << false;
        QTest::newRow("1360") << 1360 << false;
    }
    void tallOnANarrowWindow() {
        QFETCH(int, width);
        QFETCH(bool, tall);
        QWidget page;
        page.resize(width == 1360 ? 700 : 1360, 600);  // from the other side of the line
        QWidget* button = historyModeButton(QStringLiteral("品类：全部"), {}, [](std::optional<QString>) {});
        button->setParent(&page);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.resize(width, 600);
        QCoreApplication::processEvents();
        const int height = button->sizeHint().height();
        QVERIFY2((height >= 44) == tall, qPrintable(QStringLiteral("%1 high").arg(height)));
    }
};

QTEST_MAIN(HistoryModeButtonTest)
#include "test_history_mode_button.moc"
