// The theme in the whole program, offscreen, against the stub server: the top bar's switch follows
// every press, every page switched live draws as the same page built fresh in that theme, and every
// page has the same header. With
// VL_SCREENSHOT_DIR set it also saves every page after a live switch, in both themes, wide and
// narrow.

#include <QApplication>
#include <QCheckBox>
#include <QPalette>
#include <QScopeGuard>
#include <QStyleOptionButton>
#include <QtTest>

#include "design/theme/theme_mode.h"
#include "design/theme/vl_styles.h"
#include "design/theme/vl_theme.h"
#include "design/controls/vl_text_label.h"
#include "design/nav/vl_icon_button.h"
#include "e2e/app_driver.h"

using namespace vl;

namespace {

// How far two grabs of one page are apart: the pixels whose channels differ by more than the
// anti-aliasing of a glyph's edge does, and where they lie.
struct Difference {
    int pixels = 0;
    QRect bounds;
};

Difference compare(const QImage& a, const QImage& b) {
    constexpr int tolerance = 40;
    Difference d;
    if (a.size() != b.size()) return {a.width() * a.height(), a.rect()};
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int delta = std::max({std::abs(qRed(p[col]) - qRed(q[col])), std::abs(qGreen(p[col]) - qGreen(q[col])),
                                        std::abs(qBlue(p[col]) - qBlue(q[col]))});
            if (delta <= tolerance) continue;
            ++d.pixels;
            d.bounds |= QRect(col, row, 1, 1);
        }
    }
    return d;
}

}  // namespace

class ThemeEndToEnd : public test::AppDriver {
    Q_OBJECT

public:
    ThemeEndToEnd() : AppDriver(test::Lookup::visible, test::WaitScope::currentPage) {}

private:
    QString _played;

    // The page at `location` once its data has arrived and it has stopped changing.
    QImage settledGrab() {
        QImage last;
        for (int attempt = 0; attempt < 30; ++attempt) {
            turn();
            const QImage now = window()->grab().toImage();
            if (!last.isNull() && compare(last, now).pixels == 0) return now;
            last = now;
        }
        return last;
    }
    void open(const QString& location) {
        router().go(QStringLiteral("/theme-blank"));
        turn();
        router().go(location);
    }
    // The pages the theme is checked on: the key that shows once each is built, and whether it
    // carries the page header every page shares (its title is then that key).
    struct Page {
        QString name, location, ready;
        bool header;
    };
    QList<Page> pages() const {
        return {
            {"home", "/", "home-title", true},
            {"lobby", "/practice", "lobby-title", true},
            {"history", "/history", "history-title", true},
            {"strategies", "/strategy", "strategy-title", true},
            {"strategy detail", "/strategy/builtin-turtle", "strategy-detail-title", true},
            {"backtest form", "/backtest", "bt-title", true},
            {"saved reports", "/backtest/runs", "saved-runs-title", true},
            {"learning", "/learn", "learn-app-bar-title", true},
            {"profile", "/profile", "profile-title", true},
            {"statistics", "/stats", "stats-title", true},
            {"wallet", "/wallet", "wallet-title", true},
            {"download", "/download", "download-title", true},
            {"training prep", "/training", "prep-start", false},
            {"review", "/review?session=" + _played, "review-chart", false},
        };
    }
    // The table of pages; with `headed`, only those with the shared header.
    void pageTable(bool headed) {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("ready");
        for (const Page& page : pages())
            if (page.header || !headed) QTest::newRow(qPrintable(page.name)) << page.location << page.ready;
    }
    void signOut() {
        auto signedOut = test::probe(appContainer().notifier(authControllerProvider).signOut());
        QVERIFY(settle([&] { return signedOut->done; }));
    }
    void openCustomSheet() {
        open(QStringLiteral("/practice"));
        QVERIFY(waitFor(QStringLiteral("lobby-title")));
        QWidget* custom = waitFor(QStringLiteral("lobby-custom"));
        QVERIFY(custom);
        press(custom);
        QVERIFY(shown(QStringLiteral("custom-train-sheet")));
        settledGrab();
    }
    void closeSheets() {
        for (VlSheetRoute* route : window()->findChildren<VlSheetRoute*>()) route->dismiss();
        QVERIFY(settle([&] { return openSheets() == 0; }));
    }
    VlIconButton* themeSwitch() { return waitFor<VlIconButton>(QStringLiteral("lobby-theme")); }

private slots:
    void initTestCase() {
        startApp();
        if (QTest::currentTestFailed()) return;
        signIn();
        closeStartupSheets();
        _played = playGame();
    }

