// The stub's session simulator through the real repository over loopback: it must play like the
// server, so the pages and the session controller can be tested against it. Expected fill prices
// come from the bars a session played to the end reveals (the tests' stub deals every game of a bar
// frequency the same path unless a test asks for drawn games). What it reports of a game (days,
// openings, drawdowns, rewards, the game before) must follow the trades made.

#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/network/qt_http_transport.h"
#include "features/training/data/train_repository.h"
#include "support/stub_server.h"
#include "support/scripted_client.h"
#include "support/token_maker.h"

#include <qcoro/qcorotask.h>
#include <QSet>
#include <QtTest>
#include <cmath>
#include <functional>

using namespace vl;
using namespace vl::test;

namespace {

struct Outcome {
    std::optional<SessionView> view;
    std::optional<int> status;
    std::optional<QString> reason;
    QString message;
};

QCoro::Task<Outcome> catching(QCoro::Task<SessionView> task) {
    Outcome outcome;
    try {
        SessionView view = co_await std::move(task);
        outcome.view = std::move(view);
    } catch (const ApiException& e) {
        outcome.status = e.statusCode();
        outcome.reason = e.reason();
        outcome.message = e.message();
    }
    co_return outcome;
}

Outcome call(QCoro::Task<SessionView> task) { return QCoro::waitFor(catching(std::move(task))); }

SessionView must(QCoro::Task<SessionView> task) {
    Outcome outcome = call(std::move(task));
    if (!outcome.view) qFatal("session call failed: %s", qPrintable(outcome.message));
    return *outcome.view;
}

double round2(double v) { return std::round(v * 100) / 100; }

// Whether `price` lies on the grid of `step`.
bool onStep(double price, double step) { return std::fabs(price / step - std::round(price / step)) < 1e-6; }

// A client that asks as the guest `guest`, signed in as `user` when one is given.
std::shared_ptr<ApiClient> clientAs(const QString& baseUrl, const QString& guest, std::optional<QString> user) {
    const std::optional<QString> token = user ? std::optional(makeJwt(Json{{"sub", user->toStdString()}, {"exp", 4.0e9}})) : std::nullopt;
    return std::make_shared<ApiClient>(ApiClient::Setup{
        ApiConfig{baseUrl},
        [guest] { return guest; },
        [token] { return token; },
        [] { return 1; },
        []() -> QCoro::Task<bool> { co_return false; },
        []() -> QCoro::Task<void> { co_return; },
        std::make_shared<QtHttpTransport>(),
    });
}

template <class T>
QCoro::Task<std::optional<int>> statusOf(QCoro::Task<T> task) {
    try {
        static_cast<void>(co_await std::move(task));
    } catch (const ApiException& e) {
        co_return e.statusCode();
    }
    co_return std::nullopt;
}

// The status of a call that fails on the server, or none when it succeeds.
template <class T>
std::optional<int> failureStatus(QCoro::Task<T> task) { return QCoro::waitFor(statusOf(std::move(task))); }

// The first bar after `entry` whose range reaches `level` against a position of that side.
std::optional<int> firstReach(const QList<KlineBar>& bars, int entry, double level, bool isLong) {
    for (int k = entry + 1; k < bars.size(); ++k)
        if (isLong ? bars[k].low <= level : bars[k].high >= level) return k;
    return std::nullopt;
}

// Which level a bracket case sets, and what the bar after the entry must look like for it.
enum class Case { stopInside, takeInside, gapThroughStop, bothInOneBar };

struct Plan {
    int entryRow = -1;  // the bar bought (or shorted) at its close
    std::optional<double> stop;
    std::optional<double> take;
    double fillPrice = 0;
    const char* kind = "";
};

// Finds the first bar after which the case happens, and the levels that make it happen.
Plan planFor(Case c, const QList<KlineBar>& bars, bool isLong) {
    for (int k = 2; k < bars.size(); ++k) {
        const KlineBar& bar = bars[k];
        const double entry = bars[k - 1].close;
        Plan p;
        p.entryRow = k - 1;
        // Prices mirrored for a short: "down" is against the position.
        const double adverse = isLong ? bar.low : bar.high;
        const double favourable = isLong ? bar.high : bar.low;
        const auto worse = [&](double a, double b) { return isLong ? a < b : a > b; };
        const double safeOpenSide = isLong ? std::min(bar.open, entry) : std::max(bar.open, entry);
        const double goodOpenSide = isLong ? std::max(bar.open, entry) : std::min(bar.open, entry);
        switch (c) {
            case Case::stopInside:
            case Case::bothInOneBar: {
                const double stop = round2((adverse + safeOpenSide) / 2);
                if (!worse(stop, safeOpenSide) || worse(stop, adverse) || stop == safeOpenSide) continue;
                p.stop = stop;
                p.fillPrice = stop;
                p.kind = "stop";
                if (c == Case::bothInOneBar) {
                    const double take = round2((favourable + goodOpenSide) / 2);
                    if (!worse(goodOpenSide, take) || worse(favourable, take)) continue;
                    p.take = take;
                }
                return p;
            }
            case Case::takeInside: {
                const double take = round2((favourable + goodOpenSide) / 2);
                if (!worse(goodOpenSide, take) || worse(favourable, take)) continue;
                p.take = take;
                p.fillPrice = take;
                p.kind = "take";
                return p;
            }
            case Case::gapThroughStop: {
                if (!worse(bar.open, entry)) continue;
                const double stop = round2((bar.open + entry) / 2);
                if (!worse(stop, entry) || !worse(bar.open, stop)) continue;
                p.stop = stop;
                p.fillPrice = bar.open;
                p.kind = "stop";
                return p;
            }
        }
    }
    return {};
}

}  // namespace

class TestSessionSim : public QObject {
    Q_OBJECT
    StubServer _stub;
    std::shared_ptr<ApiClient> _client;
    std::unique_ptr<TrainRepository> _repo;

