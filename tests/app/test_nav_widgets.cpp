// The back button and the not-found page.

#include "design/theme/vl_page_styles.h"
#include "app/shell/vl_nav_item.h"
#include "app/shell/vl_not_found_page.h"
#include "core/router/router_provider.h"
#include "design/controls/vl_text_label.h"
#include "design/nav/vl_back_button.h"
#include "support/find_by_key.h"

#include <QtTest>

using namespace vl;

// Presses real widgets with simulated mouse and key events, then checks where the shared router
// ends up or, for the rail, how often the press was reported. A test that navigates builds its own
// container and enters an AppContainerScope before its first call to vlRouter(); both are declared
// ahead of the widget, so they outlive it.
class NavWidgetsTest : public QObject {
    Q_OBJECT

private slots:
    void backButton_data() {
        QTest::addColumn<QStringList>("pushed");  // locations pushed over "/practice"
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("after");
        // Nothing is pushed, so /practice is the only page on the stack and the click has to take
        // the fallback.
        QTest::newRow("opened directly") << QStringList() << "/learn" << "/learn";
        QTest::newRow("returns") << QStringList{"/training?mode=x"} << "/" << "/practice";
        // Two pages lie over /practice and one click lands on /learn/a, so the button goes back a
        // single step and does not unwind the whole stack.
        QTest::newRow("one level") << QStringList{"/learn/a", "/learn/b"} << "/" << "/learn/a";
    }
    void backButton() {
        QFETCH(QStringList, pushed);
        QFETCH(QString, fallback);
        QFETCH(QString, after);
        ProviderContainer container;
        AppContainerScope scope(container);
        vlRouter().go(QStringLiteral("/practice"));
        for (const QString& location : pushed) vlRouter().push(location);
        VlBackButton back(fallback);
        QCOMPARE(back.toolTip(), QStringLiteral("返回"));
        QTest::mouseClick(&back, Qt::LeftButton);
        QCOMPARE(vlRouter().currentLocation(), after);
    }

    void notFoundGoesHome() {
        ProviderContainer container;
        AppContainerScope scope(container);
        vlRouter().go(QStringLiteral("/nowhere"));
        VlNotFoundPage page;
        QCOMPARE(test::findByKey<VlTextLabel>(&page, "not-found-title")->text(), QStringLiteral("页面不存在"));
        QCOMPARE(test::findByKey<VlTextLabel>(&page, "not-found-body")->text(),
                 QStringLiteral("这个地址不对，或者这一页已经不在了。"));
        QTest::mouseClick(test::findByKey(&page, "not-found-home"), Qt::LeftButton);
        QCOMPARE(vlRouter().currentLocation(), QStringLiteral("/"));
    }

    // A destination of the rail that Tab reached is pressed by Enter, by Return and by Space.
    void aRailDestinationTakesTheKeysThatPress_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void aRailDestinationTakesTheKeysThatPress() {
        QFETCH(int, key);
        QWidget window;
        // The window owns the item as its parent, so the item is destroyed with it at the end of
        // the test.
        auto* item = new VlNavItem(VlTab::of(VlTab::practice), VlNavItem::Placement::rail, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        item->setFocus(Qt::TabFocusReason);
        QSignalSpy pressed(item, &QAbstractButton::clicked);
        // keyClick sends both the press and the release, so a count of 1 also rules out a button
        // that answers to each of them.
        QTest::keyClick(item, Qt::Key(key));
        QCOMPARE(pressed.size(), 1);
    }

    // The shell's rail, the only rail in the program, draws its icons at 20 px; the bottom bar at 24.
    void navIconSizes() {
        const VlNavStyle& nav = vlStyle<VlNavStyle>();
        QCOMPARE(nav.rail.iconSize, 20.0);
        QCOMPARE(nav.bar.iconSize, 24.0);
    }
};

QTEST_MAIN(NavWidgetsTest)
#include "test_nav_widgets.moc"
