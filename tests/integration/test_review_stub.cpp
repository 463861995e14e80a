// The stub server's reviews over loopback, read by the training repository: a review worked out from
// a played session (trips with the reasons the orders gave and their exits, the game's own goal
// judged on its trades, equal curves, rule actions, gaps with a repeat, waves, the after-quit
// stretch), its shapes (a short rule curve, a recipe that changed or is
// missing, too few usual games), the games a new trainee's record starts with, and 404 for a
// session the server does not know.

#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/network/qt_http_transport.h"
#include "features/profile/model/profile_records.h"
#include "features/training/data/train_repository.h"
#include "features/training/model/review_texts.h"
#include "support/stub_server.h"

#include <qcoro/qcorotask.h>
#include <QtTest>

using namespace vl;
using namespace vl::test;

namespace {

struct Reviewed {
    SessionReview review;
    DataRecipeView recipe;
};

struct Order {
    int steps;
    FillSide side;
    std::optional<QString> reason;
};

// Buys for a breakout, sells at the target, buys again without a reason and holds that to the end.
QCoro::Task<Reviewed> playAndReview(TrainRepository& r, std::optional<QString> goal = std::nullopt) {
    QCoro::Task<SessionView> open = r.createSession(QStringLiteral("blind_a"), false, true, std::nullopt, std::nullopt, goal);
    const SessionView opened = co_await open;
    const QString id = opened.sessionId;
    const QList<Order> orders{{6, FillSide::buy, QStringLiteral("breakout")}, {9, FillSide::sell, QStringLiteral("target")},
                              {8, FillSide::buy, std::nullopt}};
    for (const Order& o : orders) {
        QCoro::Task<SessionView> step = r.step(id, o.steps);
        co_await step;
        QCoro::Task<SessionView> order =
            r.order(id, o.side, std::nullopt, o.side == FillSide::buy ? std::optional(0.5) : std::nullopt, o.reason);
        co_await order;
    }
    QCoro::Task<SessionView> step = r.step(id, 5);
    co_await step;
    QCoro::Task<SessionView> finish = r.finish(id);
    co_await finish;
    QCoro::Task<SessionReview> review = r.review(id);
    Reviewed out;
    out.review = co_await review;
    QCoro::Task<DataRecipeView> recipe = r.dataRecipe(id);
    out.recipe = co_await recipe;
    co_return out;
}

// Plays `orders` (steps, then a side) to the end of the game and settles it; answers the view.
QCoro::Task<SessionView> playToTheEnd(TrainRepository& r, QList<Order> orders) {
    QCoro::Task<SessionView> open = r.createSession(QStringLiteral("blind_a"), false, true);
    const SessionView opened = co_await open;
    const QString id = opened.sessionId;
    for (const Order& o : orders) {
        QCoro::Task<SessionView> step = r.step(id, o.steps);
        co_await step;
        QCoro::Task<SessionView> order = r.order(id, o.side, std::nullopt, o.side == FillSide::buy ? std::optional(0.5) : std::nullopt);
        co_await order;
    }
    QCoro::Task<SessionView> end = r.step(id, 500);
    co_await end;
    QCoro::Task<SessionView> finish = r.finish(id);
    co_return co_await finish;
}

// The position at each bar's close, from the fills.
QList<qint64> positionsOf(const SessionView& view) {
    QList<qint64> held;
    qint64 qty = 0;
    int next = 0;
    for (int i = 0; i < view.bars.size(); ++i) {
        for (; next < view.fills.size() && view.fills[next].barIndex <= i; ++next)
            qty += (view.fills[next].isBuySide() ? 1 : -1) * view.fills[next].qty;
        held << qty;
    }
    return held;
}

// A past game as every page that names it reads it: its view, review and recipe, its history
// row and its profile note (if any).
struct PastGame {
    SessionView view;
    SessionReview review;
    DataRecipeView recipe;
    std::optional<SessionRecord> row;
    std::optional<TrainNote> note;
    std::optional<int> failure;  // the status of the call that failed
};

QCoro::Task<void> readPastGame(TrainRepository& r, QString id, PastGame& out) {
    QCoro::Task<SessionView> view = r.getSession(id);
    out.view = co_await view;
    QCoro::Task<SessionReview> review = r.review(id);
    out.review = co_await review;
    QCoro::Task<DataRecipeView> recipe = r.dataRecipe(id);
    out.recipe = co_await recipe;
    for (int offset = 0;;) {
        QCoro::Task<HistoryFeed> history = r.historyPage(QStringLiteral("all"), true, std::nullopt, offset);
        const HistoryFeed feed = co_await history;
        for (const SessionRecord& row : feed.items)
            if (row.sessionId == id) out.row = row;
        offset += int(feed.items.size());
        if (feed.items.isEmpty() || offset >= feed.total) break;
    }
    QCoro::Task<QList<TrainNote>> listed = r.listNotes();
    const QList<TrainNote> notes = co_await listed;
    for (const TrainNote& note : notes)
        if (note.sessionId == id) out.note = note;
}

QCoro::Task<PastGame> pastGame(TrainRepository& r, QString id) {
    PastGame out;
    try {
        QCoro::Task<void> read = readPastGame(r, id, out);
        co_await read;
    } catch (const ApiException& e) {
        out.failure = e.statusCode().value_or(0);
    }
    co_return out;
}

QCoro::Task<std::optional<int>> statusOfUnknown(TrainRepository& r, bool recipe) {
    try {
        if (recipe) {
            QCoro::Task<DataRecipeView> fetch = r.dataRecipe(QStringLiteral("s-unknown"));
            co_await fetch;
        } else {
            QCoro::Task<SessionReview> fetch = r.review(QStringLiteral("s-unknown"));
            co_await fetch;
        }
    } catch (const ApiException& e) {
        co_return e.statusCode();
    }
    co_return std::nullopt;
}

}  // namespace

