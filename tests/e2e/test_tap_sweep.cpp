// Everything that takes a click is one tap control, on every page the router knows and in every
// sheet, at a wide and a narrower window: Tab reaches it inside its page or sheet and reaches nothing
// behind a sheet or dialog, Enter presses it, and so does Space where Tab brought the focus; once
// focused it lies in the visible part of its page or sheet, it is named by the words it shows, one
// that cannot act is disabled, and a lasting notice lies over no control and no line of text. The
// whole program against the stub server.

#include <QtTest>

#include "e2e/app_driver.h"

#include "core/router/route_table.h"
#include "design/controls/vl_runs_paragraph.h"
#include "design/controls/vl_selectable_paragraph.h"
#include "design/controls/vl_tap_box.h"
#include "features/auth/ui/login_dialog.h"
#include "features/strategy/ui/strategy_picker_sheet.h"
#include "features/training/ui/game/help_sheets.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>

using namespace vl;

namespace {

// What takes a click: a button, a tap box with an action, or anything else that shows the pointing
// hand (a hand-made target the sweep must find too).
bool takesClicks(const QWidget* w) {
    if (!w->isVisible() || qobject_cast<const QScrollBar*>(w)) return false;
    if (const auto* box = qobject_cast<const VlTapBox*>(w)) return box->tappable();
    if (qobject_cast<const QAbstractButton*>(w)) return true;
    return w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor;
}

// A line of text as the pages set it.
bool isText(const QWidget* w) {
    return qobject_cast<const VlTextLabel*>(w) || qobject_cast<const QLabel*>(w) || qobject_cast<const VlRunsParagraph*>(w) ||
           qobject_cast<const VlSelectableParagraph*>(w);
}

QString describe(const QWidget* w) {
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(w));
    const QString name = node ? node->text(QAccessible::Name) : QString();
    return QStringLiteral("%1 \"%2\" (%3)").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), name.left(30));
}

