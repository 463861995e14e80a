// Every page that shows server data through the asynchronous value view keeps its data while a
// refresh runs and after it failed, with the failure said above the data (what was not fetched,
// that what shows is from before, and a retry that fetches it again). A change of who is signed in
// is no refresh: every page that shows the trainee's data shows nothing of the identity before,
// only its loading form and then the new identity's data or failure. The whole program, offscreen,
// against the stub server.

#include <QtTest>

#include "support/mouse_input.h"

#include "design/feedback/vl_async_view.h"
#include "design/feedback/vl_pull_to_refresh.h"
#include "core/platform/links.h"
#include "e2e/app_driver.h"
#include "features/home/state/home_boards.h"
#include "features/home/state/home_profile.h"
#include "features/learn/state/learn_providers.h"
#include "features/lobby/state/lobby_providers.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

using namespace vl;

namespace {

// An answer that is not an object fails every read; one whose "data" is not an object reads as an
// empty object, which only the strict readers (the wallet) refuse.
enum class Failure { serverError, successFalse, notAnObject, dataNotAnObject };

class RefusingOpener final : public UrlOpener {
public:
    bool open(const QUrl&) override { return false; }
};
// Where the refresh, or the new identity's read, stands when the page is looked at.
enum class Moment { refreshing, failed };
// `anotherAccount` signs in anew with a token the stub reads as the same account; `approvedAccount`
// is another account of the stub's, signed in through its own sign-in, whose tokens the stub reads
// as that account's.
enum class Change { guestSignsIn, signOut, anotherAccount, approvedAccount };
// Reads one provider of a card again.
using Reread = std::function<void()>;

}  // namespace

Q_DECLARE_METATYPE(Failure)
Q_DECLARE_METATYPE(Moment)
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Reread)

class PageFailuresEndToEnd : public test::AppDriver {
    Q_OBJECT

public:
    PageFailuresEndToEnd() : AppDriver(test::Lookup::visible, test::WaitScope::currentPage) {}

private:
    // The next answers of `path` fail as `failure`, retries included, until the stub is reset.
    bool failNext(const QString& path, Failure failure) {
        // The first call and three retries of each reader of the path: after a sign-in several
        // providers fetch the profile at once.
        constexpr int kTimes = 16;
        switch (failure) {
            case Failure::serverError: return _stub.failNext(path, 503, "服务忙", kTimes);
            case Failure::successFalse:
                return _stub.answerNext(path, 200, Json{{"success", false}, {"message", "服务忙，稍后再来"}}, kTimes);
            case Failure::notAnObject: return _stub.answerNext(path, 200, Json::array({1, 2}), kTimes);
            case Failure::dataNotAnObject:
                return _stub.answerNext(path, 200, Json{{"success", true}, {"data", Json::array({1, 2})}}, kTimes);
        }
        return false;
    }

    // Three notches of the wheel up at the top of the page's list, then the pause that lets go.
    void pull() {
        VlPullToRefresh* puller = nullptr;
        for (auto* candidate : page()->findChildren<VlPullToRefresh*>())
            if (candidate->isVisible()) puller = candidate;
        QVERIFY(puller);
        test::wheelUpAtTop(puller->area()->viewport());
        _clock->advance(VlPullToRefresh::kWheelIdleMs);
        settle(3);
    }

    void signOut() {
        auto signedOut = test::probe(appContainer().notifier(authControllerProvider).signOut());
        QVERIFY(settle([&] { return signedOut->done; }));
    }

    // Starts `change` of who is signed in; a guest signing in signs in as the usual trainee.
    std::shared_ptr<test::TaskProbe<void>> changeIdentity(Change change) {
        AuthController& auth = appContainer().notifier(authControllerProvider);
        if (change == Change::signOut) return test::probe(auth.signOut());
        if (change == Change::approvedAccount) {
            const std::optional<Json> approved = _stub.approvedSignIn(QStringLiteral("b"));
            if (!approved) return nullptr;
            return test::probe(auth.signIn(jr::str(*approved, "token"), jr::str(*approved, "vl_token"), jr::str(*approved, "refresh_token")));
        }
        return test::probe(auth.signIn(test::makeToken(4e9)));
    }

    // The next answers of `path` wait until release(), the retries' included.
    bool holdAll(const QString& path) {
        return _stub.command(QStringLiteral("delay"), Json{{"path", path.toStdString()}, {"hold", true}, {"times", 16}}).has_value();
    }