    void cleanupTestCase() { stopApp(); }

    // Each press shows what the next one does and does it, in both directions.
    void themeSwitchFollowsEveryPress() {
        setTheme(ThemeMode::light);
        router().go(QStringLiteral("/"));
        VlIconButton* button = themeSwitch();
        QVERIFY(button);
        for (const VlBrightness expected : {VlBrightness::dark, VlBrightness::light, VlBrightness::dark}) {
            press(button);
            turn();
            QCOMPARE(VlThemeController::instance().brightness(), expected);
            const bool dark = expected == VlBrightness::dark;
            QCOMPARE(button->iconName(), dark ? QStringLiteral("light_mode") : QStringLiteral("dark_mode"));
            QCOMPARE(button->toolTip(), dark ? QStringLiteral("切到复盘（亮）") : QStringLiteral("切到终端（暗）"));
        }
        setTheme(ThemeMode::light);
    }

    void liveSwitchDrawsAsAFreshPage_data() { pageTable(false); }
    void liveSwitchDrawsAsAFreshPage() {
        QFETCH(QString, location);
        QFETCH(QString, ready);
        window()->resize(1360, 860);
        for (const ThemeMode from : {ThemeMode::dark, ThemeMode::light}) {
            const ThemeMode to = from == ThemeMode::dark ? ThemeMode::light : ThemeMode::dark;
            setTheme(from);
            open(location);
            QVERIFY2(waitFor(ready), qPrintable(ready));
            settledGrab();
            setTheme(to);
            const QImage live = settledGrab();
            open(location);
            QVERIFY2(waitFor(ready), qPrintable(ready));
            const QImage fresh = settledGrab();
            const Difference d = compare(live, fresh);
            // Glyph edges may land a shade apart; a widget in the old theme differs over its area.
            if (d.pixels > 200) {
                const QString stem = QDir::temp().filePath(QStringLiteral("theme-%1-%2").arg(QString::fromLatin1(QTest::currentDataTag()), themeName(to)));
                live.save(stem + QStringLiteral("-live.png"));
                fresh.save(stem + QStringLiteral("-fresh.png"));
                QVERIFY2(false, qPrintable(QStringLiteral("%1 after a live switch to %2: %3 pixels differ within (%4,%5 %6×%7); grabs at %8-*.png")
                                     .arg(location, themeName(to))
                                     .arg(d.pixels)
                                     .arg(d.bounds.x())
                                     .arg(d.bounds.y())
                                     .arg(d.bounds.width())
                                     .arg(d.bounds.height())
                                     .arg(stem)));
            }
        }
    }

