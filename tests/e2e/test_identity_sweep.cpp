// Nothing of one account reaches the next one signed in on the same machine. Account A works with
// its own data on every page the router knows, in a game, under a sheet or a lasting notice; then
// it signs out and account B signs in (its reads failing, or answering). Every visible text and
// accessible name B then meets is read, and none may be A's (its game ids, instruments, strategy
// and report names, nickname, the results of its games); no request after the change may carry
// one of A's ids (a game, a strategy, a saved report, a backtest job), and nothing A opened may
// still stand. The stub server gives each account a world of its own, so whatever of A's stays is
// plainly A's. An expiry keeps the open game, a press in flight and an editor with its draft for
// the same account signing in again, and for no one else; met by any page's own read, it stands
// over that page as the notice.

#include <QtTest>

#include "core/network/api_providers.h"
#include "core/router/route_table.h"
#include "design/feedback/vl_snackbar.h"
#include "design/sheets/vl_sheet.h"
#include "e2e/app_driver.h"
#include "features/training/state/left_games.h"
#include "features/training/ui/game/game_host.h"
#include "features/training/ui/left_game_notice.h"
#include "features/training/ui/training_page.h"
#include "features/lobby/ui/views/login_expired.h"
#include "support/answer_dropping_proxy.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

using namespace vl;

namespace {

const QString kAccountA = QStringLiteral("trader-amber");
const QString kAccountB = QStringLiteral("trader-birch");

// How B arrives after A signed out.
enum class Reads { answering, failing };

// What an account's world holds that no other account's does.
struct World {
    QStringList texts;  // what a screen may show: instruments, strategy and report names, nickname
    QStringList ids;    // what a request may carry: game, strategy and saved report ids
    QString finishedGame, strategy, run;
};

QString text(const Json& value) { return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString(); }

// Every visible text of `root` and its widgets: labels, buttons, fields and accessible names.
QStringList visibleTexts(QWidget* root) {
    QStringList texts{root->windowTitle()};
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        if (auto* label = qobject_cast<VlTextLabel*>(w)) texts << label->text();
        if (auto* label = qobject_cast<QLabel*>(w)) texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) texts << button->text();
        if (auto* field = qobject_cast<QLineEdit*>(w)) texts << field->text();
        if (QAccessibleInterface* node = QAccessible::queryAccessibleInterface(w)) texts << node->text(QAccessible::Name);
    }
    texts.removeAll(QString());
    return texts;
}

}  // namespace

Q_DECLARE_METATYPE(Reads)

class IdentitySweep : public test::AppDriver {
    Q_OBJECT

public:
    IdentitySweep() : AppDriver(test::Lookup::visible, test::WaitScope::window) {}

private:
    std::unique_ptr<test::AnswerDroppingProxy> _relay;
    QNetworkAccessManager _asker;
    QStringList _instrumentsOfB;
    QStringList _figuresOfB;
    World _a;
    QString _jobOfA;      // the backtest job A started, when it did
    QString _gameOfA;     // the game A had in play, when it had one
    std::optional<SessionView> _beforeBuy;  // A's game before its buy
    qsizetype _changedAt = 0;  // the stub's log length when A signed out

