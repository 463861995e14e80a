// The profile page in the whole program, offscreen, signed in, against the stub server's profile
// that reaches every section: the table of contents, the narrow and wide layouts, the family chips
// and the links to training, review and the statistics report. With VL_SCREENSHOT_DIR set it also
// saves the whole page in both themes, wide and narrow.

#include <QtTest>

#include "e2e/app_driver.h"
#include "core/auth/auth_controller.h"
#include "core/network/api_providers.h"
#include "design/theme/theme_mode.h"
#include "features/profile/ui/profile_page.h"
#include "support/stub_server.h"

#include <QScrollArea>
#include <QScrollBar>

using namespace vl;

// Drives the profile page through a running app that is started and signed in once, with the stub
// server switched to its full profile. Each test reopens the page at its own window size through
// openAt, acts on widgets found by key, then checks the layout or waits with settle until the
// scroll bar, the stub's request log or the router shows the effect. The app, its window and the
// request log are shared by the tests, so size, theme and logged requests carry over from one to
// the next.
class ProfileEndToEnd : public test::AppDriver {
    Q_OBJECT

public:
    ProfileEndToEnd() : AppDriver(test::Lookup::first) {}

private:
    // Adds up the comparisons as 0 or 1 over the whole request log. The query must match exactly,
    // and the log spans earlier tests, so callers compare with a count taken beforehand.
    int profileRequests(const QString& query) {
        int n = 0;
        for (const test::StubRequest& r : _stub.requests()) n += r.path == u"/api/train/profile" && r.query == query;
        return n;
    }
    // Opens the profile afresh at a window size.
    void openAt(const QSize& size) {
        // A window cannot be resized below its minimum size, so the minimum is dropped first;
        // otherwise the narrow rows could open wider than asked.
        window()->setMinimumSize(0, 0);
        window()->resize(size);
        // Going elsewhere first makes the second go a real change of location, even when the last
        // test ended on the profile.
        router().go(QStringLiteral("/"));
        router().go(QStringLiteral("/profile"));
        QVERIFY(shown(QStringLiteral("sec-net")));
        turn();
    }
    QScrollArea* scroll() const { return window()->findChild<QScrollArea*>(QStringLiteral("profile-scroll")); }

private slots:
    void initTestCase() {
        startApp();
        if (QTest::currentTestFailed()) return;
        signIn();
        QVERIFY(_stub.useHomeVariant(QStringLiteral("profile"), QStringLiteral("full")));
    }

    void cleanupTestCase() { stopApp(); }

    void tocJumps() {
        openAt(QSize(1360, 860));
        click(QStringLiteral("toc-good"));
        QScrollBar* bar = scroll()->verticalScrollBar();
        QWidget* good = find(QStringLiteral("sec-good-card"));
        // The bar stops at its maximum, so a card near the end cannot reach the top: with a card
        // at 3000 and a maximum of 2600, the bar is expected at 2600.
        const int top = std::min(good->mapTo(scroll()->widget(), QPoint()).y(), bar->maximum());
        // A target of 0 would match a bar that never moved, and the wait below would prove
        // nothing.
        QVERIFY(top > 0);
        QVERIFY(settle([&] { return bar->value() == top; }));
    }