    // The "指定训练" sheet, with its check boxes: switched live it draws as the sheet opened fresh in
    // that theme, and in each theme every check box shows its box (and tick) on the sheet.
    void customSheetWithCheckBoxes() {
        window()->resize(1360, 860);
        for (const ThemeMode from : {ThemeMode::dark, ThemeMode::light}) {
            const ThemeMode to = from == ThemeMode::dark ? ThemeMode::light : ThemeMode::dark;
            setTheme(from);
            openCustomSheet();
            setTheme(to);
            const QImage live = settledGrab();
            closeSheets();
            openCustomSheet();
            const QImage fresh = settledGrab();
            const Difference d = compare(live, fresh);
            QVERIFY2(d.pixels <= 200, qPrintable(QStringLiteral("the sheet after a live switch to %1: %2 pixels differ").arg(themeName(to)).arg(d.pixels)));

            const QList<QCheckBox*> boxes = window()->findChild<QWidget*>(QStringLiteral("custom-train-sheet"))->findChildren<QCheckBox*>();
            QVERIFY(boxes.size() >= 2);
            const QColor sheet = VlThemeController::instance().theme().palette().bg;
            for (QCheckBox* box : boxes) {
                QStyleOptionButton option;
                option.initFrom(box);
                const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box)
                                            .translated(box->mapTo(window(), QPoint(0, 0)));
                const QImage shot = fresh.convertToFormat(QImage::Format_ARGB32);
                double edge = 1;
                for (int x = indicator.left(); x < indicator.left() + 3; ++x)
                    edge = std::max(edge, vlContrast(shot.pixelColor(x, indicator.center().y()), sheet));
                QVERIFY2(edge >= 3, qPrintable(QStringLiteral("%1 in %2: the box does not show").arg(box->objectName(), themeName(to))));
            }
            closeSheets();
        }
    }

    // Every page's header: one title size and weight, the title at the gutter (or after the back
    // arrow, clear of it) and centred on the arrow's line.
    void pagesShareOneHeader_data() {
        pageTable(true);
        QTest::newRow("login") << "/login" << "login-title";  // a guest's page
    }
    void pagesShareOneHeader() {
        QFETCH(QString, location);
        QFETCH(QString, ready);
        const QString title = ready;
        setTheme(ThemeMode::light);
        window()->resize(1360, 860);
        router().go(QStringLiteral("/"));
        turn();
        const bool guest = location == QLatin1String("/login");
        if (guest) signOut();
        const auto signInAgain = qScopeGuard([&] {
            if (guest) signIn();
        });
        if (location != QLatin1String("/")) router().push(location);
        auto* label = waitFor<VlTextLabel>(title);
        QVERIFY2(label, qPrintable(title));
        turn();
        const QFont font = label->textFont();
        QCOMPARE(font.pixelSize(), 20);
        QCOMPARE(font.weight(), QFont::DemiBold);
        const QRect titleBox(label->mapTo(page(), QPoint(0, 0)), label->size());
        QWidget* back = nullptr;
        for (auto* candidate : page()->findChildren<VlIconButton*>())
            if (candidate->isVisible() && candidate->iconName() == QLatin1String("arrow_back")) back = candidate;
        if (!back) {
            QCOMPARE(titleBox.left(), 16);  // the page's gutter
            return;
        }
        const QRect backBox(back->mapTo(page(), QPoint(0, 0)), back->size());
        QVERIFY2(titleBox.left() - backBox.right() > 8, "the title keeps clear of the back arrow");
        QVERIFY2(std::abs(titleBox.center().y() - backBox.center().y()) <= 1, "the title is centred on the arrow's line");
    }

    // "跟随系统" follows the system while the program runs: a desktop that puts a palette of its own
    // in place of the program's, and a new theme the platform announces (the offscreen platform's
    // own palette is a light one). A chosen brightness stays, and the program's palette comes back.
    void systemModeFollowsTheSystemWhileRunning() {
        const auto restore = qScopeGuard([this] { setTheme(ThemeMode::light); });
        const auto drawn = [] { return VlThemeController::instance().brightness(); };
        const auto windowColour = [] { return QGuiApplication::palette().color(QPalette::Window); };
        setTheme(ThemeMode::system);

        QApplication::setPalette(QPalette(QColor(0x30, 0x30, 0x30)));  // a desktop turning dark
        turn();
        QCOMPARE(drawn(), VlBrightness::dark);
        QCOMPARE(windowColour(), VlTheme::dark().palette().bg);

        QEvent themeChange(QEvent::ThemeChange);
        QCoreApplication::sendEvent(window()->windowHandle(), &themeChange);
        turn();
        QCOMPARE(drawn(), VlBrightness::light);
        QCOMPARE(windowColour(), VlTheme::light().palette().bg);

        setTheme(ThemeMode::dark);
        QApplication::setPalette(QPalette(QColor(0xf0, 0xf0, 0xf0)));  // and light again
        turn();
        QCOMPARE(drawn(), VlBrightness::dark);
        QCOMPARE(windowColour(), VlTheme::dark().palette().bg);
    }

    void screenshots() {
        const QString dir = qEnvironmentVariable("VL_SCREENSHOT_DIR");
        if (dir.isEmpty()) QSKIP("VL_SCREENSHOT_DIR not set");
        for (const QSize size : {QSize(1360, 860), QSize(700, 860)}) {
            window()->setMinimumSize(QSize(0, 0));
            window()->resize(size);
            for (const Page& page : pages()) {
                for (const ThemeMode from : {ThemeMode::dark, ThemeMode::light}) {
                    const ThemeMode to = from == ThemeMode::dark ? ThemeMode::light : ThemeMode::dark;
                    setTheme(from);
                    open(page.location);
                    settledGrab();
                    setTheme(to);
                    QCOMPARE(window()->width(), size.width());  // no page may widen the window it is shown in
                    QVERIFY(settledGrab().save(QStringLiteral("%1/live-%2-%3-%4.png").arg(dir, QString(page.name).replace(u' ', u'-'), themeName(to)).arg(size.width())));
                }
            }
        }
        window()->resize(1360, 860);
    }
};

QTEST_MAIN(ThemeEndToEnd)
#include "test_theme.moc"
