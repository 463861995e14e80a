#pragma once
// The identity sweep's two accounts and what it reads, shared by its runs over the route table and
// over the sheet registry (see test_identity_sweep.cpp).

#include "core/network/api_providers.h"
#include "design/feedback/vl_snackbar.h"
#include "design/sheets/vl_sheet.h"
#include "e2e/sweep_tables.h"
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

namespace vl::test {

namespace identity {

inline const QString kAccountA = QStringLiteral("trader-amber");
inline const QString kAccountB = QStringLiteral("trader-birch");

// How B arrives after A signed out.
enum class Reads { answering, failing };

// What an account's world holds that no other account's does.
struct World {
    QStringList texts;  // what a screen may show: instruments, strategy and report names, nickname
    QStringList ids;    // what a request may carry: game, strategy and saved report ids
    QString finishedGame, strategy, run;
};

inline QString text(const Json& value) { return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString(); }

// Every visible text of `root` and its widgets: labels, buttons, fields and accessible names.
inline QStringList visibleTexts(QWidget* root) {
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

}  // namespace identity

using namespace identity;

class IdentitySweepDriver : public SweepDriver {
public:
    IdentitySweepDriver() : SweepDriver(Lookup::visible, WaitScope::window) {}

protected:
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

    // The address where A opens `route` with its own data.
    QString locationOfA(VlRouteId route) const {
        // A game under A's own strategy, so that its name shows.
        if (route == VlRouteId::training) return QStringLiteral("/training?mode=blind_a&strategy=") + _a.strategy;
        return test::routeSample(route, _world).location;
    }
    // A's world as the samples stand on it.
    test::SampleWorld samplesOfA() const {
        test::SampleWorld world;
        world.finishedGame = _a.finishedGame;
        world.savedRun = _a.run;
        world.strategy = _a.strategy;
        world.ownStrategy = _a.strategy;
        return world;
    }

    void startSweep() {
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
    void stopSweep() {
        stopApp();
        _relay.reset();
    }

    // Each row starts on a stub that forgot every game: A's world comes back the same, as it is
    // derived from A's name, and A asks first, so its saved report and job keep their ids.
    void startRow() {
        closeOverlays();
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
        useWorld(samplesOfA());
    }

};

}  // namespace vl::test
