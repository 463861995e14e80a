// A change of who is signed in, in the whole program against the stub server: what the account
// before had open (an address naming its strategy, game or job, a game in play, a backtest report
// and its save, a sheet, a lasting notice) goes on only for the same account after an expiry, and
// nothing of it is shown to, or sent for, another account or a guest after a sign-out.

#include <QtTest>

#include "e2e/app_driver.h"
#include "core/auth/auth_controller.h"
#include "core/json/json_reader.h"
#include "core/router/locations.h"
#include "core/router/vl_location.h"
#include "design/feedback/vl_snackbar.h"
#include "features/lobby/ui/views/login_expired.h"
#include "features/training/state/train_providers.h"
#include "features/training/ui/game/game_host.h"
#include "features/training/ui/left_game_notice.h"
#include "features/training/ui/training_page.h"

#include <QLineEdit>
#include <QScrollArea>

using namespace vl;

namespace {

// What happens to the account signed in ("a"): it signs out; another account ("b") signs in at
// once; its sign-in expires and then another account or the same one signs in.
enum class Then { signsOut, otherAccount, expiryThenOther, expiryThenSame };

bool goesOn(Then then) { return then == Then::expiryThenSame; }

}  // namespace

Q_DECLARE_METATYPE(Then)

class IdentityChangeEndToEnd : public test::AppDriver {
    Q_OBJECT

public:
    IdentityChangeEndToEnd() : AppDriver(test::Lookup::visible) {}

private:
    qsizetype _changeAt = 0;

    AuthController& auth() const { return appContainer().notifier(authControllerProvider); }

    void signInAsOther() {
        const std::optional<Json> approved = _stub.approvedSignIn(QStringLiteral("b"));
        QVERIFY2(approved, qPrintable(_stub.errorString()));
        awaitVoid(auth().signIn(jr::str(*approved, "token"), jr::str(*approved, "vl_token"), jr::str(*approved, "refresh_token")));
    }
    void expire() {
        awaitVoid(auth().markUnauthorized());
        turn();
    }
    // Carries out `then`; between an expiry and the sign-in after it, `meanwhile` runs (the trainee
    // on their way to signing in). Marks where the requests of the identity after begin.
    void change(Then then, const std::function<void()>& meanwhile = {}) {
        if (then == Then::expiryThenOther || then == Then::expiryThenSame) {
            expire();
            if (meanwhile) meanwhile();
        }
        _changeAt = _stub.requests().size();
        if (then == Then::signsOut) awaitVoid(auth().signOut());
        if (then == Then::otherAccount || then == Then::expiryThenOther) signInAsOther();
        if (then == Then::expiryThenSame) signIn();
        turn();
    }
    // The requests of the identity after the change that name `id` in their path, query or body.
    QStringList requestsNaming(const QString& id) {
        QStringList naming;
        const QList<test::StubRequest> all = _stub.requests();
        for (qsizetype i = _changeAt; i < all.size(); ++i) {
            const test::StubRequest& r = all[i];
            if (r.path.contains(id) || r.query.contains(id) || QString::fromUtf8(r.body).contains(id)) naming << r.method + u' ' + r.path;
        }
        return naming;
    }
    bool visible(const QString& key) const {
        QWidget* w = find(key);
        return w && w->isVisible();
    }

    QString jobInAddress() const { return VlLocation::parse(router().currentLocation()).param(QStringLiteral("job")).value_or(QString()); }
    void clickInView(const QString& key) {
        QVERIFY2(shown(key), qPrintable(key));
        QWidget* w = find(key);
        if (auto* area = window()->findChild<QScrollArea*>(QStringLiteral("backtest-page-content"))) area->ensureWidgetVisible(w);
        press(w);
    }
    // Runs a backtest to its report, ticking the poll beat.
    void runToReport() {
        router().go(QStringLiteral("/backtest"));
        QVERIFY(settle([&] { return visible(QStringLiteral("bt-run")) && find(QStringLiteral("bt-run"))->isEnabled(); }));
        clickInView(QStringLiteral("bt-run"));
        QVERIFY(settle([&] { return !jobInAddress().isEmpty(); }));
        QVERIFY(settle([&] {
            _clock->advance(1000);
            return visible(QStringLiteral("bt-save-bar"));
        }));
    }

private slots:
    void initTestCase() { startApp(); }
    void init() {
        // A row whose world went on through an expiry leaves its sheets open, and the sign-in here
        // is the same account again, which keeps them.
        closeSheets();
        QVERIFY(settle([&] { return sheets().isEmpty(); }));
        QVERIFY(_stub.reset());
        signIn();
        router().go(QStringLiteral("/download"));
        turn();
        snackbars()->clear();
    }
    void cleanupTestCase() { stopApp(); }

