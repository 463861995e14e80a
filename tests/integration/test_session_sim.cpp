// The stub's session simulator through the real repository over loopback: it must play like the
// server, so the pages and the session controller can be tested against it. Expected fill prices
// come from the bars a finished session reveals (every session plays the same path).

#include "core/network/api_exception.h"
#include "core/network/qt_http_transport.h"
#include "features/training/data/train_repository.h"
#include "support/stub_server.h"
#include "support/scripted_client.h"

#include <QtTest>
#include <cmath>
#include <functional>
#include <qcoro/qcorotask.h>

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
    // Every bar of the path, from a session finished at once.
    QList<KlineBar> allBars() { return must(repo().finish(must(repo().createSession("blind_a", false)).sessionId)).bars; }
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
};

QTEST_GUILESS_MAIN(TestSessionSim)
#include "test_session_sim.moc"