    // The data of `path` asked of the stub as `account` (its token), or null.
    Json askAs(const Json& tokens, const QString& path) {
        QNetworkRequest request(_stub.url(path));
        request.setRawHeader("Authorization", "Bearer " + text(tokens.value("token", Json())).toUtf8());
        QNetworkReply* reply = _asker.get(request);
        if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, kEventBoundMs)) qWarning("the stub never answered %s", qPrintable(path));
        const QByteArray body = reply->readAll();
        reply->deleteLater();
        const Json answer = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
        return answer.is_object() ? answer.value("data", Json()) : Json();
    }
    std::optional<Json> tokensOf(const QString& account) {
        std::optional<Json> approved = _stub.approvedSignIn(account);
        if (!approved) qWarning("the stub did not approve %s", qPrintable(account));
        return approved;
    }

    // The instruments of the account's finished games.
    QStringList instrumentsOf(const Json& tokens) {
        QStringList names;
        const Json history = askAs(tokens, QStringLiteral("/api/train/history?limit=50"));
        for (const Json& row : history.value("items", Json::array())) {
            if (text(row.value("status", Json())) != u"finished") continue;
            const Json game = askAs(tokens, QStringLiteral("/api/train/sessions/") + text(row.value("session_id", Json())));
            const QString name = text(game.value("display_name", Json()));
            if (!name.isEmpty() && !names.contains(name)) names << name;
        }
        return names;
    }

    // The results of the account's finished games as its pages print them ("3.27%" of "+3.27%"),
    // those of 1% and more, which a page of another account is unlikely to print by chance.
    QStringList figuresOf(const Json& tokens) {
        QStringList figures;
        const Json history = askAs(tokens, QStringLiteral("/api/train/history?limit=50"));
        for (const Json& row : history.value("items", Json::array())) {
            const Json score = row.value("score", Json());
            if (text(row.value("status", Json())) != u"finished" || !score.is_object() || !score.value("return_pct", Json()).is_number()) continue;
            const double result = std::abs(score["return_pct"].get<double>());
            const QString figure = QString::number(result, 'f', 2) + u'%';
            if (result >= 1.0 && !figures.contains(figure)) figures << figure;
        }
        return figures;
    }

    // A's world as the stub serves it to A, less the instruments and figures B's world has too.
    World worldOfA(const Json& tokens) {
        World world;
        const Json history = askAs(tokens, QStringLiteral("/api/train/history?limit=50"));
        for (const Json& row : history.value("items", Json::array())) {
            world.ids << text(row.value("session_id", Json()));
            if (world.finishedGame.isEmpty() && text(row.value("status", Json())) == u"finished") world.finishedGame = world.ids.last();
        }
        for (const QString& name : instrumentsOf(tokens))
            if (!_instrumentsOfB.contains(name)) world.texts << name;
        for (const QString& figure : figuresOf(tokens))
            if (!_figuresOfB.contains(figure)) world.texts << figure;
        for (const Json& item : askAs(tokens, QStringLiteral("/api/train/strategies")).value("items", Json::array())) {
            if (text(item.value("source", Json())) == u"builtin") continue;
            world.ids << text(item.value("id", Json()));
            world.texts << text(item.value("name", Json()));
            if (world.strategy.isEmpty()) world.strategy = world.ids.last();
        }
        for (const Json& run : askAs(tokens, QStringLiteral("/api/train/backtest-runs?limit=50&offset=0")).value("items", Json::array())) {
            world.ids << text(run.value("id", Json()));
            world.texts << text(run.value("entry_name", Json()));
            if (world.run.isEmpty()) world.run = world.ids.last();
        }
        for (const Json& row : askAs(tokens, QStringLiteral("/api/train/leaderboard")).value("rows", Json::array()))
            if (row.value("me", false)) world.texts << text(row.value("name", Json()));
        world.texts.removeAll(QString());
        world.ids.removeAll(QString());
        return world;
    }

    void signInWith(const Json& tokens) {
        AuthController& auth = appContainer().notifier(authControllerProvider);
        awaitVoid(auth.signIn(text(tokens.value("token", Json())), text(tokens.value("vl_token", Json())),
                              text(tokens.value("refresh_token", Json()))));
        turn();
    }
    void signInAs(const QString& account) {
        const std::optional<Json> tokens = tokensOf(account);
        QVERIFY(tokens);
        signInWith(*tokens);
    }
    void signOut() {
        awaitVoid(appContainer().notifier(authControllerProvider).signOut());
        turn();
    }
    void expire() {
        awaitVoid(appContainer().notifier(authControllerProvider).markUnauthorized());
        turn();
    }
    // A signs out (or has expired) and B signs in, its reads failing or answering; the clock then
    // runs on far enough for every poll and retry that would still go out.
    void changeToB(Reads reads, bool expired = false) {
        const std::optional<Json> tokens = tokensOf(kAccountB);
        QVERIFY(tokens);
        _changedAt = _stub.requests().size();
        if (!expired) signOut();
        if (reads == Reads::failing)
            QVERIFY(_stub.failNext(QStringLiteral("*"), 503, "服务忙", 100000, QStringLiteral("GET")));
        signInWith(*tokens);
        for (int i = 0; i < 12; ++i) {
            _clock->advance(1000);
            turn();
        }
    }

    // What of A's world B's screens show, what requests since the change carry A's ids, and what A
    // opened that still stands.
    QStringList leftOfA() {
        QStringList found;
        QStringList texts = visibleTexts(window());
        if (snackbars()->isShowing()) texts << snack();
        for (const QString& mine : _a.texts)
            for (const QString& shown : texts)
                if (shown.contains(mine)) found << QStringLiteral("shows \"%1\" in \"%2\"").arg(mine, shown);
        QStringList ids = _a.ids;
        if (!_jobOfA.isEmpty()) ids << _jobOfA;
        if (!_gameOfA.isEmpty()) ids << _gameOfA;
        const QList<test::StubRequest> log = _stub.requests();
        for (qsizetype i = _changedAt; i < log.size(); ++i) {
            const test::StubRequest& r = log[i];
            const QString sent = r.path + u'?' + r.query + u' ' + QString::fromUtf8(r.body);
            for (const QString& id : ids)
                if (sent.contains(id)) found << QStringLiteral("sends %1 %2").arg(r.method, sent);
        }
        const QString at = router().currentLocation();
        for (const QString& id : ids)
            if (at.contains(id)) found << QStringLiteral("stands at %1").arg(at);
        return found;
    }

    TrainingPage* trainingPage() const {
        for (TrainingPage* p : window()->findChildren<TrainingPage*>())
            if (p->isVisible()) return p;
        return nullptr;
    }
    std::optional<SessionView> gameShown() const {
        TrainingPage* page = trainingPage();
        return page ? page->host().state().view : std::nullopt;
    }
    bool gameIdle() const {
        return gameShown() && !trainingPage()->host().state().busy && find(QStringLiteral("game-body"));
    }
    // A's game in play, a bar played.
    void openGameAsA() {
        router().go(QStringLiteral("/training?mode=blind_a&new=1"));
        QVERIFY(settle([&] { return gameIdle(); }));
        turn();
        click(QStringLiteral("btn-next-bar"));
        QVERIFY(settle([&] { return gameIdle() && gameShown()->playedBars >= 1; }));
        turn();
        _gameOfA = gameShown()->sessionId;
        _beforeBuy = gameShown();
    }
    // ... and a position.
    void playAsA() {
        openGameAsA();
        click(QStringLiteral("order-buy"));
        QVERIFY(settle([&] { return gameIdle() && gameShown()->qty > 0; }));
        turn();
    }
    // Presses what the page offers to go on with, so that a press that would send A's data does.
    void pressOnAsB(const QStringList& keys) {
        for (const QString& key : keys) {
            QWidget* w = find(key);
            if (!w || !w->isVisible() || !w->isEnabled()) continue;
            press(w);
            turn();
        }
        _clock->advance(3000);
        turn();
    }

    // The address where A opens `pattern` with its own data, and prepares what it stands on.
    QString locationOfA(const QString& pattern) {
        if (pattern == u"/learn/:key") return QStringLiteral("/learn/shadows");
        if (pattern == u"/strategy/:id") return QStringLiteral("/strategy/") + _a.strategy;
        if (pattern == u"/backtest/runs/:id") return QStringLiteral("/backtest/runs/") + _a.run;
        if (pattern == u"/review") return QStringLiteral("/review?session=") + _a.finishedGame;
        if (pattern == u"/training") return QStringLiteral("/training?mode=blind_a&strategy=") + _a.strategy;
        // A page the sweep has not met yet gets A's game wherever its address takes an id.
        QString location = pattern;
        return location.replace(QRegularExpression(QStringLiteral(":[a-z]+")), _a.finishedGame);
    }