    void anAddressOfTheAccountBeforeIsNotOpenedForAnother_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("key");  // shown on the page before the change
        QTest::addColumn<QString>("id");   // the account's own thing the address names
        QTest::addColumn<Then>("then");
        QTest::addColumn<QString>("after");

        const QString strategy = QStringLiteral("/strategy/builtin-turtle");
        const QString game = QStringLiteral("/training?mode=blind_a&strategy=builtin-turtle");
        const QString review = QStringLiteral("/review?session=h-fin-3");
        QTest::newRow("a strategy, expiry, another account") << strategy << "strategy-detail-train" << "builtin-turtle" << Then::expiryThenOther << "/strategy";
        QTest::newRow("a strategy, expiry, the same account") << strategy << "strategy-detail-train" << "builtin-turtle" << Then::expiryThenSame << strategy;
        QTest::newRow("a strategy, another account") << strategy << "strategy-detail-train" << "builtin-turtle" << Then::otherAccount << "/strategy";
        QTest::newRow("a strategy, sign-out") << strategy << "strategy-detail-train" << "builtin-turtle" << Then::signsOut << "/login?from=%2Fstrategy";
        QTest::newRow("a game's strategy, expiry, another account") << game << "prep-start" << "builtin-turtle" << Then::expiryThenOther << "/training?mode=blind_a";
        QTest::newRow("a game's strategy, expiry, the same account") << game << "prep-start" << "builtin-turtle" << Then::expiryThenSame << game;
        QTest::newRow("a reviewed game, another account") << review << "review-chart-notes" << "h-fin-3" << Then::otherAccount << "/review";
    }
    // The login does not send another account back to the address the account before left, nor
    // does a page stay open on it; the same account after an expiry comes back to it.
    void anAddressOfTheAccountBeforeIsNotOpenedForAnother() {
        QFETCH(QString, location);
        QFETCH(QString, key);
        QFETCH(QString, id);
        QFETCH(Then, then);
        QFETCH(QString, after);
        router().go(location);
        QVERIFY2(shown(key), qPrintable(key));
        turn();

        change(then);
        QCOMPARE(router().currentLocation(), after);
        if (!goesOn(then)) {
            const QStringList naming = requestsNaming(id);
            QVERIFY2(naming.isEmpty(), qPrintable(naming.join(u", ")));
        }
    }

    void aGameInPlayGoesWithItsAccount_data() {
        QTest::addColumn<Then>("then");
        QTest::newRow("sign-out") << Then::signsOut;
        QTest::newRow("another account") << Then::otherAccount;
        QTest::newRow("expiry, another account") << Then::expiryThenOther;
        QTest::newRow("expiry, the same account") << Then::expiryThenSame;
    }
    // A game in play stays under the expiry notice and goes on when the same account signs in
    // again; for anyone else the page starts over.
    void aGameInPlayGoesWithItsAccount() {
        QFETCH(Then, then);
        router().go(QStringLiteral("/training?mode=blind_a"));
        click(QStringLiteral("prep-start"));
        QVERIFY(shown(QStringLiteral("game-body")));
        turn();
        const QPointer<QWidget> before = page();

        change(then);
        QCOMPARE(page() == before, goesOn(then));
        QCOMPARE(visible(QStringLiteral("game-body")), goesOn(then));
    }

private:
    // The training page on screen.
    TrainingPage* trainingPage() const {
        for (TrainingPage* p : window()->findChildren<TrainingPage*>())
            if (p->isVisible()) return p;
        return nullptr;
    }
    const SessionUiState& game() const { return trainingPage()->host().state(); }