class TestReviewStub : public QObject {
    Q_OBJECT
    StubServer _stub;
    std::shared_ptr<ApiClient> _client;
    std::unique_ptr<TrainRepository> _repository;

    void shape(const Json& body) {
        QVERIFY(QCoro::waitFor([](std::shared_ptr<ApiClient> c, Json b) -> QCoro::Task<bool> {
            QCoro::Task<Json> post = c->post(QStringLiteral("/api/stub/review/shape"), b);
            co_await post;
            co_return true;
        }(_client, body)));
    }

private slots:
    void initTestCase() {
        QVERIFY2(_stub.isRunning(), qPrintable(_stub.errorString()));
        _client = std::make_shared<ApiClient>(ApiClient::Setup{
            ApiConfig{_stub.baseUrl()},
            [] { return QStringLiteral("0123456789abcdef0123456789abcdef"); },
            [] { return std::optional<QString>(); },
            [] { return 1; },
            []() -> QCoro::Task<bool> { co_return false; },
            []() -> QCoro::Task<void> { co_return; },
            std::make_shared<QtHttpTransport>(),
        });
        _repository = std::make_unique<TrainRepository>(_client);
    }
    void init() { QVERIFY(_stub.reset()); }
    void cleanupTestCase() {
        _repository.reset();
        _client->close();
    }

    void reviewOfAPlayedGame() {
        const Reviewed got = QCoro::waitFor(playAndReview(*_repository));
        const SessionReview& r = got.review;
        QCOMPARE(r.trips.size(), 1);
        QCOMPARE(r.openLots.size(), 1);
        QCOMPARE(r.trips[0].openReason, std::optional<QString>(QStringLiteral("突破前高")));
        QCOMPARE(r.trips[0].closeReason, std::optional<QString>(QStringLiteral("到目标价")));
        QCOMPARE(r.openLots[0].openReason, std::optional<QString>());
        QVERIFY(r.trips[0].causeLabel && r.trips[0].why);
        QVERIFY(r.hasCurves() && r.hasRule());
        QVERIFY(!r.ruleActions.isEmpty());
        QVERIFY(!r.gaps.isEmpty());
        QVERIFY(r.gaps[0].repeat.has_value());
        QVERIFY(r.bestWave && r.worstWave);
        QVERIFY(!r.tailBars.isEmpty() && r.afterQuitPct);
        QVERIFY(r.vsUsual && r.vsUsual->enough() && r.vsUsual->drill);
        QVERIFY(r.byRule && r.lesson);
        QVERIFY(!r.goal);  // a game without a goal has none to judge
        QCOMPARE(got.recipe.consistent, std::optional(true));
        QVERIFY(got.recipe.dataRecipe.has_value());
    }

