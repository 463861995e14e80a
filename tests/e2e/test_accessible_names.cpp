// Every control on every page, and every card a keyboard or a pointer can reach, has a name for
// assistive technology: its visible words, or for an icon its tooltip. The whole program against
// the stub server, signed in (and signed out for the sign-in page), wide and at 700.

#include <QtTest>

#include "e2e/app_driver.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QScrollBar>

using namespace vl;

namespace {

// What a person can press or reach with Tab.
bool isControl(const QWidget* w) {
    if (qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QScrollBar*>(w)) return false;
    if (qobject_cast<const QAbstractButton*>(w)) return true;
    if (w->focusPolicy() & Qt::TabFocus) return true;
    return w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor;
}

// "class key" of every control on screen inside `root` that assistive technology reads without a name.
QStringList namelessControls(QWidget* root) {
    QStringList nameless;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisible() || !isControl(w)) continue;
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(w);
        if (node && !node->text(QAccessible::Name).trimmed().isEmpty()) continue;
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