private slots:
    void aGameGoesOnOnceItsAccountSignsInFromTheBanner_data() {
        QTest::addColumn<bool>("byRead");
        QTest::newRow("the expiry met by a press") << false;
        QTest::newRow("the expiry met by a read on the game's page") << true;
    }
    // However the game's page meets the expiry, it says so over the game with 去登录; a press meanwhile
    // is not sent as the guest (whom the server does not know the game for) and never reads as a game
    // not found. 去登录 opens the sign-in over the page, and the same account signing in there finds
    // the game where it was, going on, the banner gone.
    void aGameGoesOnOnceItsAccountSignsInFromTheBanner() {
        QFETCH(bool, byRead);
        router().go(QStringLiteral("/training?mode=blind_a"));
        click(QStringLiteral("prep-start"));
        QVERIFY(shown(QStringLiteral("game-body")));
        turn();
        const QPointer<QWidget> before = page();
        const QString location = router().currentLocation();
        QVERIFY(trainingPage() && game().view);
        const QString id = game().view->sessionId;
        const int cursor = game().view->cursor;
        const QString step = QStringLiteral("/api/train/sessions/") + id + QStringLiteral("/step");

        if (byRead) {
            QVERIFY(_stub.failNext(QStringLiteral("/api/train/strategies"), 401, "登录已过期"));
            appContainer().invalidate(strategyBookProvider);
        } else {
            QVERIFY(_stub.failNext(step, 401, "登录已过期"));
            click(QStringLiteral("btn-next-bar"));
        }
        turn();
        QCOMPARE(appContainer().read(authControllerProvider).status, AuthStatus::unauthenticated);
        QVERIFY(shown(QStringLiteral("logged-out-banner")));
        QCOMPARE(page(), before.data());

        const int steps = countOf(QStringLiteral("POST"), step);
        click(QStringLiteral("btn-next-bar"));
        turn();
        QCOMPARE(countOf(QStringLiteral("POST"), step), steps);
        QVERIFY2(!snack().contains(QStringLiteral("没有这一局")), qPrintable(snack()));
        QVERIFY(!game().errorIsNotFound);

        click(QStringLiteral("logged-out-login"));
        QVERIFY(shown(QStringLiteral("login-dialog-card")));
        QCOMPARE(router().currentLocation(), location);
        signIn();
        turn();
        QVERIFY(gone(QStringLiteral("login-dialog")));
        QCOMPARE(page(), before.data());
        QCOMPARE(router().currentLocation(), location);
        QVERIFY(!visible(QStringLiteral("logged-out-banner")));
        // Nothing over the game still asks to sign in.
        QVERIFY2(settle([&] { return !snackbars()->isShowing() || !snack().contains(QStringLiteral("登录")); }), qPrintable(snack()));
        QCOMPARE(game().view->cursor, cursor);
        click(QStringLiteral("btn-next-bar"));
        QVERIFY(settle([&] { return game().view && game().view->cursor > cursor; }));
        QCOMPARE(countOf(QStringLiteral("POST"), step), steps + 1);
    }

    void sheetsAndLastingNoticesGo_data() {
        QTest::addColumn<Then>("then");
        QTest::newRow("sign-out") << Then::signsOut;
        QTest::newRow("another account") << Then::otherAccount;
        QTest::newRow("expiry, another account") << Then::expiryThenOther;
        QTest::newRow("expiry, the same account") << Then::expiryThenSame;
    }
    // A sheet opened over the account's page and a lasting notice about its game do not stand
    // over another identity's pages.
    void sheetsAndLastingNoticesGo() {
        QFETCH(Then, then);
        const QString left = QStringLiteral("刚才离开的那一局 —— 这笔买入已经成交");
        router().go(QStringLiteral("/"));
        // The badge is laid out before it is pressed: shown at once, it has no size yet.
        turn();
        click(QStringLiteral("home-tier"));
        QVERIFY(shown(QStringLiteral("tier-sheet")));
        showLastingNotice(page(), left, kLeftGameNoticeKey);
        QVERIFY(settle([&] { return snack() == left; }));

        change(then);
        QCOMPARE(openSheets() > 0, goesOn(then));
        if (!goesOn(then)) QVERIFY(snack() != left);
    }

    void anEditKeepsThroughAnExpiry_data() {
        QTest::addColumn<bool>("bySave");
        QTest::newRow("met by another call") << false;
        QTest::newRow("met by the save") << true;
    }
    // An expiry while the strategy editor is open, or met by its save, keeps the page, the sheet and
    // the edit in it; the sheet says the save did not happen, and once the same account is back the
    // edit saves.
    void anEditKeepsThroughAnExpiry() {
        QFETCH(bool, bySave);
        const QString location = QStringLiteral("/strategy/s-demo-7");
        const QString edited = QStringLiteral("pullback holds 20");
        router().go(location);
        QVERIFY(shown(QStringLiteral("strategy-detail-edit")));
        turn();
        click(QStringLiteral("strategy-detail-edit"));
        QVERIFY(settle([&] { return openSheets() > 0; }));
        auto* name = qobject_cast<QLineEdit*>(waitFor(QStringLiteral("st-name")));
        QVERIFY(name);
        name->selectAll();
        QTest::keyClicks(name, edited);
        turn();

        if (bySave) QVERIFY(_stub.failNext(QStringLiteral("/api/train/strategies/s-demo-7"), 401, "登录已过期", 1, QStringLiteral("PATCH")));
        else expire();
        click(QStringLiteral("st-save"));
        turn();
        QVERIFY(shown(QStringLiteral("st-unsaved")));
        QCOMPARE(appContainer().read(authControllerProvider).status, AuthStatus::unauthenticated);
        QCOMPARE(router().currentLocation(), location);
        QCOMPARE(sheets().size(), 1);  // the editor, and nothing over it

        signIn();
        turn();
        QCOMPARE(name->text(), edited);
        const int patches = countOf(QStringLiteral("PATCH"), QStringLiteral("/api/train/strategies/s-demo-7"));
        click(QStringLiteral("st-save"));
        QVERIFY(settle([&] { return sheets().isEmpty(); }));
        QCOMPARE(countOf(QStringLiteral("PATCH"), QStringLiteral("/api/train/strategies/s-demo-7")), patches + 1);
        QCOMPARE(router().currentLocation(), location);
    }

    void theExpiryNoticeGoesWithASignIn_data() {
        QTest::addColumn<bool>("same");
        QTest::newRow("the same account") << true;
        QTest::newRow("another account") << false;
    }
    // Signed in again by any way, not only on the login page: the notice that the sign-in expired
    // is no longer true.
    void theExpiryNoticeGoesWithASignIn() {
        QFETCH(bool, same);
        router().go(QStringLiteral("/practice"));
        turn();
        expire();
        QVERIFY(settle([&] { return snackbars()->isShowing() && snackbars()->currentBar()->objectName() == kLoginExpiredKey; }));
        if (same) signIn();
        else signInAsOther();
        turn();
        QVERIFY(!snackbars()->isShowing());
    }

    void aBacktestJobGoesWithItsAccount_data() {
        QTest::addColumn<Then>("then");
        QTest::addColumn<bool>("saved");
        QTest::newRow("saved, sign-out") << Then::signsOut << true;
        QTest::newRow("saved, another account") << Then::otherAccount << true;
        QTest::newRow("a report, expiry, another account") << Then::expiryThenOther << false;
        QTest::newRow("a report, expiry, the same account") << Then::expiryThenSame << false;
    }
    // A job, its report and its save are the account's that ran them: after an expiry the login
    // brings the same account back to the job, and nobody else; nothing else polls or saves it.
    void aBacktestJobGoesWithItsAccount() {
        QFETCH(Then, then);
        QFETCH(bool, saved);
        runToReport();
        const QString job = jobInAddress();
        if (saved) {
            clickInView(QStringLiteral("bt-save"));
            QVERIFY(shown(QStringLiteral("bt-save-open")));
        }
        // On the way to signing in, as "去登录" takes the trainee.
        change(then, [this, job] { router().go(loginLocationFor(backtestJobLocation(job))); });
        for (int beat = 0; beat < 3; ++beat) {
            _clock->advance(1000);
            turn();
        }
        if (goesOn(then)) {
            QCOMPARE(jobInAddress(), job);
            QVERIFY(shown(QStringLiteral("bt-save")));
            return;
        }
        QCOMPARE(router().currentLocation(), QStringLiteral("/backtest"));
        QVERIFY(!visible(QStringLiteral("bt-save-bar")));
        QVERIFY(shown(QStringLiteral("bt-run")));
        const QStringList naming = requestsNaming(job);
        QVERIFY2(naming.isEmpty(), qPrintable(naming.join(u", ")));
    }
};

QTEST_MAIN(IdentityChangeEndToEnd)
#include "test_identity_change.moc"
