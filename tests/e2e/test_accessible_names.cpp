// Every control on every page, and every card a keyboard or a pointer can reach, has a name for
// assistive technology: its visible words, or for an icon its tooltip. The whole program against
// the stub server, signed in (and signed out for the sign-in page), wide and at 700.

#include <QtTest>

#include "e2e/app_driver.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QRegularExpression>
#include <QScrollBar>

#include "design/controls/vl_tap_box.h"
#include "design/sheets/vl_sheet.h"

using namespace vl;

namespace {

// What a person can press or reach with Tab: a scrolling area that Tab stops at too.
bool isControl(const QWidget* w) {
    if (qobject_cast<const QScrollBar*>(w)) return false;
    // A tap box without an action is a plain card: no control, so no name of its own.
    if (const auto* box = qobject_cast<const VlTapBox*>(w)) return box->tappable();
    if (qobject_cast<const QAbstractButton*>(w)) return true;
    if (w->focusPolicy() & Qt::TabFocus) return true;
    if (qobject_cast<const QAbstractScrollArea*>(w)) return false;
    return w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor;
}

QString nameOf(QWidget* w) {
    QAccessibleInterface* node = w ? QAccessible::queryAccessibleInterface(w) : nullptr;
    return node ? node->text(QAccessible::Name) : QString();
}

// "class key" of every control on screen inside `root` that assistive technology reads without a name.
QStringList namelessControls(QWidget* root) {
    QStringList nameless;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisible() || !isControl(w)) continue;
        if (!nameOf(w).trimmed().isEmpty()) continue;
        nameless << QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
    }
    return nameless;
}

}  // namespace

class AccessibleNamesEndToEnd : public test::AppDriver {
    Q_OBJECT

public:
    AccessibleNamesEndToEnd() : AppDriver(test::Lookup::visible, test::WaitScope::window) {}

private:
    QString _played;

    void signOut() {
        auto signedOut = test::probe(appContainer().notifier(authControllerProvider).signOut());
        QVERIFY(settle([&] { return signedOut->done; }));
    }

private slots:
    void initTestCase() {
        startApp();
        if (QTest::currentTestFailed()) return;
        signIn();
        closeStartupSheets();
        _played = playGame();
    }

    void cleanupTestCase() {
        if (_app) stopApp();
    }