    // A skeleton or a spinner on the page, the shared ones or a page's own.
    bool showsLoading() const {
        for (QWidget* w : page()->findChildren<QWidget*>()) {
            if (!w->isVisible()) continue;
            for (const QMetaObject* type = w->metaObject(); type; type = type->superClass()) {
                const QLatin1String name(type->className());
                if (QString(name).contains(u"Skeleton") || QString(name).contains(u"Spinner")) return true;
            }
        }
        return false;
    }

    // Whether `key` is on screen; "text:" and a start of a text: a label whose text starts with it.
    bool onScreen(const QString& key) const {
        if (!key.startsWith(u"text:")) return find(key) != nullptr;
        for (const VlTextLabel* label : page()->findChildren<VlTextLabel*>())
            if (label->isVisible() && label->text().startsWith(key.mid(5))) return true;
        return false;
    }

    // Lets the retries' waits pass until `key` shows on the page.
    bool shownAfterRetries(const QString& key) {
        return settle([&] {
            _clock->advance(100);
            QWidget* w = find(key);
            return w && w->isVisible();
        });
    }

private slots:
    void initTestCase() {
        startApp();
        if (QTest::currentTestFailed()) return;
        window()->resize(1360, 860);
    }

    void cleanupTestCase() { stopApp(); }

    void init() {
        QVERIFY(_stub.reset());
        signIn();
    }

    void refreshKeepsTheData_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("dataKey");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("label");
        QTest::addColumn<Moment>("moment");