    // The goal block is the game's own goal, judged on its trades.
    void theGoalIsTheGamesOwn_data() {
        QTest::addColumn<QString>("goal");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("detail");
        QTest::newRow("hold a winner") << "hold_winner" << "拿住赚钱的单" << "盈利单至少拿满 5 根";
        QTest::newRow("fewer trades") << "fewer_trades" << "少动手" << "一局不超过 3 次开仓";
    }
    void theGoalIsTheGamesOwn() {
        QFETCH(QString, goal);
        const SessionReview r = QCoro::waitFor(playAndReview(*_repository, goal)).review;
        QVERIFY(r.goal);
        QTEST(r.goal->title, "title");
        QTEST(r.goal->detail, "detail");
        // Two openings; a winner counts as held whether it was closed after 5 bars or is still open.
        const ReviewTrip& trip = r.trips[0];
        const ReviewOpenLot& lot = r.openLots[0];
        const bool done = goal == u"fewer_trades" || (trip.pnl > 0 && trip.holdBars >= 5) ||
                          (lot.pnl > 0 && lot.holdBars >= 5);
        QCOMPARE(r.goal->done, std::optional(done));
    }

    void shapes_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("hasRule");
        QTest::addColumn<std::optional<bool>>("consistent");
        QTest::addColumn<bool>("recipe");
        QTest::addColumn<bool>("enough");
        QTest::newRow("short rule curve") << QByteArray(R"({"rule_curve":"short"})") << false << std::optional(true) << true << true;
        QTest::newRow("recipe changed") << QByteArray(R"({"recipe":"changed"})") << true << std::optional(false) << true << true;
        QTest::newRow("recipe absent") << QByteArray(R"({"recipe":"absent"})") << true << std::optional<bool>() << false << true;
        QTest::newRow("few usual games") << QByteArray(R"({"usual":"thin"})") << true << std::optional(true) << true << false;
    }
    void shapes() {
        QFETCH(QByteArray, body);
        shape(Json::parse(body.constData()));
        const Reviewed got = QCoro::waitFor(playAndReview(*_repository));
        QTEST(got.review.hasRule(), "hasRule");
        QVERIFY(got.review.hasCurves());
        QTEST(got.recipe.consistent, "consistent");
        QTEST(got.recipe.dataRecipe.has_value(), "recipe");
        QTEST(got.review.vsUsual->enough(), "enough");
    }

    // Every gap, trip and entry the review names is one of the game's own: a stretch inside the
    // game, held or watched as the fills say, acted on at a bar with a fill; the cause line names
    // only bars where the trainee traded; the entry and exit notes are the bars' own moves.
    void theReviewNamesOnlyWhatHappened() {
        const SessionView played = QCoro::waitFor(playToTheEnd(
            *_repository, {{3, FillSide::buy, {}}, {7, FillSide::sell, {}}, {10, FillSide::buy, {}}, {12, FillSide::sell, {}},
                           {13, FillSide::buy, {}}}));
        const SessionReview r = QCoro::waitFor(_repository->review(played.sessionId));
        const QList<qint64> held = positionsOf(played);
        const int last = int(played.bars.size()) - 1;
        QSet<int> fillBars;
        for (const TrainFill& f : played.fills) fillBars << f.barIndex;
        const auto openedFrom = [&](int row) {
            while (row > 0 && held[row - 1] != 0) --row;
            return row;
        };
        QVERIFY(!r.gaps.isEmpty());
        for (const ReviewGap& g : r.gaps) {
            const QString where = QStringLiteral("#%1→#%2: %3").arg(g.fromI).arg(g.toI).arg(gapCauseText(g));
            QVERIFY2(0 <= g.fromI && g.fromI <= g.toI && g.toI <= last, qPrintable(where));
            QVERIFY2(g.bars == g.toI - g.fromI + 1, qPrintable(where));
            for (int k = g.fromI; k <= g.toI; ++k) QVERIFY2((held[k] != 0) == g.youIn, qPrintable(where));
            if (g.youIn) {
                QCOMPARE(g.yourI, std::optional(openedFrom(g.fromI)));
                QVERIFY(g.kind == u"early_entry" || g.kind == u"no_stop" || g.kind == u"held_too_long");
            } else {
                const bool justSold = g.fromI > 0 && held[g.fromI - 1] != 0;
                QCOMPARE(g.yourI, justSold ? std::optional(g.fromI) : std::nullopt);
                QCOMPARE(g.kind, std::optional<QString>(justSold ? "early_exit" : "late_entry"));
            }
            if (g.yourI) QVERIFY2(fillBars.contains(*g.yourI), qPrintable(where));
            if (g.refI) QCOMPARE(*g.refI, g.fromI);
        }
        QCOMPARE(r.trips.size(), 2);
        QCOMPARE(r.openLots.size(), 1);
        for (const ReviewTrip& t : r.trips) {
            QVERIFY(fillBars.contains(t.openI) && fillBars.contains(t.closeI));
            QCOMPARE(t.holdBars, t.closeI - t.openI);
            QCOMPARE(t.entryBars, 5);
            QCOMPARE(t.entryPct, std::optional(std::round((played.bars[t.openI + 5].close / t.openPrice - 1) * 10000) / 100));
            QCOMPARE(t.afterBars, 5);
            double best = 0;
            for (int k = 1; k <= 5; ++k) best = std::max(best, played.bars[t.closeI + k].close / t.closePrice - 1);
            QCOMPARE(t.bestPct.has_value(), best > 0);
        }
        QCOMPARE(r.openLots[0].openI, played.fills.last().barIndex);
        QCOMPARE(r.openLots[0].holdBars, last - r.openLots[0].openI);
        QCOMPARE(r.inBars + r.outBars, played.cursor);
    }

    // The past games a trainee starts with, the ones the profile's notes name among them, are
    // finished games with a review; their history row and note show that game's own result.
    void pastGamesHaveReviews_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("noted");
        QTest::newRow("history row") << "h-fin-3" << false;
        QTest::newRow("history row without orders") << "h-untouched-2" << false;
        QTest::newRow("noted game") << "s-demo-1" << true;
        QTest::newRow("achievement's game") << "s-demo-2" << true;
    }
    void pastGamesHaveReviews() {
        QFETCH(QString, id);
        QFETCH(bool, noted);
        const PastGame game = QCoro::waitFor(pastGame(*_repository, id));
        QCOMPARE(game.failure, std::optional<int>());
        QCOMPARE(game.view.sessionId, id);
        QVERIFY(game.view.isFinished() && game.view.score);
        QVERIFY(game.review.hasCurves());
        QCOMPARE(game.review.trips.size() + game.review.openLots.size() > 0, !game.view.fills.isEmpty());
        QVERIFY(game.recipe.dataRecipe.has_value());
        QVERIFY(game.row.has_value());
        QCOMPARE(game.row->returnPct(), std::optional(game.view.score->returnPct));
        QCOMPARE(game.note.has_value(), noted);
        if (game.note) {
            QCOMPARE(game.note->returnPct, std::optional(game.view.score->returnPct));
            QCOMPARE(game.note->displayName, game.view.displayName);
            QCOMPARE(std::optional(game.note->note), game.view.note);
        }
    }

    void unknownSessionIsNotFound() {
        QCOMPARE(QCoro::waitFor(statusOfUnknown(*_repository, false)), std::optional(404));
        QCOMPARE(QCoro::waitFor(statusOfUnknown(*_repository, true)), std::optional(404));
    }
};

QTEST_GUILESS_MAIN(TestReviewStub)
#include "test_review_stub.moc"
