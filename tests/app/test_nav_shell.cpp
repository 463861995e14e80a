// The navigation shell: rail, bottom bar or nothing by width and page, the selected tab, and what a
// tab press does.

#include "app/shell/vl_nav_item.h"
#include "app/shell/vl_nav_shell.h"
#include "design/theme/vl_theme.h"
#include "support/find_by_key.h"

#include <QtTest>

using namespace vl;

namespace {

// A shell around an empty page. Tab presses are only recorded and lead nowhere, so the path stays
// as the test set it.
struct ShellFixture {
    // Declared above the shell, whose callback appends to it through `this`; the list therefore
    // exists before the shell and outlives it.
    QStringList pressedPaths;
    VlNavShell shell{new QWidget, [this](const QString& path) { pressedPaths << path; }};

    // The path is set before the shell is shown, so it first appears with its placement already
    // decided.
    ShellFixture(int width, const QString& path, bool routed = true) {
        shell.resize(width, 700);
        shell.setPath(path, routed);
        shell.show();
    }
    QWidget* rail() { return test::findByKey(&shell, QStringLiteral("vl-nav-rail")); }
    QWidget* bar() { return test::findByKey(&shell, QStringLiteral("vl-nav-bar")); }
    // Each tab has two items, one in the rail and one in the bar; the bar's carries the tab's key
    // with "-bar" added.
    VlNavItem* item(VlTab::Id id, bool inBar) {
        const QString key = VlTab::of(id).key() + (inBar ? QStringLiteral("-bar") : QString());
        return test::findByKey<VlNavItem>(&shell, key);
    }
    // Collects every selected tab instead of stopping at the first, so two tabs selected together
    // would show up as a mismatch.
    QStringList selected(bool inBar) {
        QStringList labels;
        for (const VlTab& tab : VlTab::all())
            if (item(tab.id, inBar)->isSelected()) labels << tab.label;
        return labels;
    }
};

}  // namespace