        const QString profile = QStringLiteral("/api/train/profile");
        struct Page {
            const char* name;
            QString location, dataKey, path;
            Failure failure;
            QString label;
        };
        const QList<Page> pages{
            {"profile, 5xx", "/profile", "sec-net", profile, Failure::serverError, "训练画像"},
            {"profile, success false", "/profile", "sec-net", profile, Failure::successFalse, "训练画像"},
            {"statistics, not an object", "/stats", "stats-source", "/api/train/report", Failure::notAnObject,
             "数据报表"},
            {"home, 5xx", "/", "home-grid-2col", profile, Failure::serverError, "你的训练"},
            {"learn, 5xx", "/learn", "learn-lesson-candle", "/api/train/learn/course", Failure::serverError,
             "学习路线"},
            {"download, success false", "/download", "download-manifest", "/api/app/release", Failure::successFalse,
             "发布清单"},
        };
        for (const Page& page : pages)
            for (const Moment moment : {Moment::refreshing, Moment::failed})
                QTest::addRow("%s, %s", page.name, moment == Moment::refreshing ? "refreshing" : "failed")
                << page.location << page.dataKey << page.path << page.failure << page.label << moment;
    }

    void refreshKeepsTheData() {
        QFETCH(QString, location);
        QFETCH(QString, dataKey);
        QFETCH(QString, path);
        QFETCH(Failure, failure);
        QFETCH(QString, label);
        QFETCH(Moment, moment);
        router().go(QStringLiteral("/history"));  // a fresh page each time
        router().go(location);
        QVERIFY2(shown(dataKey), qPrintable(dataKey));
        turn();

        if (moment == Moment::refreshing)
            QVERIFY(_stub.holdNext(path));
        else
            QVERIFY(failNext(path, failure));
        pull();
        if (moment == Moment::refreshing) {
            QVERIFY2(settle([&] { return _network->unanswered() > 0; }), "the refresh runs");
            settle(3);
            QVERIFY2(find(dataKey) && find(dataKey)->isVisible(), "the data stays while the refresh runs");
            QVERIFY(!find(QStringLiteral("async-stale-note")));
            QVERIFY(!find(QStringLiteral("async-error-card")));
            QVERIFY(_stub.release());
            turn();
            return;
        }
        QVERIFY(shownAfterRetries(QStringLiteral("async-stale-note")));
        QVERIFY2(shown(dataKey), "the data stays after the refresh failed");
        QVERIFY(!find(QStringLiteral("async-error-card")));
        QVERIFY(textOf(QStringLiteral("async-stale-text")).startsWith(label + QStringLiteral("没刷新成功：")));

        QVERIFY(_stub.reset());  // the server answers again
        click(QStringLiteral("async-stale-retry"));
        QVERIFY2(gone(QStringLiteral("async-stale-note")), "the retry's answer takes the note away");
        QVERIFY(shown(dataKey));
    }

    void aCardWhoseReadFailedLetsItsFiguresGo_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("dataKey");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Reread>("reread");
        QTest::addColumn<bool>("failureCard");
        QTest::addColumn<Reread>("before");
        QTest::addColumn<bool>("goesWhileRead");
        QTest::addColumn<Moment>("moment");

        // `dataKey` shows the figures that `path` brings; after a failed read the card is absent
        // (or empty), or shows its own error card when `failureCard`. `before` makes the one who
        // looks someone the card shows to. `goesWhileRead`: the lobby's pattern and goal rows take
        // no room while their list is read again, as before it first came; they end the page, so
        // nothing that takes a click moves up in their place.
        struct Card {
            const char* name;
            QString location, dataKey, path;
            Reread reread;
            bool failureCard = false;
            Reread before = [] {};
            bool goesWhileRead = false;
        };
        const auto again = [](const auto& provider) { return Reread([provider] { appContainer().invalidate(provider); }); };
        // The home page lists the modes to a guest (and to a trainee without games).
        const Reread asGuest = [this] { signOut(); };
        const QList<Card> cards{
            {"home, recent games", "/", "home-recent", "/api/train/history", again(historyProvider)},
            {"home, daily question", "/", "daily-cta", "/api/train/daily", again(dailyQuestionProvider), true},
            {"home, course", "/", "home-learn-card", "/api/train/learn/course", again(learnCourseProvider)},
            {"home, leaderboard", "/", "home-leaderboard", "/api/train/leaderboard", again(leaderboardProvider)},
            {"home, tier badge", "/", "home-tier", "/api/train/tier", again(tierProvider)},
            {"home, achievements", "/", "home-achievements", "/api/train/achievements", again(achievementsProvider)},
            {"profile, notes", "/profile", "profile-notes", "/api/train/notes", again(trainNotesProvider)},
            {"lobby, games per mode", "/practice", "text:打过", "/api/train/profile", again(homeProfileProvider)},
            {"lobby, patterns", "/practice", "pattern-vol_break", "/api/train/patterns", again(trainPatternsProvider), true, [] {}, true},
            {"lobby, goals", "/practice", "lobby-goals", "/api/train/goals", again(trainGoalsProvider), true, [] {}, true},
            {"lobby, lesson icons", "/practice", "pattern-learn-vol_break", "/api/train/learn/links", again(learnLinksProvider)},
            {"strategy, its lesson", "/strategy/builtin-turtle", "strategy-learn", "/api/train/learn/links", again(learnLinksProvider)},
            {"training, the strategy it was opened with", "/training?mode=blind_a&strategy=builtin-turtle", "prep-strategy-name",
             "/api/train/strategies", again(strategyBookProvider)},
            {"training, the mode's conditions", "/training?mode=blind_a", "prep-conditions", "/api/train/modes", again(trainModesProvider),
             true},
            {"training, the pattern's line", "/training?mode=blind_a&pat=vol_break", "prep-pattern", "/api/train/patterns",
             again(trainPatternsProvider), true},
            {"training, the practice hint", "/training?mode=blind_a&strategy=builtin-turtle", "prep-practice",
             "/api/train/strategies/builtin-turtle/practice",
             again(strategyPracticeProvider(PracticeKey{"blind_a", std::nullopt, "builtin-turtle"}))},
            {"strategy, its record", "/strategy/builtin-turtle", "strategy-stats", "/api/train/strategies", again(strategyBookProvider)},
            {"home, modes", "/", "home-mode-blind_a", "/api/train/modes", again(trainModesProvider), true, asGuest},
            {"home, suggestion", "/", "suggestion-card", "/api/train/suggestion", again(suggestionProvider)},
            {"lesson, its stage", "/learn/candle", "learn-stage-rail-list", "/api/train/learn/course", again(learnCourseProvider)},
        };
        for (const Card& card : cards)
            for (const Moment moment : {Moment::refreshing, Moment::failed})
                QTest::addRow("%s, %s", card.name, moment == Moment::refreshing ? "read again" : "read again failed")
                    << card.location << card.dataKey << card.path << card.reread << card.failureCard << card.before
                    << card.goesWhileRead << moment;
    }

    // A card keeps its figures while they are read again, and lets them go when that read failed:
    // it shows what it shows for a failed read, not the figures from before with nothing said.
    void aCardWhoseReadFailedLetsItsFiguresGo() {
        QFETCH(QString, location);
        QFETCH(QString, dataKey);
        QFETCH(QString, path);
        QFETCH(Reread, reread);
        QFETCH(bool, failureCard);
        QFETCH(Reread, before);
        QFETCH(bool, goesWhileRead);
        QFETCH(Moment, moment);
        before();
        router().go(QStringLiteral("/download"));  // a fresh page each time
        router().go(location);
        QVERIFY2(settle([&] { return onScreen(dataKey); }), qPrintable(dataKey));
        turn();

        QVERIFY(moment == Moment::refreshing ? holdAll(path) : failNext(path, Failure::serverError));
        reread();
        if (moment == Moment::refreshing) {
            QVERIFY2(settle([&] { return _network->unanswered() > 0; }), "the read runs");
            settle(3);
            if (goesWhileRead) QVERIFY2(!onScreen(dataKey), "the row takes no room while it is read again");
            else QVERIFY2(onScreen(dataKey), "the figures stay while they are read again");
        } else {
            QVERIFY2(settle([&] {
                _clock->advance(100);
                return !onScreen(dataKey);
            }), "the figures go once their read failed");
            if (failureCard) {
                QVERIFY(shownAfterRetries(QStringLiteral("async-error-card")));
                QVERIFY(shown(QStringLiteral("async-error-retry")));
                QCOMPARE(qobject_cast<QAbstractButton*>(find(QStringLiteral("async-error-retry")))->text(), QStringLiteral("重试"));
            }
            QVERIFY(!find(QStringLiteral("async-stale-note")));
        }
        QVERIFY(_stub.release());
        QVERIFY(_stub.reset());
        turn();
    }

    void aChangeOfIdentityShowsNothingOfTheOneBefore_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("dataKey");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<bool>("guarded");
        QTest::addColumn<bool>("guestReads");
        QTest::addColumn<bool>("failureCard");
        QTest::addColumn<QString>("otherAccountAt");
        QTest::addColumn<Change>("change");
        QTest::addColumn<Moment>("moment");

        // `dataKey` shows only with the data that `paths` bring; `guarded` pages send a guest to
        // the login page; `guestReads`: the page reads `paths` for a guest too; `failureCard`: a
        // failed read shows the error card (else the part it fed is absent); `otherAccountAt`: where
        // another account is taken when the address names the account's own game or report.
        struct Page {
            const char* name;
            QString location, dataKey;
            QStringList paths;
            Failure failure;
            bool guarded, guestReads, failureCard = true;
            QString otherAccountAt = {};
        };
        const QString profile = QStringLiteral("/api/train/profile");
        const QList<Page> pages{
            {"home, the trainee's figures", "/", "home-verdict-card", {profile}, Failure::serverError, false, false},
            {"home, the course", "/", "home-learn-card", {"/api/train/learn/course"}, Failure::serverError, false, true, false},
            {"lobby", "/practice", "lobby-mode-grid", {"/api/train/modes"}, Failure::successFalse, false, true},
            {"learn", "/learn", "learn-lesson-candle", {"/api/train/learn/course"}, Failure::serverError, false, true},
            {"history", "/history", "record-h-act-new", {"/api/train/history"}, Failure::serverError, true, false},
            {"review", "/review?session=h-fin-3", "review-chart-notes",
             {"/api/train/sessions/h-fin-3", "/api/train/sessions/h-fin-3/review"}, Failure::serverError, true, false, true, "/review"},
            {"statistics", "/stats", "stats-source", {"/api/train/report"}, Failure::notAnObject, true, false},
            {"wallet", "/wallet", "wallet-rule-0", {"/api/train/wallet"}, Failure::dataNotAnObject, true, false},
            {"strategies", "/strategy", "strategy-builtin-turtle", {"/api/train/strategies"}, Failure::serverError, true, false},
            {"saved reports", "/backtest/runs", "saved-runs-refresh", {"/api/train/backtest-runs"}, Failure::serverError, true,
             false},
            {"saved report", "/backtest/runs/", "saved-run-header", {"/api/train/backtest-runs/"}, Failure::serverError, true,
             false, true, "/backtest/runs"},
            {"profile", "/profile", "sec-net", {profile}, Failure::serverError, true, false},
        };
        const QList<QPair<const char*, Change>> changes{{"guest signs in", Change::guestSignsIn},
                                                       {"signed out", Change::signOut},
                                                       {"another account", Change::anotherAccount},
                                                       {"another account of the stub", Change::approvedAccount}};
        for (const Page& page : pages)
            for (const auto& [changeName, change] : changes)
                for (const Moment moment : {Moment::refreshing, Moment::failed})
                    QTest::addRow("%s, %s, %s", page.name, changeName, moment == Moment::refreshing ? "read pending" : "read failed")
                        << page.location << page.dataKey << page.paths << page.failure << page.guarded << page.guestReads << page.failureCard
                        << page.otherAccountAt << change << moment;
    }

    // After a sign-in, a sign-out or a change of account, while the new identity's read is pending
    // and after it failed, the page never shows the data read for the identity before: it shows
    // its loading form, then its failure; a guarded page gives way to the login page.
    void aChangeOfIdentityShowsNothingOfTheOneBefore() {
        QFETCH(QString, location);
        QFETCH(QString, dataKey);
        QFETCH(QStringList, paths);
        QFETCH(Failure, failure);
        QFETCH(bool, guarded);
        QFETCH(bool, guestReads);
        QFETCH(bool, failureCard);
        QFETCH(QString, otherAccountAt);
        QFETCH(Change, change);
        QFETCH(Moment, moment);
        if (location == u"/backtest/runs/") {  // a saved report of its own
            const std::optional<Json> seeded = _stub.command(QStringLiteral("backtest/seed-runs"), Json{{"count", 1}});
            QVERIFY(seeded);
            const QString id = toQString(seeded->at("ids").at(0));
            location += id;
            paths = {paths.first() + id};
        } else if (location == u"/backtest/runs") {
            QVERIFY(_stub.command(QStringLiteral("backtest/seed-runs"), Json{{"count", 2}}));
        }
        if (change == Change::guestSignsIn) signOut();
        // Whether the page shows data of the identity before.
        const bool before = change != Change::guestSignsIn || (!guarded && guestReads);
        // A fresh page each time, once the one before has gone with what it held on screen (a
        // report read again under the same id would otherwise show the failure of the row before).
        router().go(QStringLiteral("/download"));
        turn();
        router().go(location);
        if (before) QVERIFY2(shown(dataKey), qPrintable(dataKey));
        if (change == Change::guestSignsIn && guarded) QVERIFY(shown(QStringLiteral("login-page")));
        turn();

        for (const QString& path : paths) QVERIFY(moment == Moment::refreshing ? holdAll(path) : failNext(path, failure));
        // Looked for on every pass once the identity changed.
        const int identityBefore = appContainer().read(authControllerProvider).revision;
        bool leaked = false;
        const auto looking = [&](const std::function<bool()>& done) {
            return settle([&] {
                if (appContainer().read(authControllerProvider).revision != identityBefore) leaked = leaked || find(dataKey);
                return done();
            });
        };
        auto changing = changeIdentity(change);
        QVERIFY2(changing, qPrintable(_stub.errorString()));
        QVERIFY(looking([&] { return changing->done; }));

        const bool guest = change == Change::signOut;
        if (change == Change::approvedAccount && !otherAccountAt.isEmpty()) {
            QVERIFY(looking([&] { return router().currentLocation() == otherAccountAt; }));
            settle(3);
        } else if (guest && guarded) {
            QVERIFY(looking([&] { QWidget* w = find(QStringLiteral("login-page")); return w && w->isVisible(); }));
        } else if (guest && !guestReads) {
            QVERIFY(looking([&] { return !find(dataKey); }));
        } else if (moment == Moment::refreshing) {
            QVERIFY(looking([&] { return _network->unanswered() > 0 && showsLoading(); }));
            settle(3);
            QVERIFY(!find(QStringLiteral("async-error-card")));
        } else if (failureCard) {
            QVERIFY(looking([&] {
                _clock->advance(100);
                return find(QStringLiteral("async-error-card")) != nullptr;
            }));
        } else {
            // Past the last retry.
            for (int wait = 0; wait < 10; ++wait) QVERIFY(looking([&] { _clock->advance(10'000); return true; }));
            QVERIFY(looking([&] { return _network->unanswered() == 0; }));
        }
        QVERIFY2(!leaked, "the identity before's data showed");
        QVERIFY(!find(dataKey));
        QVERIFY(!find(QStringLiteral("async-stale-note")));
        QVERIFY(_stub.release());
        QVERIFY(_stub.reset());
        turn();
    }

    void aStrategyPickedBeforeAChangeOfAccountIsNotSent_data() {
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("kept");
        // A new token of the same account is that account again: its world, the pick included, goes on.
        QTest::newRow("the same account anew") << Change::anotherAccount << true;
        QTest::newRow("another account of the stub") << Change::approvedAccount << false;
    }

    // A strategy picked on the prep screen is the choice of whoever picked it: once another account
    // is signed in, the prep screen no longer names it and the start sends no strategy; the same
    // account signing in anew keeps it.
    void aStrategyPickedBeforeAChangeOfAccountIsNotSent() {
        QFETCH(Change, change);
        router().go(QStringLiteral("/download"));
        router().go(QStringLiteral("/training?mode=blind_a"));
        QVERIFY(shown(QStringLiteral("prep-strategy")));
        QVERIFY(!find(QStringLiteral("prep-strategy-name")));
        click(QStringLiteral("prep-strategy"));
        QVERIFY(shown(QStringLiteral("pick-strategy-builtin-turtle")));
        clickNow(QStringLiteral("pick-strategy-builtin-turtle"));
        QVERIFY(shown(QStringLiteral("prep-strategy-name")));
        QVERIFY(settle([&] { return openSheets() == 0; }));

        auto changing = changeIdentity(change);
        QVERIFY2(changing, qPrintable(_stub.errorString()));
        QVERIFY(settle([&] { return changing->done; }));
        QVERIFY(shown(QStringLiteral("prep-start")));
        QVERIFY(shown(QStringLiteral("prep-conditions")));
        QFETCH(bool, kept);
        if (kept) {
            QVERIFY2(find(QStringLiteral("prep-strategy-name")), "the same account lost its pick");
            return;
        }
        QVERIFY2(!find(QStringLiteral("prep-strategy-name")), "the prep screen still names the pick of the account before");

        const qsizetype opened = requestsTo(QStringLiteral("POST"), QStringLiteral("/sessions")).size();
        click(QStringLiteral("prep-start"));
        QVERIFY(settle([&] { return requestsTo(QStringLiteral("POST"), QStringLiteral("/sessions")).size() > opened; }));
        const Json body = requestsTo(QStringLiteral("POST"), QStringLiteral("/sessions")).last().json();
        QVERIFY2(!body.contains("strategy_id"), "the start sent the strategy of the account before");
        turn();
    }

    // With VL_SCREENSHOT_DIR set: the pages and their error cards in both themes, wide and at 700.
    void screenshots() {
        const QString dir = qEnvironmentVariable("VL_SCREENSHOT_DIR");
        if (dir.isEmpty()) QSKIP("VL_SCREENSHOT_DIR not set");
        const QStringList pages{"/practice", "/", "/profile", "/stats", "/download", "/wallet", "/strategy"};
        inEachThemeAndSize({QSize(1360, 860), QSize(700, 860)}, [&](const QString& theme, const QSize& size) {
            for (const QString& location : pages) {
                router().go(location);
                turn();
                const QString name = location == u"/" ? QStringLiteral("home") : location.mid(1);
                QVERIFY(saveGrab(QStringLiteral("%1/%2-%3-%4.png").arg(dir, name, theme).arg(size.width())));
            }
            router().go(QStringLiteral("/practice"));
            turn();
            tap(QStringLiteral("lobby-community"), 3);
            turn();
            QVERIFY(saveGrab(QStringLiteral("%1/community-%2-%3.png").arg(dir, theme).arg(size.width())));
            for (VlSheetRoute* route : window()->findChildren<VlSheetRoute*>()) route->dismiss();
            turn();
            auto expired = test::probe(appContainer().notifier(authControllerProvider).markUnauthorized());
            settle([&] { return expired->done; });
            turn();
            QVERIFY(saveGrab(QStringLiteral("%1/expired-%2-%3.png").arg(dir, theme).arg(size.width())));
            {
                RefusingOpener refusing;
                UrlOpener* previous = UrlOpener::setCurrent(&refusing);
                router().go(QStringLiteral("/login"));
                turn();
                tap(QStringLiteral("login-wechat"), 3);
                turn();
                QVERIFY(saveGrab(QStringLiteral("%1/login-no-browser-%2-%3.png").arg(dir, theme).arg(size.width())));
                UrlOpener::setCurrent(previous);
            }
            snackbars()->clear();
            signIn();
            QVERIFY(failNext(QStringLiteral("/api/train/modes"), Failure::serverError));
            router().go(QStringLiteral("/practice"));
            turn();
            pull();
            shownAfterRetries(QStringLiteral("async-error-card"));
            QVERIFY(saveGrab(QStringLiteral("%1/practice-failed-%2-%3.png").arg(dir, theme).arg(size.width())));
            QVERIFY(_stub.reset());
            signIn();
            // A failed refresh keeps the page, with the failure said above it.
            for (const auto& [location, path] : {std::pair{QStringLiteral("/"), QStringLiteral("/api/train/profile")},
                                                 std::pair{QStringLiteral("/profile"), QStringLiteral("/api/train/profile")},
                                                 std::pair{QStringLiteral("/stats"), QStringLiteral("/api/train/report")}}) {
                router().go(location);
                turn();
                QVERIFY(failNext(path, Failure::serverError));
                pull();
                shownAfterRetries(QStringLiteral("async-stale-note"));
                const QString name = location == u"/" ? QStringLiteral("home") : location.mid(1);
                QVERIFY(saveGrab(QStringLiteral("%1/%2-refresh-failed-%3-%4.png").arg(dir, name, theme).arg(size.width())));
                QVERIFY(_stub.reset());
                signIn();
            }
            // A closed family's card.
            router().go(QStringLiteral("/profile"));
            QVERIFY(shown(QStringLiteral("sec-net")));
            if (find(QStringLiteral("profile-family-futures"))) {
                click(QStringLiteral("profile-family-futures"));
                turn();
                QVERIFY(saveGrab(QStringLiteral("%1/profile-family-%2-%3.png").arg(dir, theme).arg(size.width())));
                click(QStringLiteral("profile-family-all"));
            }
        });
        window()->resize(1360, 860);
    }

    // With VL_SCREENSHOT_DIR set: the pages after a sign-in, a sign-out and a change of account whose
    // new reads fail, in both themes, wide and at 700.
    void identityChangeScreenshots() {
        const QString dir = qEnvironmentVariable("VL_SCREENSHOT_DIR");
        if (dir.isEmpty()) QSKIP("VL_SCREENSHOT_DIR not set");
        const QStringList reads{"/api/train/profile", "/api/train/learn/course", "/api/train/modes", "/api/train/report",
                                "/api/train/history", "/api/train/notes", "/api/train/strategies", "/api/train/wallet"};
        const QStringList pages{"/", "/practice", "/learn", "/profile", "/stats", "/history", "/strategy"};
        const QList<QPair<const char*, Change>> changes{
            {"signed-in", Change::guestSignsIn}, {"signed-out", Change::signOut}, {"switched", Change::anotherAccount},
            {"to-b", Change::approvedAccount}};
        inEachThemeAndSize({QSize(1360, 860), QSize(700, 860)}, [&](const QString& theme, const QSize& size) {
            for (const auto& [changeName, change] : changes)
                for (const QString& location : pages) {
                    QVERIFY(_stub.reset());
                    signIn();
                    if (change == Change::guestSignsIn) signOut();
                    router().go(QStringLiteral("/download"));
                    router().go(location);
                    turn();
                    for (const QString& path : reads) QVERIFY(failNext(path, Failure::serverError));
                    if (change == Change::guestSignsIn) {
                        signIn();
                    } else {
                        auto changing = changeIdentity(change);
                        QVERIFY2(changing, qPrintable(_stub.errorString()));
                        QVERIFY(settle([&] { return changing->done; }));
                    }
                    for (int wait = 0; wait < 10; ++wait) settle([&] { _clock->advance(10'000); return true; });
                    turn();
                    const QString name = location == u"/" ? QStringLiteral("home") : location.mid(1);
                    QVERIFY(saveGrab(QStringLiteral("%1/%2-%3-%4-%5.png").arg(dir, name, QString::fromLatin1(changeName), theme).arg(size.width())));
                }
        });
        QVERIFY(_stub.reset());
        signIn();
        window()->resize(1360, 860);
    }
};

QTEST_MAIN(PageFailuresEndToEnd)
#include "test_page_failures.moc"