    void everyControlIsNamed_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("ready");
        QTest::addColumn<int>("width");
        const QList<std::pair<QString, QString>> pages{
            {QStringLiteral("/"), QStringLiteral("home-title")},
            {QStringLiteral("/practice"), QStringLiteral("lobby-title")},
            {QStringLiteral("/training"), QStringLiteral("prep-start")},
            {QStringLiteral("/training?mode=blind_a&new=1"), QStringLiteral("training-chart")},
            {QStringLiteral("/strategy"), QStringLiteral("strategy-builtin-turtle")},
            {QStringLiteral("/strategy/builtin-turtle"), QStringLiteral("strategy-ruler-card")},
            {QStringLiteral("/backtest"), QStringLiteral("bt-run")},
            {QStringLiteral("/backtest/runs"), QStringLiteral("saved-runs-title")},
            {QStringLiteral("/learn"), QStringLiteral("learn-review-card")},
            {QStringLiteral("/learn/shadows"), QStringLiteral("learn-quiz")},
            {QStringLiteral("/learn/review"), QStringLiteral("learn-review-page")},
            {QStringLiteral("/profile"), QStringLiteral("sec-net")},
            {QStringLiteral("/stats"), QStringLiteral("stats-title")},
            {QStringLiteral("/history"), QStringLiteral("history-title")},
            {QStringLiteral("/wallet"), QStringLiteral("wallet-title")},
            {QStringLiteral("/download"), QStringLiteral("download-manifest")},
            {QStringLiteral("/review?session=played"), QStringLiteral("review-chart")},
        };
        for (const int width : {1360, 700})
            for (const auto& [location, ready] : pages)
                QTest::addRow("%s at %d", qPrintable(location), width) << location << ready << width;
    }

    void everyControlIsNamed() {
        QFETCH(QString, location);
        QFETCH(QString, ready);
        QFETCH(int, width);
        window()->setMinimumSize(QSize(0, 0));
        window()->resize(width, 860);
        router().go(QStringLiteral("/history"));
        router().go(QString(location).replace(QStringLiteral("=played"), QLatin1Char('=') + _played));
        QVERIFY2(shown(ready), qPrintable(ready));
        turn();
        const QStringList nameless = namelessControls(window());
        QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QStringLiteral("; "))));
    }

    // The sheets over a game, each walked as the page is: the settle confirmation, the reveal
    // after it, the bracket of a position, the chart settings and the glossary.
    void everySheetOverAGameIsNamed_data() {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<int>("width");
        for (const int width : {1360, 700})
            for (const char* sheet : {"confirm", "reveal", "bracket", "chart settings", "glossary"})
                QTest::addRow("%s at %d", sheet, width) << QString::fromLatin1(sheet) << width;
    }
    void everySheetOverAGameIsNamed() {
        QFETCH(QString, sheet);
        QFETCH(int, width);
        window()->setMinimumSize(QSize(0, 0));
        window()->resize(width, 860);
        router().go(QStringLiteral("/history"));
        router().go(QStringLiteral("/training?mode=blind_a&new=1"));
        QVERIFY(shown(QStringLiteral("training-chart")));
        QString ready;
        if (sheet == u"confirm" || sheet == u"reveal") {
            click(QStringLiteral("btn-next-bar"));  // settling early asks once a bar is played
            click(QStringLiteral("btn-settle-early"));
            ready = QStringLiteral("settle-early-confirm");
            if (sheet == u"reveal") {
                click(ready);
                ready = QStringLiteral("reveal-new-game");
            }
        } else if (sheet == u"bracket") {
            click(QStringLiteral("order-buy"));
            click(QStringLiteral("bracket-row"));
            ready = QStringLiteral("bracket-ok");
        } else if (sheet == u"chart settings") {
            click(QStringLiteral("bar-settings"));
            ready = QStringLiteral("chart-settings-ok");
        } else {
            click(width > 1100 ? QStringLiteral("training-help") : QStringLiteral("training-title-area"));
            ready = QStringLiteral("glossary-sheet");
        }
        QVERIFY2(shown(ready), qPrintable(ready));
        turn();
        const QStringList nameless = namelessControls(window());
        for (VlSheetRoute* route : window()->findChildren<VlSheetRoute*>()) route->dismiss();
        settle([&] { return openSheets() == 0; });
        QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QStringLiteral("; "))));
    }

    // What the game shows in figures reads as it is shown: the progress "N / 60" in the header and
    // each count of the ledger's day strip, its label with its figure.
    void theGamesFiguresAreRead() {
        window()->resize(1360, 860);
        router().go(QStringLiteral("/training?mode=blind_a&new=1"));
        QVERIFY(shown(QStringLiteral("training-chart")));
        click(QStringLiteral("btn-next-bar"));
        QVERIFY(settle([&] { return nameOf(find(QStringLiteral("progress-chip"))) == QStringLiteral("1 / 60"); }));
        QWidget* strip = find(QStringLiteral("day-strip"));
        QVERIFY(strip);
        QStringList read;
        for (QWidget* item : strip->findChildren<QWidget*>())
            if (item->isVisible() && !nameOf(item).isEmpty()) read << nameOf(item);
        for (const char* label : {"观望", "持仓", "重仓", "开仓"}) {
            const QRegularExpression count(QStringLiteral("^%1 \\d+ \\S+$").arg(QString::fromUtf8(label)));
            QVERIFY2(read.indexOf(count) >= 0, qPrintable(read.join(QStringLiteral(" | "))));
        }
    }

    void theSignInPageIsNamed_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("1360") << 1360;
        QTest::newRow("700") << 700;
    }

    void theSignInPageIsNamed() {
        QFETCH(int, width);
        window()->resize(width, 860);
        signOut();
        router().go(QStringLiteral("/login"));
        QVERIFY(shown(QStringLiteral("login-wechat")));
        turn();
        const QStringList nameless = namelessControls(window());
        signIn();
        QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(AccessibleNamesEndToEnd)
#include "test_accessible_names.moc"