class NavShellTest : public QObject {
    Q_OBJECT

private slots:
    // 599 and 600 pin the breakpoint. Below it the bar is for top pages only, so an inner page
    // gets neither bar nor rail; from 600 on both kinds get the rail. The selected tab does not
    // depend on what is visible.
    void placement_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("rail");
        QTest::addColumn<bool>("bar");
        QTest::addColumn<QString>("selected");  // "" for none
        QTest::newRow("599 top page") << 599 << "/history" << false << true << "记录";
        QTest::newRow("599 inner page") << 599 << "/review" << false << false << "记录";
        QTest::newRow("600 top page") << 600 << "/history" << true << false << "记录";
        QTest::newRow("600 inner page") << 600 << "/review" << true << false << "记录";
        QTest::newRow("wallet") << 1200 << "/wallet" << true << false << "";
        QTest::newRow("lesson") << 1200 << "/learn/abc" << true << false << "学习";
        QTest::newRow("narrow home") << 400 << "/" << false << true << "首页";
        // A location outside every route stands under its title alone.
        QTest::newRow("wide, no route") << 1200 << "/nowhere" << false << false << "";
        QTest::newRow("narrow, no route") << 400 << "/nowhere" << false << false << "";
    }
    void placement() {
        QFETCH(int, width);
        QFETCH(QString, path);
        QFETCH(bool, rail);
        QFETCH(bool, bar);
        QFETCH(QString, selected);
        // Taken from the row's name: a row for a location outside every route must have "no route"
        // in its tag, or it is tested as a routed one.
        const bool routed = !QByteArray(QTest::currentDataTag()).contains("no route");
        ShellFixture f(width, path, routed);
        // isVisibleTo asks whether the part is hidden within the shell, whatever the state of the
        // shell's own window.
        QCOMPARE(f.rail()->isVisibleTo(&f.shell), rail);
        QCOMPARE(f.bar()->isVisibleTo(&f.shell), bar);
        const QStringList expected = selected.isEmpty() ? QStringList() : QStringList{selected};
        QCOMPARE(f.selected(false), expected);
        // Rail and bar are both checked in every row, also while hidden, so that neither shows an
        // old selection when a resize brings it back.
        QCOMPARE(f.selected(true), expected);
    }

    void resizingSwitchesPlacement() {
        ShellFixture f(1000, "/practice");
        QVERIFY(f.rail()->isVisibleTo(&f.shell));
        // 599 is the widest shell that uses the bar, and /practice is a top page, so the bar has
        // to replace the rail.
        f.shell.resize(599, 700);
        QVERIFY(!f.rail()->isVisibleTo(&f.shell));
        QVERIFY(f.bar()->isVisibleTo(&f.shell));
    }

    // A press goes to the tab's own root page, so it does something even when an inner page of
    // that tab is open: /strategy/s1 leads to /strategy. Only on the root itself does nothing
    // happen.
    void tabPress_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("goesTo");  // "" for nothing
        QTest::newRow("practice from training") << "/training" << int(VlTab::practice) << "/practice";
        QTest::newRow("practice on practice") << "/practice" << int(VlTab::practice) << "";
        QTest::newRow("strategy from detail") << "/strategy/s1" << int(VlTab::strategy) << "/strategy";
        QTest::newRow("history from home") << "/" << int(VlTab::history) << "/history";
        QTest::newRow("home from wallet") << "/wallet" << int(VlTab::home) << "/";
    }
    void tabPress() {
        QFETCH(QString, path);
        QFETCH(int, tab);
        QFETCH(QString, goesTo);
        ShellFixture f(1000, path);
        // The shell is 1000 wide, so the rail is the placement on show and its item takes the
        // click.
        QTest::mouseClick(f.item(VlTab::Id(tab), false), Qt::LeftButton);
        QCOMPARE(f.pressedPaths, goesTo.isEmpty() ? QStringList() : QStringList{goesTo});
    }

    // A tab reached by the keyboard shows its focus, the selected one too; focus a page left on a
    // tab shows nothing.
    void focusShowsFromTheKeyboardOnly_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("shows");
        QTest::newRow("selected, by Tab") << int(VlTab::practice) << int(Qt::TabFocusReason) << true;
        QTest::newRow("other, by Tab") << int(VlTab::home) << int(Qt::TabFocusReason) << true;
        QTest::newRow("other, by Shift+Tab") << int(VlTab::home) << int(Qt::BacktabFocusReason) << true;
        QTest::newRow("selected, by the program") << int(VlTab::practice) << int(Qt::OtherFocusReason) << false;
        QTest::newRow("other, by the window") << int(VlTab::home) << int(Qt::ActiveWindowFocusReason) << false;
    }
    void focusShowsFromTheKeyboardOnly() {
        QFETCH(int, tab);
        QFETCH(int, reason);
        QFETCH(bool, shows);
        ShellFixture f(1000, QStringLiteral("/practice"));
        f.shell.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.shell));
        VlNavItem* item = f.item(VlTab::Id(tab), false);
        item->clearFocus();  // the window hands its first tab the focus when it turns active
        // Taken without focus but in the active window, so the reason for the focus is all that
        // differs between the two pictures.
        const QImage plain = item->grab().toImage();
        item->setFocus(Qt::FocusReason(reason));
        QVERIFY(item->hasFocus());
        // Any changed pixel counts as showing focus; what the mark looks like is left open.
        QCOMPARE(item->grab().toImage() != plain, shows);
    }

    // The bottom bar lays the accent over a tab under the pointer and the focus colour over one
    // the keyboard reached.
    void barOverlay_data() {
        QTest::addColumn<bool>("byKeyboard");
        QTest::addColumn<QColor>("layer");
        // Asked for without a widget, since the rows are built before the test has created a
        // shell.
        const VlPalette& p = VlTheme::of(nullptr).palette();
        QTest::newRow("hovered") << false << vlAlpha(p.accent, 0.16);
        QTest::newRow("reached by Tab") << true << vlAlpha(p.focus, 0.22);
    }
    void barOverlay() {
        QFETCH(bool, byKeyboard);
        QFETCH(QColor, layer);
        ShellFixture f(400, QStringLiteral("/history"));
        f.shell.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.shell));
        VlNavItem* home = f.item(VlTab::home, true);
        QVERIFY(!home->isSelected());
        // A point of the indicator's box clear of the icon and of the focus ring, and the same
        // point of a tab left alone.
        const QPoint inBox(home->width() / 2 - 22, 24);
        const QPoint spot = home->mapTo(&f.shell, inBox);
        // Neither selected, hovered nor focused, so it gives the colour that lies under the
        // overlay.
        VlNavItem* alone = f.item(VlTab::strategy, true);
        // Focus starts on the neighbour, and a real Shift+Tab moves it to home, so home receives
        // it with a keyboard reason. This relies on learn coming right after home in the tab
        // order.
        if (byKeyboard) {
            VlNavItem* next = f.item(VlTab::learn, true);
            next->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(next, Qt::Key_Backtab);
            QCOMPARE(QApplication::focusWidget(), home);
        } else {
            QTest::mouseMove(home, home->rect().center());
            QVERIFY(home->underMouse());
        }
        const QImage shot = f.shell.grab().toImage();
        const QColor shown = shot.pixelColor(spot);
        const QColor under = shot.pixelColor(alone->mapTo(&f.shell, inBox));
        const qreal a = layer.alphaF();
        // Ordinary alpha blending for each channel: a channel of 255 under a layer of 0 at 0.16
        // becomes 255 × 0.84, about 214.
        const QColor expected = QColor::fromRgbF(under.redF() * (1 - a) + layer.redF() * a, under.greenF() * (1 - a) + layer.greenF() * a,
                                                 under.blueF() * (1 - a) + layer.blueF() * a);
        // Two steps out of 255 per channel allow for rounding in the painting and in this
        // calculation.
        QVERIFY2(std::abs(shown.red() - expected.red()) <= 2 && std::abs(shown.green() - expected.green()) <= 2 &&
                     std::abs(shown.blue() - expected.blue()) <= 2,
                 qPrintable(QStringLiteral("%1 where %2 was expected").arg(shown.name(), expected.name())));
    }
};

QTEST_MAIN(NavShellTest)
#include "test_nav_shell.moc"