    void layoutByWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("folded");
        QTest::addColumn<bool>("side");
        // The rows sit on both sides of each switch: 760 is the last folded width, and 1101 the
        // first with the side column.
        QTest::newRow("760") << 760 << true << false;
        QTest::newRow("761") << 761 << false << false;
        QTest::newRow("1100") << 1100 << false << false;
        QTest::newRow("1101") << 1101 << false << true;
    }
    void layoutByWidth() {
        QFETCH(int, width);
        QFETCH(bool, folded);
        QFETCH(bool, side);
        openAt(QSize(width, 860));
        QWidget* fold = find(QStringLiteral("fold-reasons"));
        // A fold header that does not exist counts as not folded, the same as a hidden one.
        QCOMPARE(fold && fold->isVisible(), folded);
        // In the folded layout the table of contents lies outside the scroll area, so it does not
        // scroll away with the page.
        QCOMPARE(scroll()->isAncestorOf(find(QStringLiteral("profile-tocwrap"))), !folded);
        QWidget* ability = find(QStringLiteral("profile-ability"));
        QCOMPARE(ability->parentWidget()->objectName() == u"profile-side", side);
    }

    void familyChipsFetchTheirProfile() {
        openAt(QSize(1360, 860));
        // Taken before the click, so that only a fetch caused by the chip can bring the count to
        // one more.
        const int before = profileRequests(QStringLiteral("family=a_share"));
        click(QStringLiteral("profile-family-a_share"));
        QVERIFY(settle([&] { return profileRequests(QStringLiteral("family=a_share")) == before + 1; }));
        QVERIFY(shown(QStringLiteral("sec-net")));
        click(QStringLiteral("profile-family-futures"));
        QVERIFY(shown(QStringLiteral("profile-family-closed")));
        click(QStringLiteral("profile-family-fund"));
        QVERIFY(shown(QStringLiteral("profile-family-empty")));
        click(QStringLiteral("profile-family-all"));
        QVERIFY(shown(QStringLiteral("sec-next")));
    }

    void links_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("location");
        QTest::newRow("drill") << "drill-habit-chase_high" << "/training?mode=blind_a&pat=long_upper_shadow";
        QTest::newRow("next step") << "next-cta" << "/training?pat=long_upper_shadow";
        QTest::newRow("note") << "note-s-demo-1" << "/review?session=s-demo-1";
        QTest::newRow("statistics") << "profile-to-stats" << "/stats";
    }
    void links() {
        QFETCH(QString, key);
        QFETCH(QString, location);
        openAt(QSize(1360, 860));
        QVERIFY(shown(key));
        scroll()->ensureWidgetVisible(find(key));
        turn();
        click(key);
        QVERIFY(settle([&] { return router().currentLocation() == location; }));
        // Pushed on top: going back returns to the profile.
        QVERIFY(router().pop());
        QVERIFY(settle([&] { return router().currentLocation() == u"/profile"; }));
    }

    void screenshots() {
        const QByteArray dir = qgetenv("VL_SCREENSHOT_DIR");
        if (dir.isEmpty()) QSKIP("VL_SCREENSHOT_DIR not set");
        ThemeModeController& mode = appContainer().notifier(themeModeProvider);
        const QList<QPair<QString, QSize>> sizes = {{QStringLiteral("wide"), QSize(1360, 860)}, {QStringLiteral("narrow"), QSize(720, 860)}};
        for (const ThemeMode theme : {ThemeMode::light, ThemeMode::dark}) {
            // Waits for the theme change to finish, so the pages opened next are drawn in it.
            QCoro::waitFor(mode.set(theme));
            for (const auto& [sizeName, size] : sizes) {
                openAt(size);
                // At 720 the page is under the 760 limit and its sections are folded; they are
                // opened so that their content is in the picture.
                if (sizeName == u"narrow")
                    for (const char* fold : {"fold-reasons", "fold-goals", "fold-patterns"}) click(QString::fromLatin1(fold));
                turn();
                // The whole page: the scroll area's content, as tall as it is.
                QWidget* content = scroll()->widget();
                const QString name = QStringLiteral("%1/profile-%2-%3").arg(QString::fromLocal8Bit(dir), theme == ThemeMode::light ? QStringLiteral("light") : QStringLiteral("dark"), sizeName);
                QVERIFY(window()->grab().save(name + QStringLiteral(".png")));
                // The whole page, in slices a viewer can read.
                const QImage whole = content->grab().toImage();
                // A page 3000 high gives slices starting at 0, 1200 and 2400, the last one 600
                // high.
                for (int top = 0, i = 0; top < whole.height(); top += 1200, ++i)
                    QVERIFY(whole.copy(0, top, whole.width(), std::min(1200, whole.height() - top)).save(name + QStringLiteral("-full-%1.png").arg(i)));
            }
        }
    }
};

QTEST_MAIN(ProfileEndToEnd)
#include "test_profile.moc"