private slots:
    void initTestCase() {
        _relay = std::make_unique<test::AnswerDroppingProxy>(_stub.port());
        const QString base = _relay->baseUrl();
        startApp(std::make_shared<test::FakeSecureStore>(), [base](ProviderContainer& container) {
            container.overrideWithValue(apiConfigProvider, ApiConfig{base});
        });
        if (QTest::currentTestFailed()) return;
        window()->resize(1360, 860);
        markHowToPlaySeen();
        closeStartupSheets();
        const std::optional<Json> b = tokensOf(kAccountB);
        QVERIFY(b);
        _instrumentsOfB = instrumentsOf(*b);
        _figuresOfB = figuresOf(*b);
    }
    void cleanupTestCase() {
        stopApp();
        _relay.reset();
    }

    // Each row starts on a stub that forgot every game: A's world comes back the same, as it is
    // derived from A's name, and A asks first, so its saved report and job keep their ids.
    void init() {
        for (VlSheetRoute* route : window()->findChildren<VlSheetRoute*>()) route->dismiss();
        settle([&] { return openSheets() == 0; });
        snackbars()->clear();
        router().go(QStringLiteral("/"));
        if (appContainer().read(authControllerProvider).status == AuthStatus::authenticated) signOut();
        QVERIFY(_stub.reset());
        const std::optional<Json> a = tokensOf(kAccountA);
        QVERIFY(a);
        _a = worldOfA(*a);
        QVERIFY2(!_a.finishedGame.isEmpty() && !_a.strategy.isEmpty() && !_a.run.isEmpty(), "A's world is empty");
        _jobOfA.clear();
        _gameOfA.clear();
        _beforeBuy.reset();
        signInAs(kAccountA);
    }

    // Every page the router knows, opened by A with its own data, then B signed in over it.
    void everyPage_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<Reads>("reads");
        for (const QString& pattern : vlRoutePatterns()) {
            QTest::addRow("%s, B's reads answering", qPrintable(pattern)) << pattern << Reads::answering;
            QTest::addRow("%s, B's reads failing", qPrintable(pattern)) << pattern << Reads::failing;
        }
    }
    void everyPage() {
        QFETCH(QString, pattern);
        QFETCH(Reads, reads);
        router().go(locationOfA(pattern));
        turn();
        if (pattern == u"/backtest") {
            click(QStringLiteral("bt-run"));
            QVERIFY(settle([&] { return countOf(QStringLiteral("POST"), QStringLiteral("/api/train/backtest")) == 1; }));
            // The job's id shows in its first poll.
            QVERIFY(settle([&] {
                _clock->advance(500);
                for (const test::StubRequest& r : _stub.requests())
                    if (r.method == u"GET" && r.path.startsWith(QStringLiteral("/api/train/backtest/"))) _jobOfA = r.path.section(u'/', -1);
                return !_jobOfA.isEmpty();
            }));
            turn();
        }
        changeToB(reads);
        pressOnAsB({QStringLiteral("bt-save"), QStringLiteral("strategy-detail-train"), QStringLiteral("prep-start")});
        const QStringList left = leftOfA();
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral("\n"))));
    }

    // A's game in play, with a bar played and a position: B neither sees it nor plays it.
    void theGameInPlay_data() {
        QTest::addColumn<Reads>("reads");
        QTest::newRow("B's reads answering") << Reads::answering;
        QTest::newRow("B's reads failing") << Reads::failing;
    }
    void theGameInPlay() {
        QFETCH(Reads, reads);
        playAsA();
        changeToB(reads);
        const std::optional<SessionView> shown = gameShown();
        QVERIFY2(!shown || shown->sessionId != _gameOfA, "A's game is still on screen");
        pressOnAsB({QStringLiteral("btn-next-bar"), QStringLiteral("order-sell")});
        const QStringList left = leftOfA();
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral("\n"))));
    }

    // The sheets a page opens with A's figures: none stands once B has signed in.
    void everySheet_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<Reads>("reads");
        const QList<QStringList> sheets{
            {QStringLiteral("/"), QStringLiteral("home-tier"), QStringLiteral("tier-sheet")},
            {QStringLiteral("/"), QStringLiteral("home-leaderboard"), QStringLiteral("leaderboard-sheet")},
            {QStringLiteral("/"), QStringLiteral("home-achievements"), QStringLiteral("achievement-sheet")},
            {QStringLiteral("/practice?open=strategy-picker"), QString(), QStringLiteral("strategy-picker-sheet")},
        };
        for (const QStringList& s : sheets) {
            QTest::addRow("%s, B's reads answering", qPrintable(s[2])) << s[0] << s[1] << s[2] << Reads::answering;
            QTest::addRow("%s, B's reads failing", qPrintable(s[2])) << s[0] << s[1] << s[2] << Reads::failing;
        }
    }
    void everySheet() {
        QFETCH(QString, location);
        QFETCH(QString, opener);
        QFETCH(QString, sheet);
        QFETCH(Reads, reads);
        router().go(location);
        turn();
        if (!opener.isEmpty()) click(opener);
        QVERIFY(settle([&] { return openSheets() == 1; }));
        turn();
        changeToB(reads);
        QVERIFY2(openSheets() == 0, qPrintable(sheet + QStringLiteral(" still stands")));
        const QStringList left = leftOfA();
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral("\n"))));
    }

    // The notices that stay until dismissed: none of A's stands once B has signed in.
    void everyLastingNotice_data() {
        QTest::addColumn<QString>("notice");
        QTest::addColumn<Reads>("reads");
        for (const char* notice : {"left game", "the game's outcome", "expiry"}) {
            QTest::addRow("%s, B's reads answering", notice) << QString::fromLatin1(notice) << Reads::answering;
            QTest::addRow("%s, B's reads failing", notice) << QString::fromLatin1(notice) << Reads::failing;
        }
    }
    void everyLastingNotice() {
        QFETCH(QString, notice);
        QFETCH(Reads, reads);
        if (notice == u"left game") {
            // The buy went out, its answer was lost, and A left the game for the lobby.
            playAsA();
            router().go(QStringLiteral("/practice"));
            turn();
            appContainer().notifier(leftGamesProvider).follow(_gameOfA, SessionPress{SessionPress::Kind::order, FillSide::buy}, *_beforeBuy, 0);
            QVERIFY(settle([&] { return snackbars()->isShowing() && snackbars()->currentBar()->objectName() == kLeftGameNoticeKey; }));
        } else if (notice == u"the game's outcome") {
            openGameAsA();
            _relay->dropAnswerOf(QStringLiteral("/api/train/sessions/%1/order").arg(_gameOfA));
            click(QStringLiteral("order-buy"));
            QVERIFY(settle([&] { return snackbars()->isShowing() && snackbars()->currentBar()->objectName() == u"training-snack"; }));
        } else {
            playAsA();
            router().go(QStringLiteral("/practice"));
            turn();
            expire();
            QVERIFY(settle([&] { return snackbars()->isShowing() && snackbars()->currentBar()->objectName() == kLoginExpiredKey; }));
        }
        const QString standing = snack();
        changeToB(reads, notice == u"expiry");
        QVERIFY2(!snackbars()->isShowing() || snack() != standing, qPrintable(standing + QStringLiteral(" still stands")));
        const QStringList left = leftOfA();
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral("\n"))));
    }

    // A's sign-in expires during a game. A signing in again goes on with it and the expiry notice
    // goes; another account signing in does not get it.
    void anExpiryDuringAGame_data() {
        QTest::addColumn<bool>("sameAccount");
        QTest::newRow("A signs in again") << true;
        QTest::newRow("B signs in") << false;
    }
    void anExpiryDuringAGame() {
        QFETCH(bool, sameAccount);
        playAsA();
        expire();
        QVERIFY2(gameShown() && gameShown()->sessionId == _gameOfA, "the game stays under its expiry notice");
        _changedAt = _stub.requests().size();
        if (sameAccount) {
            signInAs(kAccountA);
            QVERIFY2(gameShown() && gameShown()->sessionId == _gameOfA, "A's game goes on");
            QVERIFY(!snackbars()->isShowing() || snackbars()->currentBar()->objectName() != kLoginExpiredKey);
            click(QStringLiteral("btn-next-bar"));
            turn();
            QCOMPARE(countOf(QStringLiteral("POST"), QStringLiteral("/api/train/sessions/%1/step").arg(_gameOfA)), 2);
            return;
        }
        changeToB(Reads::answering, true);
        const std::optional<SessionView> shown = gameShown();
        QVERIFY2(!shown || shown->sessionId != _gameOfA, "A's game is still on screen");
        pressOnAsB({QStringLiteral("btn-next-bar")});
        const QStringList left = leftOfA();
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral("\n"))));
    }

    // The expiry met by each page's own first read: whatever page it is, the expiry notice with
    // 去登录 stands over it, the page stays at its address, and A signing in again is back on it.
    void anExpiryMetByARead_data() {
        QTest::addColumn<QString>("pattern");
        for (const QString& pattern : vlRoutePatterns())
            if (pattern != u"/login") QTest::addRow("%s", qPrintable(pattern)) << pattern;
    }
    void anExpiryMetByARead() {
        QFETCH(QString, pattern);
        const QString location = locationOfA(pattern);
        // Nothing cures the refusal: the sign-in is gone for good.
        for (const char* renewal : {"/api/auth/wechat/vl-session/renew", "/api/auth/wechat/refresh"})
            QVERIFY(_stub.failNext(QString::fromLatin1(renewal), 401, "登录已过期", 10));
        QVERIFY(_stub.failNext(QStringLiteral("*"), 401, "登录已过期", 1, QStringLiteral("GET")));
        const qsizetype before = _stub.requests().size();
        router().go(location);
        turn();
        const auto reads = [&] {
            const QList<test::StubRequest> log = _stub.requests();
            return std::count_if(log.begin() + before, log.end(), [](const test::StubRequest& r) { return r.method == u"GET"; });
        };
        // A page whose reads were all kept from the page before asks nothing as it opens.
        if (reads() == 0) QSKIP("the page reads nothing of its own as it opens");
        QVERIFY2(settle([&] { return appContainer().read(authControllerProvider).status == AuthStatus::unauthenticated; }),
                 "no read met the expiry");
        turn();
        QVERIFY(settle([&] { return snackbars()->isShowing() && snackbars()->currentBar()->objectName() == kLoginExpiredKey; }));
        QCOMPARE(router().currentLocation(), location);
        QVERIFY(snackbars()->currentBar()->findChild<QAbstractButton*>(QStringLiteral("vl-snackbar-action")));
        signInAs(kAccountA);
        QCOMPARE(router().currentLocation(), location);
        QVERIFY(!snackbars()->isShowing() || snackbars()->currentBar()->objectName() != kLoginExpiredKey);
    }

    void anExpiryThenTheSameAccount_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("a game") << "game";
        QTest::newRow("a press in flight") << "press";
        QTest::newRow("a sheet with a draft") << "sheet";
    }
    // What A had when its sign-in expired is there when A signs in again: the game going on without
    // its banner, the press in flight confirmed, the editor with its draft that then saves.
    void anExpiryThenTheSameAccount() {
        QFETCH(QString, what);
        const QString draftName = QStringLiteral("written before expiry");
        if (what == u"sheet") {
            router().go(locationOfA(QStringLiteral("/strategy/:id")));
            click(QStringLiteral("strategy-detail-edit"));
            auto* name = qobject_cast<QLineEdit*>(waitFor(QStringLiteral("st-name")));
            QVERIFY(name);
            name->selectAll();
            QTest::keyClicks(name, draftName);
        } else if (what == u"press") {
            openGameAsA();
            // The buy's answer is lost and so is the read after it: the press is being confirmed.
            _relay->dropAnswerOf(QStringLiteral("/api/train/sessions/%1/order").arg(_gameOfA));
            QVERIFY(_stub.failNext(QStringLiteral("/api/train/sessions/") + _gameOfA, 503, "服务忙", 1, QStringLiteral("GET")));
            click(QStringLiteral("order-buy"));
            QVERIFY(settle([&] { return trainingPage() && trainingPage()->host().state().confirming; }));
        } else {
            playAsA();
        }
        const QString location = router().currentLocation();
        expire();
        QCOMPARE(router().currentLocation(), location);
        if (what == u"sheet") QCOMPARE(openSheets(), 1);
        if (what != u"sheet") {
            QVERIFY(shown(QStringLiteral("logged-out-banner")));
            QVERIFY(trainingPage()->host().state().view->sessionId == _gameOfA);
        }
        signInAs(kAccountA);
        QCOMPARE(router().currentLocation(), location);
        if (what == u"sheet") {
            auto* name = qobject_cast<QLineEdit*>(find(QStringLiteral("st-name")));
            QVERIFY(name);
            QCOMPARE(name->text(), draftName);
            const int patches = countOf(QStringLiteral("PATCH"), QStringLiteral("/api/train/strategies/") + _a.strategy);
            click(QStringLiteral("st-save"));
            QVERIFY(settle([&] { return openSheets() == 0; }));
            QCOMPARE(countOf(QStringLiteral("PATCH"), QStringLiteral("/api/train/strategies/") + _a.strategy), patches + 1);
            return;
        }
        QVERIFY(gone(QStringLiteral("logged-out-banner")));
        QVERIFY(settle([&] { return gameIdle() && !trainingPage()->host().state().confirming; }));
        QCOMPARE(gameShown()->sessionId, _gameOfA);
        if (what == u"press") QVERIFY(gameShown()->qty > 0);
        const int steps = countOf(QStringLiteral("POST"), QStringLiteral("/api/train/sessions/%1/step").arg(_gameOfA));
        click(QStringLiteral("btn-next-bar"));
        QVERIFY(settle([&] { return countOf(QStringLiteral("POST"), QStringLiteral("/api/train/sessions/%1/step").arg(_gameOfA)) == steps + 1; }));
    }
};

QTEST_MAIN(IdentitySweep)

#include "test_identity_sweep.moc"