// The part of `w` that can be seen, in `window`'s coordinates: cut by every parent.
QRect seenIn(const QWidget* w, const QWidget* window) {
    QRect seen(w->mapTo(window, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        seen &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    return seen & window->rect();
}

// Whether `w` lies in what can be seen: whole, or as much of it as its scrolled page shows.
bool inSight(const QWidget* w, const QWidget* window) {
    const QRect seen = seenIn(w, window);
    if (seen.isEmpty()) return false;
    if (seen.size() == w->size()) return true;
    const QWidget* view = w->parentWidget();
    while (view && view != window && view->height() >= w->height()) view = view->parentWidget();
    const QSize room = view && view != window ? view->size() : window->size();
    return seen.height() >= qMin(w->height(), room.height()) - 1 && seen.width() >= qMin(w->width(), room.width()) - 1;
}

// Whether Enter presses `button`: it takes the key as its press. Its signals are held back and the
// key goes to it alone, so the press acts on nothing while the sweep walks on.
bool pressesOnEnter(QAbstractButton* button) {
    const QSignalBlocker quiet(button);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    static_cast<QObject*>(button)->event(&enter);
    return enter.isAccepted();
}

}  // namespace

class TapSweepEndToEnd : public test::AppDriver {
    Q_OBJECT

public:
    TapSweepEndToEnd() : AppDriver(test::Lookup::visible, test::WaitScope::window) {}

private:
    QString _played;
    QString _savedRun;

    // The page or sheet a person is in: the uppermost sheet or dialog, else the current page.
    QWidget* scope() const {
        QWidget* top = nullptr;
        for (QObject* child : window()->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (w && w->isVisible() && (qobject_cast<VlSheetRoute*>(w) || qobject_cast<LoginDialog*>(w))) top = w;
        }
        return top ? top : page();
    }

    // Walks the focus with Tab round the window once; each stop is checked where Tab brought it.
    // Returns the stops, and what went wrong on the way into `faults`.
    QSet<QWidget*> walkWithTab(QWidget* within, bool modal, QStringList& faults) {
        QSet<QWidget*> stops;
        QWidget* first = nullptr;
        const int most = int(window()->findChildren<QWidget*>().size());
        for (int step = 0; step < most; ++step) {
            QWidget* at = QApplication::focusWidget();
            QTest::keyClick(at ? at : window(), Qt::Key_Tab);
            settle(1);
            QWidget* now = QApplication::focusWidget();
            if (!now || now == first) break;
            if (now == at) {
                faults << QStringLiteral("Tab stays on ") + describe(now);
                break;
            }
            if (!first) first = now;
            if (stops.contains(now)) continue;
            stops.insert(now);
            if (modal && !within->isAncestorOf(now)) faults << QStringLiteral("Tab reaches behind: ") + describe(now);
            if (within->isAncestorOf(now) && takesClicks(now) && !inSight(now, window()))
                faults << QStringLiteral("focused out of sight: ") + describe(now);
        }
        return stops;
    }

    // Every rule of the sweep over what is shown now; the faults found.
    QStringList sweep(bool modal) {
        QStringList faults;
        QWidget* within = scope();
        if (!within) return {QStringLiteral("nothing shown")};
        QList<QPointer<QWidget>> clickables;
        for (QWidget* w : within->findChildren<QWidget*>())
            if (takesClicks(w) && w->isEnabled()) clickables << w;
        const QSet<QWidget*> stops = walkWithTab(within, modal, faults);
        for (const QPointer<QWidget>& w : std::as_const(clickables)) {
            if (!w || !w->isVisible()) continue;  // a press on another made it go
            const bool reached = stops.contains(w) || (w->focusProxy() && stops.contains(w->focusProxy()));
            if (!reached) faults << QStringLiteral("not reached by Tab: ") + describe(w);
            QPointer<QAbstractButton> button = qobject_cast<QAbstractButton*>(w.data());
            if (!button) {
                faults << QStringLiteral("not a tap control: ") + describe(w);
                continue;
            }
            QAccessibleInterface* node = QAccessible::queryAccessibleInterface(w);
            const QString name = node ? node->text(QAccessible::Name) : QString();
            if (name.trimmed().isEmpty() || name.contains(QChar(0x2060)) || name.contains(QChar(0x00A0)))
                faults << QStringLiteral("not named by its words: ") + describe(w);
            if (reached) {
                w->setFocus(Qt::TabFocusReason);
                if (!pressesOnEnter(button)) faults << QStringLiteral("Enter does not press: ") + describe(button);
                QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
                QCoreApplication::sendEvent(w, &space);
                if (!button) continue;
                if (!button->isDown()) faults << QStringLiteral("Space does not press: ") + describe(button);
                button->setDown(false);
            }
        }
        return faults;
    }

    // A lasting notice over what is shown now; every control and line of text it lies over, in the
    // open sheet or dialog, else anywhere in the window.
    QStringList underALastingNotice(bool modal) {
        QWidget* within = modal ? scope() : window();
        snackbars()->show(VlSnackBar{.message = QStringLiteral("网络好像断了，稍后再试"), .durationMs = 0, .actionLabel = {}, .onAction = {},
                                     .key = QStringLiteral("sweep-notice")});
        turn();
        settle(5);
        QStringList covered;
        QWidget* bar = find(QStringLiteral("sweep-notice"));
        if (!bar) return {QStringLiteral("no notice shown; showing: ") + snack()};
        const QRect at(bar->mapTo(window(), QPoint(0, 0)), bar->size());
        for (QWidget* w : within->findChildren<QWidget*>()) {
            if (w == bar || bar->isAncestorOf(w) || !w->isVisible() || !(takesClicks(w) || isText(w))) continue;
            if (seenIn(w, window()).intersects(at)) covered << QStringLiteral("under the notice: ") + describe(w);
        }
        snackbars()->clear();
        return covered;
    }

    void showPage(const QString& location, const QString& ready) {
        router().go(QStringLiteral("/history"));  // a page of its own, built anew
        turn();
        router().go(location);
        QVERIFY2(shown(ready), qPrintable(location + QStringLiteral(" → ") + ready));
        turn();
    }

    void closeSheets() {
        for (VlSheetRoute* route : window()->findChildren<VlSheetRoute*>()) route->dismiss();
        settle([&] { return openSheets() == 0; });
    }

    // The location and the key that says it has loaded, per route pattern; a new route without a
    // row here fails the sweep.
    QHash<QString, std::pair<QString, QString>> locations() const {
        return {
            {QStringLiteral("/"), {QStringLiteral("/"), QStringLiteral("home-title")}},
            {QStringLiteral("/learn"), {QStringLiteral("/learn"), QStringLiteral("learn-review-card")}},
            {QStringLiteral("/learn/review"), {QStringLiteral("/learn/review"), QStringLiteral("learn-review-page")}},
            {QStringLiteral("/learn/:key"), {QStringLiteral("/learn/shadows"), QStringLiteral("learn-quiz")}},
            {QStringLiteral("/practice"), {QStringLiteral("/practice"), QStringLiteral("lobby-title")}},
            {QStringLiteral("/history"), {QStringLiteral("/history"), QStringLiteral("history-title")}},
            {QStringLiteral("/profile"), {QStringLiteral("/profile"), QStringLiteral("sec-net")}},
            {QStringLiteral("/wallet"), {QStringLiteral("/wallet"), QStringLiteral("wallet-title")}},
            {QStringLiteral("/download"), {QStringLiteral("/download"), QStringLiteral("download-manifest")}},
            {QStringLiteral("/backtest"), {QStringLiteral("/backtest"), QStringLiteral("bt-run")}},
            {QStringLiteral("/backtest/runs"), {QStringLiteral("/backtest/runs"), QStringLiteral("saved-run-") + _savedRun}},
            {QStringLiteral("/backtest/runs/:id"), {QStringLiteral("/backtest/runs/") + _savedRun, QStringLiteral("saved-run-title")}},
            {QStringLiteral("/strategy"), {QStringLiteral("/strategy"), QStringLiteral("strategy-builtin-turtle")}},
            {QStringLiteral("/strategy/:id"), {QStringLiteral("/strategy/builtin-turtle"), QStringLiteral("strategy-ruler-card")}},
            {QStringLiteral("/stats"), {QStringLiteral("/stats"), QStringLiteral("stats-title")}},
            {QStringLiteral("/review"), {QStringLiteral("/review?session=") + _played, QStringLiteral("gap-row-0")}},
            {QStringLiteral("/training"), {QStringLiteral("/training?mode=blind_a&new=1"), QStringLiteral("training-chart")}},
            {QStringLiteral("/login"), {QStringLiteral("/login"), QStringLiteral("login-wechat")}},
        };
    }

    void signOut() {
        auto signedOut = test::probe(appContainer().notifier(authControllerProvider).signOut());
        QVERIFY(settle([&] { return signedOut->done; }));
    }

    void atWidth(int width) {
        window()->setMinimumSize(QSize(0, 0));
        window()->resize(width, 860);
        window()->activateWindow();
        QApplication::setActiveWindow(window());
    }

private slots:
    void initTestCase() {
        startApp();
        if (QTest::currentTestFailed()) return;
        signIn();
        closeStartupSheets();
        _played = playGame();
        const std::optional<Json> seeded = _stub.command(QStringLiteral("backtest/seed-runs"), Json{{"count", 3}});
        QVERIFY(seeded);
        _savedRun = toQString(seeded->at("ids").at(0));
    }

    void cleanupTestCase() {
        if (_app) stopApp();
    }

    void cleanup() {
        closeSheets();
        snackbars()->clear();
    }

    void everyPage_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("width");
        for (const int width : {1360, 1000}) {
            for (const QString& pattern : vlRoutePatterns())
                QTest::addRow("%s at %d", qPrintable(pattern), width) << pattern << width;
            QTest::addRow("a finished game at %d", width) << QStringLiteral("finished game") << width;
        }
    }
    void everyPage() {
        QFETCH(QString, pattern);
        QFETCH(int, width);
        atWidth(width);
        const bool signedOut = pattern == u"/login";
        if (signedOut) signOut();
        std::pair<QString, QString> where;
        if (pattern == u"finished game") where = {QStringLiteral("/training?session=") + _played, QStringLiteral("btn-finished-replay")};
        else if (locations().contains(pattern)) where = locations().value(pattern);
        else QFAIL(qPrintable(QStringLiteral("no location to sweep for ") + pattern));
        showPage(where.first, where.second);
        // A finished game shows its reveal, which takes no keys for a moment: a person walks it
        // once it stands, as in every other sheet.
        waitTillItTakesInput(scope());
        // That sheet holds the keyboard and covers the page: it is swept as every sheet is.
        const bool modal = scope() != page();
        QStringList faults = sweep(modal);
        faults += underALastingNotice(modal);
        if (signedOut) signIn();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
    }

    // A mode the server is still preparing is a disabled card: it reads so and takes no press.
    void aModeNotReadyIsDisabled() {
        atWidth(1360);
        showPage(QStringLiteral("/practice"), QStringLiteral("mode-card-minute"));
        QWidget* card = find(QStringLiteral("mode-card-minute"));
        QVERIFY(card);
        QVERIFY(!card->isEnabled());
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(card);
        QVERIFY(node && node->state().disabled);
    }

    void everySheet_data() {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<int>("width");
        for (const int width : {1360, 1000})
            for (const char* sheet : {"pattern facts", "confirm", "reveal", "picker", "bracket", "chart settings", "glossary", "hotkeys",
                                      "sign-in dialog"})
                QTest::addRow("%s at %d", sheet, width) << QString::fromLatin1(sheet) << width;
    }
    void everySheet() {
        QFETCH(QString, sheet);
        QFETCH(int, width);
        atWidth(width);
        showPage(QStringLiteral("/training?mode=blind_a&pat=long_upper_shadow&new=1"), QStringLiteral("training-chart"));
        QString ready;
        if (sheet == u"confirm" || sheet == u"reveal") {
            click(QStringLiteral("btn-next-bar"));
            click(QStringLiteral("btn-settle-early"));
            ready = QStringLiteral("settle-early-confirm");
            if (sheet == u"reveal") {
                click(ready);
                ready = QStringLiteral("reveal-new-game");
            }
        } else if (sheet == u"pattern facts") {
            click(QStringLiteral("pattern-chip"));
            ready = QStringLiteral("pattern-facts-sheet");
        } else if (sheet == u"picker") {
            test::probe(showStrategyPickerSheet(window()));
            ready = QStringLiteral("pick-strategy-sheet");
        } else if (sheet == u"bracket") {
            click(QStringLiteral("order-buy"));
            turn();  // the row opens the sheet once the buy has been answered
            click(QStringLiteral("bracket-row"));
            ready = QStringLiteral("bracket-ok");
        } else if (sheet == u"chart settings") {
            click(QStringLiteral("bar-settings"));
            ready = QStringLiteral("chart-settings-ok");
        } else if (sheet == u"glossary") {
            click(QStringLiteral("training-help"));
            ready = QStringLiteral("glossary-sheet");
        } else if (sheet == u"hotkeys") {
            test::probe(showHotkeySheet(window()));
            ready = QStringLiteral("hotkey-sheet");
        } else {
            test::probe(showLoginDialog(window()));
            ready = QStringLiteral("login-dialog-card");
        }
        QVERIFY2(shown(ready), qPrintable(ready));
        turn();
        waitTillItTakesInput(scope());
        const QStringList faults = sweep(true) + underALastingNotice(true);
        if (auto* dialog = window()->findChild<LoginDialog*>()) QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
    }
};

QTEST_MAIN(TapSweepEndToEnd)
#include "test_tap_sweep.moc"