    TrainRepository& repo() { return *_repo; }
    // Every bar of the path, from a session of `mode` played to its end.
    QList<KlineBar> allBars(const QString& mode = QStringLiteral("blind_a")) {
        return must(repo().step(must(repo().createSession(mode, false)).sessionId, 5000)).bars;
    }
    // Plays `script` on the session: "buy50" and "buy100" buy that share of what can be bought,
    // "sell" sells all that can be sold, "stepN" steps N bars; answers the last view.
    SessionView play(const QString& id, const QString& script) {
        SessionView last = must(repo().getSession(id));
        for (const QString& action : script.split(u',')) {
            if (action.startsWith(u"buy")) last = must(repo().order(id, FillSide::buy, std::nullopt, action.mid(3).toInt() / 100.0));
            if (action == u"sell") last = must(repo().order(id, FillSide::sell, std::nullopt, 1.0));
            if (action.startsWith(u"step")) last = must(repo().step(id, action.mid(4).toInt()));
        }
        return last;
    }
    SessionView seek(const QString& id, int cursor) {
        QNetworkAccessManager network;
        QNetworkRequest request(_stub.url(QStringLiteral("/api/stub/sessions/%1/seek").arg(id)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        QNetworkReply* reply = network.post(request, QByteArray("{\"cursor\": ") + QByteArray::number(cursor) + "}");
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        reply->deleteLater();
        return must(repo().getSession(id));
    }

private slots:
    void initTestCase() { QVERIFY2(_stub.isRunning(), qPrintable(_stub.errorString())); }
    void init() {
        QVERIFY(_stub.reset());
        _client = testApiClient(std::make_shared<QtHttpTransport>(), _stub.baseUrl());
        _repo = std::make_unique<TrainRepository>(_client);
    }
    void cleanup() {
        _repo.reset();
        _client->close();
        _client.reset();
    }

    void brackets_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("which");
        QTest::newRow("long stop inside the bar") << "blind_a" << int(Case::stopInside);
        QTest::newRow("long take inside the bar") << "blind_a" << int(Case::takeInside);
        QTest::newRow("long gap through the stop fills at the open") << "blind_a" << int(Case::gapThroughStop);
        QTest::newRow("long both hit: the stop wins") << "blind_a" << int(Case::bothInOneBar);
        QTest::newRow("short stop inside the bar") << "futures" << int(Case::stopInside);
        QTest::newRow("short gap through the stop") << "futures" << int(Case::gapThroughStop);
    }
    void brackets() {
        QFETCH(QString, mode);
        QFETCH(int, which);
        const bool isLong = mode == u"blind_a";
        const Plan plan = planFor(Case(which), allBars(), isLong);
        QVERIFY2(plan.entryRow >= 0, "the path has no bar for this case");
        const QString id = must(repo().createSession(mode, false)).sessionId;
        seek(id, plan.entryRow);
        const SessionView opened = must(repo().order(id, isLong ? FillSide::buy : FillSide::openShort, std::nullopt, 0.5));
        QVERIFY(opened.qty != 0);
        must(repo().setBracket(id, plan.stop, plan.take));
        const SessionView after = must(repo().step(id, 1));
        QCOMPARE(after.qty, 0);
        const TrainFill& fill = after.fills.last();
        QCOMPARE(fill.barIndex, plan.entryRow + 1);
        QCOMPARE(fill.price, plan.fillPrice);
        QCOMPARE(fill.kind, QString::fromLatin1(plan.kind) == u"stop" ? FillKind::stop : FillKind::take);
        QCOMPARE(fill.side, isLong ? FillSide::sell : FillSide::cover);
        QVERIFY(!after.stopLoss && !after.takeProfit);
    }

    void ruleBreaks_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("reason");
        QTest::newRow("short where the mode forbids it") << "blind_a" << "short" << "no_short";
        QTest::newRow("sell what was bought this bar") << "blind_a" << "buy,sell" << "t_plus_one";
        QTest::newRow("sell without a position") << "blind_a" << "sell" << "no_position";
        QTest::newRow("bracket without a position") << "blind_a" << "bracket" << "no_position";
        QTest::newRow("stop on the winning side") << "blind_a" << "buy,badstop" << "bracket";
        QTest::newRow("step a finished session") << "blind_a" << "finish,step" << "finished";
        QTest::newRow("buy while short") << "futures" << "short,buy" << "opposite_position";
    }
    void ruleBreaks() {
        QFETCH(QString, mode);
        QFETCH(QString, script);
        QFETCH(QString, reason);
        const SessionView opened = must(repo().createSession(mode, false));
        const QString id = opened.sessionId;
        Outcome last;
        for (const QString& action : script.split(u',')) {
            if (action == u"buy") last = call(repo().order(id, FillSide::buy, std::nullopt, 0.5));
            if (action == u"sell") last = call(repo().order(id, FillSide::sell));
            if (action == u"short") last = call(repo().order(id, FillSide::openShort, std::nullopt, 0.5));
            if (action == u"bracket") last = call(repo().setBracket(id, 1.0, std::nullopt));
            if (action == u"badstop") last = call(repo().setBracket(id, opened.lastClose * 1.2, std::nullopt));
            if (action == u"finish") last = call(repo().finish(id));
            if (action == u"step") last = call(repo().step(id, 1));
        }
        QCOMPARE(last.status, std::optional<int>(422));
        QCOMPARE(last.reason, std::optional<QString>(reason));
        QVERIFY(!last.message.isEmpty());
    }

    // Futures trade both ways and without T+1; shares sell the next bar.
    void modeRules() {
        const SessionView futures = must(repo().createSession("futures", false));
        QVERIFY(futures.allowShort && !futures.tPlusOne && futures.lotSize == 1);
        const SessionView shorted = must(repo().order(futures.sessionId, FillSide::openShort, std::nullopt, 0.5));
        QVERIFY(shorted.qty < 0);
        QCOMPARE(shorted.avgCost, shorted.lastClose);
        const SessionView covered = must(repo().order(futures.sessionId, FillSide::cover));
        QCOMPARE(covered.qty, 0);

        const SessionView shares = must(repo().createSession("blind_a", false));
        QVERIFY(!shares.allowShort && shares.tPlusOne && shares.lotSize == 100 && shares.maxBuyQty > 0);
        const SessionView bought = must(repo().order(shares.sessionId, FillSide::buy, std::nullopt, 0.5));
        QVERIFY(bought.qty > 0 && bought.qty % 100 == 0);
        QCOMPARE(bought.sellable, 0);
        QCOMPARE(must(repo().step(shares.sessionId, 1)).sellable, bought.qty);
    }

    // The cursor reaches the last bar: nothing remains and every bar is shown.
    void playsToTheEnd() {
        const QString id = must(repo().createSession("blind_a", false)).sessionId;
        const SessionView end = must(repo().step(id, 500));
        QCOMPARE(end.cursor, end.totalBars);
        QCOMPARE(end.remaining(), 0);
        QCOMPARE(end.playedBars, end.totalBars);
        QCOMPARE(end.bars.size(), end.totalBars);
        const KlineBar& bar = end.bars.last();
        QVERIFY(bar.date && bar.benchmark);
        QVERIFY(end.minuteDays && end.minuteDays->size() == end.bars.size());
        QCOMPARE(call(repo().step(id, 1)).reason, std::optional<QString>("at_end"));
        int weekStarts = 0;
        for (const KlineBar& b : end.bars) weekStarts += b.startsWeek() ? 1 : 0;
        QVERIFY(weekStarts >= 10);
    }

    void startsAndEchoes() {
        TrainFilters hold;
        hold.hold = true;
        hold.holdPnl = QStringLiteral("loss");
        const SessionView seeded = must(repo().createStrategySession("blind_a", false, "builtin-turtle", false, hold,
                                                                    QStringLiteral("vol_break"), QStringLiteral("cut_loser")));
        QVERIFY(seeded.seededEntry && seeded.seededEntry->qty > 0);
        QCOMPARE(seeded.qty, seeded.seededEntry->qty);
        QVERIFY(seeded.avgCost > seeded.lastClose);
        QCOMPARE(seeded.fills.first().kind, FillKind::seeded);
        QCOMPARE(seeded.pattern, std::optional<QString>("vol_break"));
        QCOMPARE(seeded.goal, std::optional<QString>("cut_loser"));
        QVERIFY(seeded.strategy && seeded.strategy->id == u"builtin-turtle" && seeded.strategy->name == u"放量突破");

        const SessionView first = must(repo().createRedrawSession(std::nullopt, std::nullopt, "etf", std::nullopt));
        const SessionView second = must(repo().createRedrawSession(std::nullopt, std::nullopt, "etf", std::nullopt));
        QCOMPARE(first.redraws, std::optional<int>(1));
        QCOMPARE(second.redraws, std::optional<int>(2));

        const SessionView replayed = must(repo().replay(seeded.sessionId));
        QCOMPARE(replayed.replayOf, std::optional<QString>(seeded.sessionId));
        QCOMPARE(replayed.pattern, seeded.pattern);
        QVERIFY(replayed.seededEntry);

        QCOMPARE(call(repo().createSession("minute", false)).reason, std::optional<QString>("mode_not_ready"));
    }

    void reasonsFollowTheSide() {
        const QList<TrainReason> longs = QCoro::waitFor(repo().listReasons(false));
        const QList<TrainReason> shorts = QCoro::waitFor(repo().listReasons(true));
        const auto ids = [](const QList<TrainReason>& list) {
            QStringList out;
            for (const TrainReason& r : list) out << r.id;
            return out;
        };
        QVERIFY(ids(longs).contains("breakout") && !ids(longs).contains("breakdown"));
        QVERIFY(ids(shorts).contains("breakdown") && !ids(shorts).contains("breakout"));
    }

