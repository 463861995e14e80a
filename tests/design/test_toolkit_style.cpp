// What Qt's own controls take from the theme: tooltips are rounded boxes over the palette's shadow
// in both themes, menu rows are one height and menus open inside their window.

#include "design/theme/vl_styles.h"
#include "design/theme/vl_theme.h"
#include "design/theme/vl_toolkit_style.h"

#include <QCheckBox>
#include <QMenu>
#include <QStyleOptionButton>
#include <QPushButton>
#include <QToolTip>
#include <QtTest>

using namespace vl;

namespace {

// Qt gives no access to the widget behind QToolTip, so it is looked for among the top-level
// windows. The result is null until the tip is on screen, so callers have to poll.
QWidget* visibleTooltip() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (VlToolkitStyle::isTooltip(w) && w->isVisible()) return w;
    return nullptr;
}

// The largest difference of any one channel, with alpha left out: (250, 250, 250) against (255,
// 252, 250) gives 5.
int distance(QRgb a, const QColor& b) {
    return std::max({std::abs(qRed(a) - b.red()), std::abs(qGreen(a) - b.green()), std::abs(qBlue(a) - b.blue())});
}

}  // namespace

class ToolkitStyleTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        // The tip belongs to the application and not to the test's window, so it is dismissed
        // before the next row looks for its own.
        QToolTip::hideText();
        VlThemeController::instance().setBrightness(VlBrightness::dark);
    }

    void tooltipIsARoundedBoxOverTheShadow_data() {
        QTest::addColumn<int>("brightness");
        QTest::newRow("light") << int(VlBrightness::light);
        QTest::newRow("dark") << int(VlBrightness::dark);
    }
    void tooltipIsARoundedBoxOverTheShadow() {
        QFETCH(int, brightness);
        VlThemeController::instance().setBrightness(static_cast<VlBrightness>(brightness));
        const VlPalette& p = VlPalette::of(static_cast<VlBrightness>(brightness));
        QWidget anchor;
        anchor.resize(300, 200);
        anchor.show();
        // The anchor has to be on screen first, since the tip is placed by the anchor's global
        // position.
        QVERIFY(QTest::qWaitForWindowExposed(&anchor));
        QToolTip::showText(anchor.mapToGlobal(QPoint(20, 20)), QStringLiteral("切到终端（暗）"), &anchor);
        QWidget* tip = nullptr;
        // The assignment inside the condition is intended: it keeps the widget found by the last
        // poll for the checks below.
        QVERIFY(QTest::qWaitFor([&] { return (tip = visibleTooltip()) != nullptr; }));
        QCOMPARE(tip->palette().color(QPalette::ToolTipText), p.faint);

        // In this format alpha is stored apart and the colours are not multiplied by it, so both
        // can be read straight from a pixel.
        const QImage shot = tip->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // The tooltip window is larger than the box it draws. Taking the shadow margins off its
        // rectangle leaves the visible box.
        const QRect box = tip->rect().marginsRemoved(vlStyle<VlTooltipStyle>().shadowRoom);
        // The box fills with the surface colour; its corner is cut round, not filled.
        const QPoint inside(box.right() - 2, box.center().y());
        QVERIFY2(distance(shot.pixel(inside), p.surface) <= 8, "the box is the surface colour");
        // A square corner would be opaque, with alpha 255. The limit is not 0 because the shadow
        // may still tint the pixel outside the curve.
        QVERIFY2(qAlpha(shot.pixel(box.topLeft())) < 160, "the corner is round");
        // Under the box lies the shadow, still visible a few pixels below its bottom edge.
        const QPoint under(box.center().x(), box.bottom() + 6);
        // Checked before the pixel is read, because QImage::pixel needs a position inside the
        // image.
        QVERIFY2(shot.rect().contains(under), "the window leaves room for the shadow");
        QVERIFY2(qAlpha(shot.pixel(under)) > 0, "the shadow shows under the box");
        QVERIFY2(qAlpha(shot.pixel(under)) < 255, "the shadow is translucent");
    }

    // A check box shows its box, empty or ticked, on the sheet colour of either theme: the outline
    // and the fill stand out from the page, the tick from the fill.
    void checkBoxesShowInBothThemes_data() {
        QTest::addColumn<int>("brightness");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("light, empty") << int(VlBrightness::light) << false;
        QTest::newRow("light, ticked") << int(VlBrightness::light) << true;
        QTest::newRow("dark, empty") << int(VlBrightness::dark) << false;
        QTest::newRow("dark, ticked") << int(VlBrightness::dark) << true;
    }
    void checkBoxesShowInBothThemes() {
        QFETCH(int, brightness);
        QFETCH(bool, ticked);
        VlThemeController::instance().setBrightness(static_cast<VlBrightness>(brightness));
        const QColor page = VlPalette::of(static_cast<VlBrightness>(brightness)).bg;
        QWidget window;
        // The window paints the sheet colour itself, so `page` is known to be what lies behind the
        // check box.
        window.setAutoFillBackground(true);
        QPalette colours = window.palette();
        colours.setColor(QPalette::Window, page);
        window.setPalette(colours);
        auto* box = new QCheckBox(QStringLiteral("排除 ST / 退市"), &window);
        box->setChecked(ticked);
        box->move(10, 10);
        window.resize(240, 60);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QImage shot = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        QStyleOptionButton option;
        option.initFrom(box);
        // The style gives the indicator in the check box's own coordinates, while the picture is
        // of the window. With the box at (10, 10), an indicator starting at x = 0 is found at x =
        // 10.
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).translated(box->pos());
        // The strongest contrast against `colour` among the pixels of `area`.
        const auto strongest = [&shot](const QRect& area, const QColor& colour) {
            // Equal colours have a contrast of 1, the lowest possible, so the search starts there.
            // The loops include the last row and column because QRect's right and bottom lie
            // inside the rectangle.
            double best = 1;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x) best = std::max(best, vlContrast(shot.pixelColor(x, y), colour));
            return best;
        };
        // Three pixels wide and one high, across the left outline at half height. Only the
        // strongest of them has to reach 3, so a softened edge pixel does no harm.
        const QRect leftEdge(indicator.left(), indicator.center().y(), 3, 1);
        QVERIFY2(strongest(leftEdge, page) >= 3, "the box stands out from the page");
        // An empty box has neither fill nor tick, so its rows end with the outline.
        if (!ticked) return;
        // Two pixels in from the corner, past the outline and away from the middle where the tick
        // is drawn.
        const QColor fill = shot.pixelColor(indicator.left() + 2, indicator.top() + 2);
        QVERIFY2(vlContrast(fill, page) >= 3, "the ticked box is filled");
        // The outer two pixels are left out so that the outline or the page cannot pass for the
        // tick.
        QVERIFY2(strongest(indicator.adjusted(2, 2, -2, -2), fill) >= 3, "the tick stands out from the fill");
    }

    // The button sits flush in the lower right corner: 360 + 40 = 400 and 260 + 40 = 300. A menu
    // opened at its lower left corner would run out of the window to the right and below, so it
    // has to be moved to pass.
    void menuRowsAndPlace() {
        QWidget window;
        window.resize(400, 300);
        window.move(100, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* anchor = new QPushButton(QStringLiteral("更多"), &window);
        anchor->setGeometry(360, 260, 40, 40);
        // Declared after the window, so it is destroyed first and detaches from its parent before
        // the window deletes the button.
        QMenu menu(anchor);
        QAction* update = menu.addAction(QStringLiteral("检查更新"));
        QAction* divider = menu.addSeparator();
        QAction* login = menu.addAction(QStringLiteral("登录（保存练习记录）"));
        // popup returns at once, unlike exec, which would block the test until the menu closed.
        menu.popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
        QVERIFY(QTest::qWaitFor([&] { return menu.isVisible(); }));

        QCOMPARE(menu.actionGeometry(update).height(), 48);
        QCOMPARE(menu.actionGeometry(login).height(), 48);
        QCOMPARE(menu.actionGeometry(divider).height(), 16);
        // Expressed in global coordinates, because the geometry of a top-level menu is global too.
        const QRect inside(window.mapToGlobal(QPoint(0, 0)), window.size());
        QVERIFY2(inside.contains(menu.geometry()),
                 qPrintable(QStringLiteral("menu at %1,%2 %3×%4")
                                .arg(menu.x())
                                .arg(menu.y())
                                .arg(menu.width())
                                .arg(menu.height())));
        menu.close();
    }
};

QTEST_MAIN(ToolkitStyleTest)
#include "test_toolkit_style.moc"