    // Today's question: a finished daily game marks the question played with its id, counts only
    // with an order or when played to the last bar, and ranks the trainee only when it counted; a
    // second start goes back to the unfinished game.
    void dailyGames_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<std::optional<bool>>("counted");
        QTest::addColumn<bool>("played");
        QTest::addColumn<bool>("ranked");
        QTest::newRow("an order, then settled") << "order,finish" << std::optional(true) << true << true;
        QTest::newRow("settled untouched") << "finish" << std::optional(false) << true << false;
        QTest::newRow("played to the last bar") << "end,finish" << std::optional(true) << true << true;
        QTest::newRow("started again before the end") << "step,again" << std::optional<bool>() << false << false;
    }
    void dailyGames() {
        QFETCH(QString, script);
        const SessionView opened = must(repo().createDailySession("blind_a"));
        QVERIFY(opened.daily);
        QVERIFY(!QCoro::waitFor(repo().daily()).played);
        SessionView last = opened;
        for (const QString& action : script.split(u',')) {
            if (action == u"order") last = must(repo().order(opened.sessionId, FillSide::buy, std::nullopt, 0.5));
            if (action == u"step") last = must(repo().step(opened.sessionId, 3));
            if (action == u"end") last = must(repo().step(opened.sessionId, 5000));
            if (action == u"finish") last = must(repo().finish(opened.sessionId));
            if (action == u"again") last = must(repo().createDailySession("blind_a"));
        }
        QCOMPARE(last.sessionId, opened.sessionId);
        QVERIFY(last.daily);
        QTEST(last.counted, "counted");
        const DailyQuestion question = QCoro::waitFor(repo().daily());
        QTEST(question.played, "played");
        QFETCH(bool, played);
        QCOMPARE(question.sessionId, played ? std::optional<QString>(opened.sessionId) : std::optional<QString>());
        QTEST(question.myRank.has_value(), "ranked");
        QCOMPARE(question.streak && question.streak->playedToday, played);
    }

    // A replay of today's game is an ordinary game that never counts; other games never resume it.
    void dailyReplayAndOtherGames() {
        const SessionView daily = must(repo().createDailySession("blind_a"));
        const SessionView other = must(repo().createSession("blind_a", true));
        QVERIFY(other.sessionId != daily.sessionId && !other.daily);
        must(repo().order(daily.sessionId, FillSide::buy, std::nullopt, 0.5));
        must(repo().finish(daily.sessionId));
        const SessionView replayed = must(repo().replay(daily.sessionId));
        QVERIFY(!replayed.daily);
        QCOMPARE(must(repo().finish(replayed.sessionId)).counted, std::optional(false));
        QCOMPARE(QCoro::waitFor(repo().daily()).sessionId, std::optional(daily.sessionId));
    }

    // A mode of one-minute bars: four trading days after one warm-up day, days marked where they
    // start, the morning and the afternoon session, no minute view of a day, and T+0.
    void minuteBars() {
        const TrainMode mode = [&] {
            for (const TrainMode& m : QCoro::waitFor(repo().listModes()))
                if (m.barFreq == BarFreq::minute && m.ready) return m;
            return TrainMode{};
        }();
        QVERIFY2(!mode.mode.isEmpty(), "the catalogue has a ready minute mode");
        QVERIFY(!mode.tPlusOne);
        const SessionView opened = must(repo().createSession(mode.mode, false));
        QVERIFY(opened.isMinute());
        QCOMPARE(opened.periods().first(), VlPeriod::min1);
        QCOMPARE(opened.totalBars, 960);
        QCOMPARE(opened.warmup.size(), opened.warmupBars);
        QVERIFY(!opened.minuteDays);
        const SessionView day = must(repo().step(opened.sessionId, 240));
        QCOMPARE(day.bars.size(), 241);
        const QList<KlineBar>& bars = day.bars;
        QVERIFY(bars[0].startsDay() && bars[240].startsDay());
        QVERIFY(!bars[1].startsDay() && !bars[239].startsDay());
        QVERIFY(bars[0].date->endsWith(u" 09:31") && bars[119].date->endsWith(u" 11:30"));
        QVERIFY(bars[120].date->endsWith(u" 13:01") && bars[239].date->endsWith(u" 15:00"));
        QVERIFY(bars[239].date->left(10) < bars[240].date->left(10));
        QVERIFY(!QCoro::waitFor(repo().fetchIntraday(opened.sessionId, 3)).available);
        const SessionView bought = must(repo().order(opened.sessionId, FillSide::buy, std::nullopt, 0.5));
        QCOMPARE(bought.sellable, bought.qty);
        QCOMPARE(must(repo().order(opened.sessionId, FillSide::sell)).qty, 0);
    }

    // On margin a position that loses its margin is closed at the liquidation price by a forced
    // "liq" fill; the view shows that price only while the position is open. A stop beyond that
    // price is never reached, even when the bar goes past it.
    void liquidation_data() {
        QTest::addColumn<bool>("isLong");
        QTest::addColumn<bool>("farStop");
        QTest::newRow("long") << true << false;
        QTest::newRow("short") << false << false;
        QTest::newRow("long with a stop beyond it") << true << true;
        QTest::newRow("short with a stop beyond it") << false << true;
    }
    void liquidation() {
        QFETCH(bool, isLong);
        QFETCH(bool, farStop);
        const QString mode = QStringLiteral("futures_lev");
        const QList<KlineBar> bars = allBars(mode);
        const SessionView probe = must(repo().createSession(mode, false));
        const double leverage = probe.maxLeverage;
        QVERIFY(leverage > 1);
        QVERIFY(!probe.liquidationPrice);
        // The first entry whose position the path liquidates (with a bar going past the level when
        // a stop is to sit beyond it).
        const auto worstOf = [&](int k) { return isLong ? bars[k].low : bars[k].high; };
        int entry = 0;
        std::optional<int> hit;
        double level = 0;
        for (; entry < bars.size() - 1; ++entry) {
            level = round2(bars[entry].close * (isLong ? 1 - 1 / leverage : 1 + 1 / leverage));
            hit = firstReach(bars, entry, level, isLong);
            if (hit && (!farStop || worstOf(*hit) != level)) break;
        }
        QVERIFY2(hit, "the path liquidates a position of this side");

        const QString id = probe.sessionId;
        seek(id, entry);
        const SessionView opened = must(repo().order(id, isLong ? FillSide::buy : FillSide::openShort, std::nullopt, 1.0));
        QCOMPARE(opened.liquidationPrice, std::optional(level));
        QCOMPARE(opened.marginUsed, round2(std::llabs(opened.qty) * opened.avgCost / leverage));
        QVERIFY(opened.available && *opened.available < opened.equity);
        if (farStop) QCOMPARE(must(repo().setBracket(id, worstOf(*hit), std::nullopt)).stopLoss, std::optional(worstOf(*hit)));
        if (*hit > entry + 1) QCOMPARE(must(repo().step(id, *hit - entry - 1)).liquidationPrice, std::optional(level));
        const SessionView after = must(repo().step(id, 1));
        QCOMPARE(after.qty, 0);
        QVERIFY(!after.liquidationPrice);
        const TrainFill& fill = after.fills.last();
        QCOMPARE(fill.kind, FillKind::liquidation);
        QVERIFY(fill.forced);
        QCOMPARE(fill.price, level);
        QCOMPARE(fill.barIndex, *hit);
        QCOMPARE(fill.side, isLong ? FillSide::sell : FillSide::cover);
        QCOMPARE(must(repo().finish(id)).score->liquidationCount, 1);
        const SessionReview review = QCoro::waitFor(repo().review(id));
        QCOMPARE(review.trips.last().exit, QStringLiteral("liq"));
    }

    // The control verb makes the next n session calls answer 401; other calls pass and do not use
    // them up, and then sessions answer as before.
    void unauthorizedOnDemand() {
        const QString id = must(repo().createSession("blind_a", false)).sessionId;
        QVERIFY(_stub.command(QStringLiteral("session/unauthorized"), Json{{"times", 2}}));
        QVERIFY(!QCoro::waitFor(repo().listModes()).isEmpty());
        QCOMPARE(call(repo().step(id, 1)).status, std::optional(401));
        QCOMPARE(failureStatus(repo().review(id)), std::optional(401));
        QCOMPARE(must(repo().step(id, 1)).cursor, 1);
        QVERIFY(!_stub.command(QStringLiteral("session/unauthorized"), Json{{"times", 0}}));
    }

    // A game settled early shows only the bars played; the review's tail carries the bars of the
    // path that came after, and its after-quit stretch covers the rest of the game.
    void settledEarly_data() {
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("tail");
        QTest::newRow("at the first bar") << 0 << 12;
        QTest::newRow("halfway") << 30 << 12;
        QTest::newRow("four bars before the end") << 55 << 4;
        QTest::newRow("at the end") << 60 << 0;
    }
    void settledEarly() {
        QFETCH(int, cursor);
        QFETCH(int, tail);
        const QList<KlineBar> path = allBars();
        const QString id = must(repo().createSession("blind_a", false)).sessionId;
        if (cursor > 0) must(repo().step(id, cursor));
        const SessionView settled = must(repo().finish(id));
        const int shown = std::min(cursor + 1, int(path.size()));
        QCOMPARE(settled.bars.size(), shown);
        QCOMPARE(settled.minuteDays->size(), shown);
        QCOMPARE(settled.bars.last(), path[shown - 1]);
        QCOMPARE(must(repo().getSession(id)).bars.size(), shown);
        if (shown < path.size()) QCOMPARE(failureStatus(repo().fetchIntraday(id, shown)), std::optional(422));
        const SessionReview review = QCoro::waitFor(repo().review(id));
        QCOMPARE(review.tailBars.size(), tail);
        for (int k = 0; k < tail; ++k) QCOMPARE(review.tailBars[k].close, path[shown + k].close);
        QCOMPARE(review.afterQuitBars, int(path.size()) - shown);
        QCOMPARE(review.afterQuitPct.has_value(), tail > 0);
    }

    void intradayDays() {
        const QString id = must(repo().createSession("blind_a", false)).sessionId;
        const SessionView view = must(repo().step(id, 10));
        const IntradayView full = QCoro::waitFor(repo().fetchIntraday(id, 4));
        QVERIFY(full.available && full.bars.size() >= 2 && full.hasAvg());
        QVERIFY(std::fabs(full.bars.last().c - view.bars[4].close) < 0.01);
        QCOMPARE(full.prevClose, std::optional<double>(view.bars[3].close));
        const IntradayView none = QCoro::waitFor(repo().fetchIntraday(id, 3));
        QVERIFY(!none.available && none.reason);
        QVERIFY(!view.minuteDays->at(3));
        QCOMPARE(QCoro::waitFor(repo().fetchIntraday(id, 5)).bars.size(), 1);
    }

    // A day's minute points put together are that day's bar: the first opens at its open, the last
    // closes at its close, the highest and lowest reach its high and low, their volumes add up to
    // its volume, and every price is one the instrument can trade at.
    void minutePointsBuildTheirDay_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("step");
        QTest::newRow("futures in whole points") << "futures" << 0.5;
        QTest::newRow("fund in tenths of a cent") << "etf" << 0.001;
    }
    void minutePointsBuildTheirDay() {
        QFETCH(QString, mode);
        QFETCH(double, step);
        QVERIFY(_stub.command(QStringLiteral("session/games"), Json{{"games", "drawn"}, {"seed", 5}}));
        const QString id = must(repo().createSession(mode, false)).sessionId;
        const SessionView view = must(repo().step(id, 12));
        for (int row = 0; row < view.bars.size(); ++row) {
            const IntradayView day = QCoro::waitFor(repo().fetchIntraday(id, row));
            if (!day.available) continue;
            const KlineBar& bar = view.bars[row];
            double high = -1, low = 1e12, volume = 0;
            for (const IntradayBar& point : day.bars) {
                for (const double price : {*point.o, *point.h, *point.l, point.c})
                    QVERIFY2(onStep(price, step), qPrintable(QString::number(price, 'f', 4)));
                high = std::max(high, *point.h);
                low = std::min(low, *point.l);
                volume += point.v;
            }
            const QString where = QStringLiteral("row %1").arg(row);
            QVERIFY2(day.bars.first().o == bar.open, qPrintable(where));
            QVERIFY2(day.bars.last().c == bar.close, qPrintable(where));
            QVERIFY2(high == bar.high && low == bar.low, qPrintable(where));
            QVERIFY2(volume == bar.volume, qPrintable(where));
        }
    }

    // A stop or take level that lies between two prices the instrument trades at fills at the first
    // of them beyond the level, inside the bar that reached it: a long take just under a futures
    // bar's high sells at that high, a long stop just over its low at that low.
    void levelsFillOnThePriceStep_data() {
        QTest::addColumn<bool>("isLong");
        QTest::addColumn<bool>("take");
        QTest::newRow("long take") << true << true;
        QTest::newRow("long stop") << true << false;
        QTest::newRow("short take") << false << true;
        QTest::newRow("short stop") << false << false;
    }
    void levelsFillOnThePriceStep() {
        QFETCH(bool, isLong);
        QFETCH(bool, take);
        QVERIFY(_stub.command(QStringLiteral("session/games"), Json{{"games", "drawn"}, {"seed", 4}}));
        const SessionView played =
            must(repo().step(must(repo().createSession("futures", false)).sessionId, 500));
        const QList<KlineBar>& bars = played.bars;
        // The level a third of a point inside the bar's favourable (take) or adverse (stop) end.
        const bool atHigh = isLong == take;
        const double third = 1.0 / 3;
        int row = 1;
        double level = 0;
        for (; row < bars.size(); ++row) {
            const KlineBar& bar = bars[row];
            const double entry = bars[row - 1].close;
            level = atHigh ? bar.high - third : bar.low + third;
            const double openSide = atHigh ? std::max(bar.open, entry) : std::min(bar.open, entry);
            if (atHigh ? level > openSide : level < openSide) break;
        }
        QVERIFY2(row < bars.size(), "no bar of the path fits");
        QVERIFY(!onStep(level, 0.5));
        const SessionView replay = must(repo().replay(played.sessionId));
        seek(replay.sessionId, row - 1);
        must(repo().order(replay.sessionId, isLong ? FillSide::buy : FillSide::openShort, std::nullopt, 0.5));
        must(repo().setBracket(replay.sessionId, take ? std::nullopt : std::optional(level),
                               take ? std::optional(level) : std::nullopt));
        const SessionView after = must(repo().step(replay.sessionId, 1));
        QCOMPARE(after.qty, 0);
        const TrainFill& fill = after.fills.last();
        QCOMPARE(fill.barIndex, row);
        QCOMPARE(fill.kind, take ? FillKind::take : FillKind::stop);
        QCOMPARE(fill.price, atHigh ? bars[row].high : bars[row].low);
    }
    // The day strip and the score count what the trades did: bars that ended holding a position,
    // bars watched flat, bars with most of the account in, and positions opened from flat (adding
    // to one is no new opening); the score's rates are shares of the played bars.
    void daysAndOpensFollowTheTrades_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("holding");
        QTest::addColumn<int>("look");
        QTest::addColumn<int>("heavy");
        QTest::addColumn<int>("opens");
        QTest::addColumn<int>("trips");
        QTest::newRow("watched only") << "step10" << 0 << 10 << 0 << 0 << 0;
        QTest::newRow("all in and held") << "buy100,step10" << 10 << 0 << 10 << 1 << 0;
        QTest::newRow("half in and held") << "buy50,step10" << 10 << 0 << 0 << 1 << 0;
        QTest::newRow("sold the next bar") << "buy50,step1,sell,step3" << 1 << 3 << 0 << 1 << 1;
        QTest::newRow("two round trips") << "buy50,step3,sell,step2,buy50,step4,sell,step1" << 7 << 3 << 0 << 2 << 2;
        QTest::newRow("adding is no new opening") << "buy50,step2,buy100,step2" << 4 << 0 << 2 << 1 << 0;
    }
    void daysAndOpensFollowTheTrades() {
        QFETCH(QString, script);
        QFETCH(int, holding);
        QFETCH(int, look);
        QFETCH(int, heavy);
        QFETCH(int, opens);
        QFETCH(int, trips);
        const QString id = must(repo().createSession("blind_a", false)).sessionId;
        const SessionView live = play(id, script);
        QCOMPARE(live.holdingDays, holding);
        QCOMPARE(live.lookDays, look);
        QCOMPARE(live.heavyDays, heavy);
        QCOMPARE(live.openCount, opens);
        const SessionView settled = must(repo().finish(id));
        QVERIFY(settled.score);
        const Scorecard& score = *settled.score;
        QCOMPARE(score.playedBars, holding + look);
        QCOMPARE(score.holdingDays, holding);
        QCOMPARE(score.lookDays, look);
        QCOMPARE(score.heavyDays, heavy);
        QCOMPARE(score.openCount, opens);
        QCOMPARE(score.roundTrips, trips);
        QCOMPARE(score.holdingRate, round2(100.0 * holding / (holding + look)));
        QCOMPARE(score.heavyRate, round2(100.0 * heavy / (holding + look)));
        const SessionReview review = QCoro::waitFor(repo().review(id));
        QCOMPARE(review.inBars, holding);
        QCOMPARE(review.outBars, look);
        QCOMPARE(review.trips.size(), trips);
        int wins = 0;
        for (const ReviewTrip& trip : review.trips) wins += trip.pnl > 0 ? 1 : 0;
        QCOMPARE(score.winTrips, wins);
    }

    // The drawdowns are those of the account and of holding over the bars played, and the review's
    // curve of the account ends at the score's return.
    void drawdownsFollowTheAccount_data() {
        QTest::addColumn<QString>("script");
        QTest::newRow("watched to the end") << "step60";
        QTest::newRow("all in to the end") << "buy100,step60";
        QTest::newRow("in and out") << "step5,buy100,step20,sell,step35";
    }
    void drawdownsFollowTheAccount() {
        QFETCH(QString, script);
        const QString id = must(repo().createSession("blind_a", false)).sessionId;
        play(id, script);
        const SessionView settled = must(repo().finish(id));
        // The account at each close, replayed from the fills by hand.
        double cash = settled.initialCash, worst = 0, peak = 0, holdWorst = 0, holdPeak = 0;
        qint64 qty = 0;
        for (int row = 0; row < settled.bars.size(); ++row) {
            for (const TrainFill& f : settled.fills) {
                if (f.barIndex != row) continue;
                const double fee = round2(f.price * double(f.qty) * 0.0003);
                cash += f.side == FillSide::buy ? -f.price * double(f.qty) - fee : f.price * double(f.qty) - fee;
                qty += f.side == FillSide::buy ? f.qty : -f.qty;
            }
            const double equity = cash + double(qty) * settled.bars[row].close;
            peak = std::max(peak, equity);
            worst = std::min(worst, (equity / peak - 1) * 100);
            holdPeak = std::max(holdPeak, settled.bars[row].close);
            holdWorst = std::min(holdWorst, (settled.bars[row].close / holdPeak - 1) * 100);
        }
        QVERIFY(settled.score);
        QCOMPARE(settled.score->maxDrawdownPct, round2(worst));
        QCOMPARE(settled.score->benchmarkDrawdownPct, round2(holdWorst));
        QVERIFY(holdWorst < -1);  // the path falls somewhere, so the case shows
        const SessionReview review = QCoro::waitFor(repo().review(id));
        QVERIFY(review.hasCurves());
        QVERIFY(std::fabs((review.equityCurve.last() - 1) * 100 - settled.score->returnPct) < 0.01);
    }

    // Rewards come only with counted games and only when reached: a losing game earns no
    // achievement; a stop that cuts a loss earns its achievement once; a replay earns nothing.
    void rewardsOnlyWhenEarned() {
        const QList<KlineBar> path = allBars();
        int entry = 1;
        while (entry + 3 < path.size() && path[entry + 3].close >= path[entry].close * 0.98) ++entry;
        QVERIFY2(entry + 3 < path.size(), "the path has a fall");
        const QString lost = must(repo().createSession("blind_a", false)).sessionId;
        play(lost, QStringLiteral("step%1,buy100,step3").arg(entry));
        const SessionView losing = must(repo().finish(lost));
        QVERIFY(losing.score && losing.score->returnPct < 0);
        QVERIFY(losing.newAchievements.isEmpty());
        QVERIFY(losing.walletChange);
        QCOMPARE(losing.walletChange->delta, losing.score->beatBenchmark == true ? 5 : 3);

        const auto stoppedOut = [&] {
            const Plan plan = planFor(Case::stopInside, path, true);
            const QString id = must(repo().createSession("blind_a", false)).sessionId;
            seek(id, plan.entryRow);
            must(repo().order(id, FillSide::buy, std::nullopt, 0.5));
            must(repo().setBracket(id, plan.stop, std::nullopt));
            must(repo().step(id, 2));
            return must(repo().finish(id));
        };
        // These games may beat holding too, so the record may reach another achievement with them.
        const auto titles = [](const SessionView& view) {
            QStringList out;
            for (const QMap<QString, QString>& achievement : view.newAchievements)
                out << achievement.value("title");
            return out;
        };
        const SessionView first = stoppedOut();
        QCOMPARE(titles(first).count(QStringLiteral("一次止损离场")), 1);
        QVERIFY(!titles(stoppedOut()).contains(QStringLiteral("一次止损离场")));
        // settling again brings nothing new
        QCOMPARE(must(repo().finish(first.sessionId)).newAchievements, first.newAchievements);
        QCOMPARE(must(repo().finish(first.sessionId)).walletChange->balance, first.walletChange->balance);

        const QString again = must(repo().replay(lost)).sessionId;
        play(again, QStringLiteral("step%1,buy100,step3").arg(entry));
        const SessionView replayed = must(repo().finish(again));
        QCOMPARE(replayed.counted, std::optional(false));
        QVERIFY(replayed.newAchievements.isEmpty() && !replayed.walletChange && !replayed.tierChange);
    }

    // Net wins against holding move the tier: two wins from where the trainee stands go up one,
    // a loss after that comes down again.
    void tierFollowsNetWins() {
        const QList<KlineBar> path = allBars();
        int below = 1, above = 1;
        while (below < path.size() && path[below].close >= path[0].close * 0.99) ++below;
        while (above < path.size() && path[above].close <= path[0].close * 1.01) ++above;
        QVERIFY2(below < path.size() && above < path.size(), "the path goes both ways from its start");
        // Watching a fall beats holding; watching a rise does not.
        const auto watched = [&](int bars) {
            const QString id = must(repo().createSession("blind_a", false)).sessionId;
            must(repo().step(id, bars));
            return must(repo().finish(id));
        };
        const SessionView win1 = watched(below), win2 = watched(below), loss = watched(above);
        QCOMPARE(win1.score->beatBenchmark, std::optional(true));
        QVERIFY(!win1.tierChange);
        QVERIFY(win2.tierChange && win2.tierChange->up);
        QCOMPARE(win2.tierChange->to.label, QStringLiteral("稳手"));
        QCOMPARE(loss.score->beatBenchmark, std::optional(false));
        QVERIFY(loss.tierChange && !loss.tierChange->up);
        QCOMPARE(win2.walletChange->balance - win1.walletChange->balance, 5);
        QCOMPARE(loss.walletChange->balance - win2.walletChange->balance, 3);
    }

    // The first game on an instrument is new to the trainee; the next one is seen and compares
    // with the one before, numbers and note as that game's own.
    void noveltyAndTheGameBefore() {
        const QString firstId = must(repo().createSession("blind_a", false)).sessionId;
        play(firstId, QStringLiteral("buy50,step4,sell,step2"));
        const SessionView first = must(repo().finish(firstId));
        QCOMPARE(first.novelty, Novelty::unseen);
        QVERIFY(!first.prev);
        QVERIFY(QCoro::waitFor(repo().saveNote(firstId, QStringLiteral("别追高"))));
        const QString secondId = must(repo().createSession("blind_a", false)).sessionId;
        play(secondId, QStringLiteral("step8"));
        const SessionView second = must(repo().finish(secondId));
        QCOMPARE(second.tsCode, first.tsCode);
        QCOMPARE(second.novelty, Novelty::seen);
        QVERIFY(second.prev);
        QCOMPARE(second.prev->returnPct, std::optional(first.score->returnPct));
        QCOMPARE(second.prev->openCount, std::optional(1));
        QCOMPARE(second.prev->maxDrawdownPct, std::optional(first.score->maxDrawdownPct));
        QCOMPARE(second.prev->playedBars, std::optional(6));
        QCOMPARE(second.prev->note, std::optional<QString>("别追高"));
    }

    // Drawn games each get a stretch of their own, dealt again the same from the same seed; a
    // replay plays its original's stretch. Every drawn bar is a sound bar.
    void drawnGames_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("shares") << "blind_a";
        QTest::newRow("futures") << "futures";
        QTest::newRow("minute bars") << "minute_etf";
    }
    void drawnGames() {
        QFETCH(QString, mode);
        QVERIFY(_stub.command(QStringLiteral("session/games"), Json{{"games", "drawn"}, {"seed", 7}}));
        QList<SessionView> dealt;
        for (int game = 0; game < 4; ++game)
            dealt << must(repo().finish(must(repo().step(must(repo().createSession(mode, false)).sessionId, 5000)).sessionId));
        QSet<QString> starts;
        for (const SessionView& v : dealt) {
            starts << *v.bars.first().date + QString::number(v.bars.first().close);
            QVERIFY(v.tsCode && v.displayName);
            for (int k = 0; k < v.bars.size(); ++k) {
                const KlineBar& b = v.bars[k];
                QVERIFY(b.low <= std::min(b.open, b.close) && b.high >= std::max(b.open, b.close) && b.low > 0);
                if (k > 0) QVERIFY(*v.bars[k - 1].date < *b.date);
            }
        }
        QCOMPARE(starts.size(), 4);

        const SessionView replayed = must(repo().step(must(repo().replay(dealt[1].sessionId)).sessionId, 5000));
        QCOMPARE(replayed.bars, dealt[1].bars);
        QCOMPARE(must(repo().finish(replayed.sessionId)).tsCode, dealt[1].tsCode);

        QVERIFY(_stub.reset());
        QVERIFY(_stub.command(QStringLiteral("session/games"), Json{{"games", "drawn"}, {"seed", 7}}));
        const SessionView redealt = must(repo().step(must(repo().createSession(mode, false)).sessionId, 5000));
        QCOMPARE(redealt.bars, dealt[0].bars);
        QVERIFY(_stub.command(QStringLiteral("session/games"), Json{{"games", "fixed"}}));
        QCOMPARE(must(repo().createSession(mode, false)).bars.first(), allBars(mode).first());
        QVERIFY(!_stub.command(QStringLiteral("session/games"), Json{{"games", "sometimes"}}));
    }

    // A year range or an opening setup makes a custom game, which never counts, nor does its
    // replay; a start with a holding alone is an ordinary game.
    void customGames_data() {
        QTest::addColumn<std::optional<int>>("yearFrom");
        QTest::addColumn<std::optional<QString>>("setup");
        QTest::addColumn<bool>("hold");
        QTest::addColumn<bool>("custom");
        QTest::newRow("a year range") << std::optional(2018) << std::optional<QString>() << false << true;
        QTest::newRow("an opening setup") << std::optional<int>() << std::optional<QString>("up") << false << true;
        QTest::newRow("a holding only") << std::optional<int>() << std::optional<QString>() << true << false;
    }
    void customGames() {
        QFETCH(std::optional<int>, yearFrom);
        QFETCH(std::optional<QString>, setup);
        QFETCH(bool, hold);
        QFETCH(bool, custom);
        TrainFilters filters;
        filters.yearFrom = yearFrom;
        filters.yearTo = yearFrom;
        filters.setup = setup;
        filters.hold = hold;
        const SessionView opened = must(repo().createSession("blind_a", false, false, filters));
        QCOMPARE(opened.custom, custom);
        must(repo().step(opened.sessionId, 3));
        const SessionView settled = must(repo().finish(opened.sessionId));
        QCOMPARE(settled.counted, std::optional(!custom));
        QCOMPARE(settled.walletChange.has_value(), !custom);
        const SessionView replayed = must(repo().replay(opened.sessionId));
        QCOMPARE(replayed.custom, custom);
        bool listed = false;
        for (const SessionRecord& row : QCoro::waitFor(repo().history()))
            if (row.sessionId == opened.sessionId) listed = row.custom == custom;
        QVERIFY(listed);
    }

    // An exit pattern practises when to sell: its game opens holding; an entry pattern's opens flat.
    void exitPatternStartsHolding_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("exit");
        QTest::newRow("exit pattern") << "long_upper_shadow" << true;
        QTest::newRow("entry pattern") << "vol_break" << false;
    }
    void exitPatternStartsHolding() {
        QFETCH(QString, pattern);
        QFETCH(bool, exit);
        const SessionView opened = must(repo().createSession("blind_a", false, false, std::nullopt, pattern));
        QCOMPARE(opened.patternSide, std::optional(exit ? PatternSide::exit : PatternSide::entry));
        QCOMPARE(opened.seededEntry.has_value(), exit);
        QCOMPARE(opened.qty > 0, exit);
        QCOMPARE(opened.patternCanBacktest(), !exit);
    }
    // The evidence behind a pattern game's chip is that pattern's rule, read off the game's first
    // bar with that bar's own figures.
    void patternEvidenceReadsItsOwnBar_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("condWord");
        QTest::addColumn<QString>("label");
        QTest::newRow("a breakout on volume") << "vol_break" << "量比" << "收盘";
        QTest::newRow("a long upper shadow") << "long_upper_shadow" << "上影线" << "上影";
    }
    void patternEvidenceReadsItsOwnBar() {
        QFETCH(QString, pattern);
        QFETCH(QString, condWord);
        QFETCH(QString, label);
        const SessionView opened = must(repo().createSession("blind_a", false, false, std::nullopt, pattern));
        QVERIFY(opened.patternFacts && !opened.bars.isEmpty());
        QVERIFY2(opened.patternFacts->cond.contains(condWord), qPrintable(opened.patternFacts->cond));
        const KlineBar& first = opened.bars.first();
        const double expected = label == u"收盘" ? first.close : first.high - std::max(first.open, first.close);
        bool found = false;
        for (const auto& [name, value] : opened.patternFacts->facts)
            if (name == label) found = std::abs(value - expected) < 0.006;
        QVERIFY2(found, qPrintable(label));
    }

    // Prices move on the step their instrument trades in (an ETF in tenths of a cent, futures in
    // whole points or halves), and every bar, warm-up included, closes somewhere else than the bar
    // before, so a minute game always has something to read.
    void everyBarMovesOnItsPriceStep_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("step");
        QTest::newRow("ETF minutes") << "minute_etf" << 0.001;
        QTest::newRow("fund days") << "etf" << 0.001;
        QTest::newRow("shares") << "blind_a" << 0.01;
        QTest::newRow("futures") << "futures" << 0.5;
    }
    void everyBarMovesOnItsPriceStep() {
        QFETCH(QString, mode);
        QFETCH(double, step);
        for (const int seed : {1, 2, 3, 7}) {
            QVERIFY(_stub.command(QStringLiteral("session/games"), Json{{"games", "drawn"}, {"seed", seed}}));
            const SessionView game = must(repo().step(must(repo().createSession(mode, false)).sessionId, 300));
            const QList<KlineBar> bars = game.warmup + game.bars;
            QVERIFY(bars.size() > 100);
            int offCent = 0;
            for (int k = 0; k < bars.size(); ++k) {
                const KlineBar& b = bars[k];
                for (const double price : {b.open, b.high, b.low, b.close}) QVERIFY2(onStep(price, step), qPrintable(QString::number(price, 'f', 6)));
                if (k > 0) QVERIFY2(b.close != bars[k - 1].close, qPrintable(QStringLiteral("seed %1, bar %2").arg(seed).arg(k)));
                offCent += onStep(b.close, 0.01) ? 0 : 1;
            }
            if (step < 0.01) QVERIFY(offCent > bars.size() / 2);
        }
    }

    // What is free for a new order never goes below 0 once the fee is paid, on margin or not; a
    // short's proceeds are not free; and an order that nothing is left for is refused for want of
    // funds, not for its lot.
    void buyingPowerKeepsTheFee_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("isLong");
        QTest::newRow("margin, long") << "futures_lev" << true;
        QTest::newRow("margin, short") << "futures_lev" << false;
        QTest::newRow("shares") << "blind_a" << true;
        QTest::newRow("futures, short") << "futures" << false;
    }
    void buyingPowerKeepsTheFee() {
        QFETCH(QString, mode);
        QFETCH(bool, isLong);
        const FillSide side = isLong ? FillSide::buy : FillSide::openShort;
        for (const int seed : {1, 2, 3}) {
            QVERIFY(_stub.command(QStringLiteral("session/games"), Json{{"games", "drawn"}, {"seed", seed}}));
            const SessionView opened = must(repo().createSession(mode, false));
            QCOMPARE(opened.available, std::optional(opened.cash));
            const SessionView full = must(repo().order(opened.sessionId, side, std::nullopt, 1.0));
            QVERIFY(full.qty != 0);
            QVERIFY2(full.available && *full.available >= 0, qPrintable(QString::number(full.available.value_or(-1))));
            const double tied = full.maxLeverage > 1 ? full.marginUsed : std::fabs(double(full.qty) * full.lastClose);
            QVERIFY(std::fabs(*full.available - (full.equity - tied)) < 0.015);
            QVERIFY(*full.available <= full.initialCash);
            QVERIFY(full.maxBuyQty < full.lotSize);
            const Outcome again = call(repo().order(opened.sessionId, side, std::nullopt, 1.0));
            QCOMPARE(again.reason, std::optional<QString>("cash"));
        }
    }

    // Games are dated and timed by the clock: a game's time is from its start to its settling.
    void gamesAreDatedAndTimedByTheClock() {
        QVERIFY(_stub.command(QStringLiteral("session/clock"), Json{{"at", "2026-12-16T08:00:00Z"}}));
        const QString longer = must(repo().createSession("blind_a", false)).sessionId;
        must(repo().step(longer, 3));
        QVERIFY(_stub.command(QStringLiteral("session/clock"), Json{{"advance_sec", 35 * 60}}));
        QCOMPARE(must(repo().finish(longer)).elapsedSec, 35 * 60);
        const QString shorter = must(repo().createSession("blind_a", false)).sessionId;
        must(repo().step(shorter, 40));
        QVERIFY(_stub.command(QStringLiteral("session/clock"), Json{{"advance_sec", 4 * 60}}));
        QCOMPARE(must(repo().finish(shorter)).elapsedSec, 4 * 60);
        QHash<QString, SessionRecord> rows;
        for (const SessionRecord& row : QCoro::waitFor(repo().history())) rows.insert(row.sessionId, row);
        QCOMPARE(rows.value(longer).createdAt, QStringLiteral("2026-12-16T08:00:00Z"));
        QCOMPARE(rows.value(longer).finishedAt, std::optional<QString>("2026-12-16T08:35:00Z"));
        QCOMPARE(rows.value(shorter).createdAt, QStringLiteral("2026-12-16T08:35:00Z"));
        QVERIFY(!_stub.command(QStringLiteral("session/clock"), Json{{"at", "noon"}}));
    }

    // Every session call, the unfinished game and the history answer only the asker's own games:
    // the account's when signed in, else the guest's. Another guest, the machine's guest once its
    // account signed out, and an account signing in on a guest's machine see none of the other's
    // games; the guest's games become the account's through the adoption, and then only its.
    void gamesAreOnlyTheirOwners() {
        const QString base = _stub.baseUrl();
        const QString memberMachine = QStringLiteral("a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0"), guestMachine = QStringLiteral("b1b1b1b1b1b1b1b1b1b1b1b1b1b1b1b1");
        const auto member = clientAs(base, memberMachine, QStringLiteral("u1"));
        const auto signedOut = clientAs(base, memberMachine, std::nullopt);
        const auto guest = clientAs(base, guestMachine, std::nullopt);
        const auto guestSignedIn = clientAs(base, guestMachine, QStringLiteral("u2"));
        TrainRepository memberRepo(member), signedOutRepo(signedOut), guestRepo(guest), signedInRepo(guestSignedIn);
        const QString members = must(memberRepo.createSession("blind_a", false)).sessionId;
        const QString guests = must(guestRepo.createSession("blind_a", true)).sessionId;
        QVERIFY(guests != members);
        QCOMPARE(must(memberRepo.createSession("blind_a", true)).sessionId, members);
        QCOMPARE(QCoro::waitFor(memberRepo.activePointer())->sessionId, members);
        QCOMPARE(QCoro::waitFor(guestRepo.activePointer())->sessionId, guests);
        const auto listed = [](TrainRepository& repo) {
            QStringList ids;
            for (const SessionRecord& row :
                 QCoro::waitFor(repo.historyPage(QStringLiteral("all"), true, std::nullopt, 0)).items)
                ids << row.sessionId;
            return ids;
        };
        const std::pair<TrainRepository*, QString> strangers[] = {
            {&signedOutRepo, members}, {&guestRepo, members}, {&memberRepo, guests}, {&signedInRepo, guests}};
        for (const auto& [repo, id] : strangers) {
            QCOMPARE(call(repo->getSession(id)).status, std::optional(404));
            QCOMPARE(call(repo->step(id, 1)).status, std::optional(404));
            QCOMPARE(call(repo->order(id, FillSide::buy, std::nullopt, 0.5)).status, std::optional(404));
            QCOMPARE(call(repo->finish(id)).status, std::optional(404));
            QCOMPARE(call(repo->replay(id)).status, std::optional(404));
            QCOMPARE(failureStatus(repo->review(id)), std::optional(404));
            QCOMPARE(failureStatus(repo->fetchIntraday(id, 0)), std::optional(404));
            QCOMPARE(failureStatus(repo->saveNote(id, QStringLiteral("x"))), std::optional(404));
            QCOMPARE(failureStatus(repo->archiveSession(id, true)), std::optional(404));
            QCOMPARE(failureStatus(repo->deleteSession(id)), std::optional(404));
            QVERIFY(QCoro::waitFor(repo->activePointer())->sessionId != id);
            QVERIFY(!listed(*repo).contains(id));
        }
        QVERIFY(must(signedInRepo.createSession("blind_a", true)).sessionId != guests);
        const SessionView daily = must(memberRepo.createDailySession("blind_a"));
        QVERIFY(must(guestRepo.createDailySession("blind_a")).sessionId != daily.sessionId);

        // The guest's two games move to the account that signed in on its machine; its past games
        // stay, as every trainee has its own.
        QCOMPARE(QCoro::waitFor(signedInRepo.adoptGuestSessions()), 2);
        QCOMPARE(must(signedInRepo.getSession(guests)).sessionId, guests);
        QVERIFY(listed(signedInRepo).contains(guests));
        QCOMPARE(call(guestRepo.getSession(guests)).status, std::optional(404));
        QVERIFY(!listed(guestRepo).contains(guests) && listed(guestRepo).contains(QStringLiteral("h-fin-3")));
        QCOMPARE(QCoro::waitFor(signedInRepo.adoptGuestSessions()), 0);
        for (const auto& c : {member, signedOut, guest, guestSignedIn}) c->close();
    }

    // A game merged into the account brings its payment along: the account's wallet lists it and
    // grows by it, the guest's loses it, and each still adds up to its balance.
    void anAdoptedGameBringsItsPayment() {
        const QString base = _stub.baseUrl(), machine = QStringLiteral("c2c2c2c2c2c2c2c2c2c2c2c2c2c2c2c2");
        const auto guest = clientAs(base, machine, std::nullopt);
        const auto account = clientAs(base, machine, QStringLiteral("u3"));
        TrainRepository guestRepo(guest), accountRepo(account);
        const auto addsUp = [](const WalletSummary& wallet) {
            qint64 sum = 0;
            for (const WalletLogRow& row : wallet.log) sum += row.delta;
            return wallet.balance == sum && wallet.awards == wallet.log.size();
        };
        const auto lists = [](const WalletSummary& wallet, const QString& id) {
            return std::any_of(wallet.log.begin(), wallet.log.end(), [&](const WalletLogRow& row) { return row.bizId == id; });
        };
        const WalletSummary accountBefore = QCoro::waitFor(accountRepo.wallet());
        const QString id = must(guestRepo.createSession("blind_a", false)).sessionId;
        must(guestRepo.step(id, 5));
        must(guestRepo.order(id, FillSide::buy, std::nullopt, 0.5));
        must(guestRepo.step(id, 5));
        const SessionView settled = must(guestRepo.finish(id));
        QVERIFY(settled.walletChange);
        const qint64 payment = settled.walletChange->delta;
        const WalletSummary guestBefore = QCoro::waitFor(guestRepo.wallet());
        QVERIFY(lists(guestBefore, id));

        QCOMPARE(QCoro::waitFor(accountRepo.adoptGuestSessions()), 1);
        const WalletSummary accountAfter = QCoro::waitFor(accountRepo.wallet());
        const WalletSummary guestAfter = QCoro::waitFor(guestRepo.wallet());
        QCOMPARE(accountAfter.balance, accountBefore.balance + payment);
        QVERIFY(lists(accountAfter, id) && addsUp(accountAfter));
        QCOMPARE(guestAfter.balance, guestBefore.balance - payment);
        QVERIFY(!lists(guestAfter, id) && addsUp(guestAfter));
        for (const auto& c : {guest, account}) c->close();
    }

    void goalProgressFollowsTheTrades_data() {
        QTest::addColumn<QString>("goal");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("progress");
        QTest::addColumn<std::optional<bool>>("onTrack");
        QTest::newRow("few openings, none yet") << "fewer_trades" << "step1" << "开仓 0/3 次" << std::optional(true);
        QTest::newRow("few openings, one") << "fewer_trades" << "buy50,step1" << "开仓 1/3 次" << std::optional(true);
        QTest::newRow("few openings, four") << "fewer_trades" << "buy50,step1,sell,buy50,step1,sell,buy50,step1,sell,buy50"
                                            << "开仓 4/3 次" << std::optional(false);
        QTest::newRow("hold a winner, no trade") << "hold_winner" << "step2" << "还没有盈利单" << std::optional<bool>();
        QTest::newRow("cut a loser, no trade") << "cut_loser" << "step2" << "还没有开仓" << std::optional<bool>();
    }
    void goalProgressFollowsTheTrades() {
        QFETCH(QString, goal);
        QFETCH(QString, script);
        const QString id = must(repo().createSession("blind_a", false, false, std::nullopt, std::nullopt, goal)).sessionId;
        const SessionView last = play(id, script);
        QVERIFY(last.goalTitle);
        QTEST(last.goalProgress.value_or(QString()), "progress");
        QTEST(last.goalOnTrack, "onTrack");
    }

    // A winner held long enough meets its goal; the same goal reads the open lot while it runs.
    void holdingAWinnerMeetsItsGoal() {
        const QList<KlineBar> path = allBars();
        int entry = 0;
        while (entry + 6 < path.size() && !(path[entry + 3].close > path[entry].close && path[entry + 6].close > path[entry].close)) ++entry;
        QVERIFY2(entry + 6 < path.size(), "the path rises for six bars somewhere");
        const QString id = must(repo().createSession("blind_a", false, false, std::nullopt, std::nullopt, QStringLiteral("hold_winner"))).sessionId;
        seek(id, entry);
        must(repo().order(id, FillSide::buy, std::nullopt, 0.5));
        const SessionView running = must(repo().step(id, 3));
        QCOMPARE(running.goalProgress, std::optional<QString>("盈利单拿了 3/5 根"));
        QCOMPARE(running.goalOnTrack, std::optional(true));
        must(repo().step(id, 3));
        const SessionView sold = must(repo().order(id, FillSide::sell));
        QCOMPARE(sold.goalProgress, std::optional<QString>("盈利单拿满了 5 根"));
        QCOMPARE(sold.goalOnTrack, std::optional(true));
        QCOMPARE(QCoro::waitFor(repo().review(must(repo().finish(id)).sessionId)).goal->done, std::optional(true));
    }

    // A game settled with its winner still open says in its last header what its review says:
    // held for the goal's bars, the goal is met (not "5/5" beside a review that says it was not);
    // held for fewer, the line is no longer on track.
    void aSettledGameSaysWhatItsReviewSays_data() {
        QTest::addColumn<int>("held");
        QTest::addColumn<QString>("progress");
        QTest::addColumn<bool>("done");
        QTest::newRow("held six bars") << 6 << "盈利单拿满了 5 根" << true;
        QTest::newRow("held five bars") << 5 << "盈利单拿满了 5 根" << true;
        QTest::newRow("held three bars") << 3 << "盈利单拿了 3/5 根" << false;
    }
    void aSettledGameSaysWhatItsReviewSays() {
        QFETCH(int, held);
        QFETCH(QString, progress);
        QFETCH(bool, done);
        const QList<KlineBar> path = allBars();
        int entry = 0;
        while (entry + held < path.size() && !(path[entry + held].close > path[entry].close)) ++entry;
        QVERIFY2(entry + held < path.size(), "the path ends above an earlier close somewhere");
        const QString id = must(repo().createSession("blind_a", false, false, std::nullopt, std::nullopt, QStringLiteral("hold_winner"))).sessionId;
        seek(id, entry);
        must(repo().order(id, FillSide::buy, std::nullopt, 0.5));
        must(repo().step(id, held));
        const SessionView settled = must(repo().finish(id));
        QCOMPARE(settled.qty > 0, true);
        QCOMPARE(settled.goalProgress, std::optional(progress));
        QCOMPARE(settled.goalOnTrack, std::optional(done));
        QCOMPARE(QCoro::waitFor(repo().review(id)).goal->done, std::optional(done));
    }
};

QTEST_GUILESS_MAIN(TestSessionSim)
#include "test_session_sim.moc"
