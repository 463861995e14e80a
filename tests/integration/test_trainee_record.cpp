// A new trainee's record as the stub server tells it, read by the training repository: the history
// lists each game once and every game it lists opens (an unfinished one resumes where its own fills
// left it, a finished one replays), and the wallet, the profile and the achievements add up what
// those same games did.

#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/network/qt_http_transport.h"
#include "features/training/data/train_repository.h"
#include "support/scripted_client.h"
#include "support/stub_server.h"

#include <qcoro/qcorotask.h>
#include <QSet>
#include <QtTest>
#include <cmath>

using namespace vl;
using namespace vl::test;

namespace {

QCoro::Task<std::optional<SessionView>> viewOrNone(QCoro::Task<SessionView> task) {
    try {
        SessionView view = co_await std::move(task);
        co_return view;
    } catch (const ApiException&) {
        co_return std::nullopt;
    }
}

// The view, or none when the server refused the call.
std::optional<SessionView> answer(QCoro::Task<SessionView> task) {
    return QCoro::waitFor(viewOrNone(std::move(task)));
}

bool countedGame(const SessionRecord& row) {
    return row.isFinished() && row.counted;
}
// A game that played a bar, so that holding the instrument over it gives a result to compare.
bool comparedGame(const SessionRecord& row) {
    return countedGame(row) && row.cursor > 0;
}
bool beatHolding(const SessionRecord& row) {
    return row.beatBenchmark() == true;
}
bool noted(const SessionRecord& row) {
    return !row.note.value_or(QString()).isEmpty();
}

std::optional<AchievementNode> nodeOf(const AchievementBook& book, const QString& series,
                                      const QString& node) {
    for (const AchievementSeries& s : book.series)
        if (s.key == series)
            for (const AchievementNode& n : s.nodes)
                if (n.node == node) return n;
    return std::nullopt;
}

}  // namespace

class TestTraineeRecord : public QObject {
    Q_OBJECT
    StubServer _stub;
    std::shared_ptr<ApiClient> _client;
    std::unique_ptr<TrainRepository> _repo;

    // Every row of the history, archived ones too, page after page as the history page loads them.
    QList<SessionRecord> allRows() {
        QList<SessionRecord> rows;
        for (int offset = 0;;) {
            const HistoryFeed feed =
                QCoro::waitFor(_repo->historyPage(QStringLiteral("all"), true, std::nullopt, offset));
            rows += feed.items;
            offset += int(feed.items.size());
            if (feed.items.isEmpty() || offset >= feed.total) return rows;
        }
    }
    QList<SessionRecord> rowsWhere(bool (*wanted)(const SessionRecord&)) {
        QList<SessionRecord> out;
        for (const SessionRecord& row : allRows())
            if (wanted(row)) out << row;
        return out;
    }
    // Plays a game of a few bars with one buy, with `strategy` when given; its settled view.
    std::optional<SessionView> playGame(const QString& strategy = {}) {
        const std::optional<SessionView> opened =
            answer(strategy.isEmpty() ? _repo->createSession(QStringLiteral("blind_a"), false)
                                      : _repo->createStrategySession(QStringLiteral("blind_a"), false, strategy));
        if (!opened) return std::nullopt;
        answer(_repo->step(opened->sessionId, 5));
        answer(_repo->order(opened->sessionId, FillSide::buy, std::nullopt, 0.5));
        answer(_repo->step(opened->sessionId, 5));
        return answer(_repo->finish(opened->sessionId));
    }
    void holdClock(const char* at) { QVERIFY(_stub.command(QStringLiteral("session/clock"), Json{{"at", at}})); }
    // The counted games of the history finished in the ISO week `key` ("2026-W50") of the trainee's
    // days, which are the market's (UTC+8).
    int countedInWeek(const QString& key) {
        int n = 0;
        for (const SessionRecord& row : rowsWhere(countedGame)) {
            int year = 0;
            const QDate day = QDateTime::fromString(row.finishedAt.value_or(QString()), Qt::ISODate)
                                  .toUTC()
                                  .addSecs(8 * 3600)
                                  .date();
            const int week = day.weekNumber(&year);
            n += QStringLiteral("%1-W%2").arg(year).arg(week, 2, 10, QLatin1Char('0')) == key ? 1 : 0;
        }
        return n;
    }

    // The counted games in the order they were finished.
    QList<SessionRecord> countedInTurn() {
        QList<SessionRecord> rows = rowsWhere(countedGame);
        std::sort(rows.begin(), rows.end(), [](const SessionRecord& a, const SessionRecord& b) {
            return a.finishedAt.value_or(QString()) < b.finishedAt.value_or(QString());
        });
        return rows;
    }

private slots:
    void initTestCase() {
        QVERIFY2(_stub.isRunning(), qPrintable(_stub.errorString()));
        _client = testApiClient(std::make_shared<QtHttpTransport>(), _stub.baseUrl());
        _repo = std::make_unique<TrainRepository>(_client);
    }
    void init() { QVERIFY(_stub.reset()); }
    void cleanupTestCase() {
        _repo.reset();
        _client->close();
    }

    // However the pages fall, a game is listed once, and the total counts each game once.
    void eachGameIsListedOnce() {
        const QList<SessionRecord> rows = allRows();
        QSet<QString> ids;
        for (const SessionRecord& row : rows) {
            QVERIFY2(!ids.contains(row.sessionId), qPrintable(row.sessionId));
            ids.insert(row.sessionId);
        }
        QCOMPARE(QCoro::waitFor(_repo->historyPage(QStringLiteral("all"), true, std::nullopt, 0)).total,
                 int(rows.size()));
        QVERIFY(ids.contains(QStringLiteral("h-act-new")) && ids.contains(QStringLiteral("h-fin-3")));
    }

    // An unfinished row resumes where its own fills left it: its bars up to its cursor after its
    // warm-up, the position its fills add up to; and it plays on from there.
    void everyUnfinishedRowResumes() {
        const QList<SessionRecord> going = rowsWhere([](const SessionRecord& row) { return row.isActive(); });
        QCOMPARE(going.size(), 2);
        for (const SessionRecord& row : going) {
            const std::optional<SessionView> view = answer(_repo->getSession(row.sessionId));
            QVERIFY2(view, qPrintable(row.sessionId));
            QVERIFY(!view->isFinished());
            QCOMPARE(view->cursor, row.cursor);
            QCOMPARE(view->totalBars, row.totalBars);
            QCOMPARE(view->bars.size(), row.cursor + 1);
            QVERIFY(!view->warmup.isEmpty());
            QVERIFY(!view->fills.isEmpty());
            qint64 held = 0;
            for (const TrainFill& fill : view->fills) {
                QVERIFY(fill.barIndex <= row.cursor);
                held += fill.isBuySide() ? fill.qty : -fill.qty;
            }
            QCOMPARE(view->qty, held);
            const std::optional<SessionView> stepped = answer(_repo->step(row.sessionId, 1));
            QVERIFY(stepped);
            QCOMPARE(stepped->cursor, row.cursor + 1);
        }
    }

    // Every finished row replays: a new unfinished game on the same bars that names the game it replays.
    void everyFinishedRowReplays() {
        const QList<SessionRecord> finished =
            rowsWhere([](const SessionRecord& row) { return row.isFinished(); });
        QVERIFY(finished.size() >= 10);
        for (const SessionRecord& row : finished) {
            const std::optional<SessionView> original = answer(_repo->getSession(row.sessionId));
            const std::optional<SessionView> replay = answer(_repo->replay(row.sessionId));
            QVERIFY2(original && replay, qPrintable(row.sessionId));
            QVERIFY(replay->sessionId != row.sessionId);
            QCOMPARE(replay->replayOf, std::optional(row.sessionId));
            QVERIFY(!replay->isFinished());
            QCOMPARE(replay->warmup.first().close, original->warmup.first().close);
            QCOMPARE(replay->bars.first().close, original->bars.first().close);
        }
    }

    // The wallet is its log: the balance is what the rows add up to and the payments are its rows,
    // one for the opening and one for each counted game (more for a game that beat holding); a game
    // settled here adds its row, and the balance its reveal announced is the wallet's.
    void walletAddsUpItsLog() {
        const auto addsUp = [](const WalletSummary& wallet) {
            qint64 sum = 0;
            for (const WalletLogRow& row : wallet.log) sum += row.delta;
            return wallet.balance == sum && wallet.awards == wallet.log.size();
        };
        const WalletSummary before = QCoro::waitFor(_repo->wallet());
        QVERIFY(addsUp(before));
        const QList<SessionRecord> counted = rowsWhere(countedGame);
        QCOMPARE(before.log.size(), counted.size() + 1);
        for (const SessionRecord& game : counted) {
            const auto paid =
                std::find_if(before.log.begin(), before.log.end(),
                             [&](const WalletLogRow& row) { return row.bizId == game.sessionId; });
            QVERIFY2(paid != before.log.end(), qPrintable(game.sessionId));
            QCOMPARE(paid->delta, game.beatBenchmark() == true ? 5 : 3);
        }

        const QString id = answer(_repo->createSession(QStringLiteral("blind_a"), false))->sessionId;
        answer(_repo->step(id, 5));
        answer(_repo->order(id, FillSide::buy, std::nullopt, 0.5));
        answer(_repo->step(id, 5));
        const std::optional<SessionView> settled = answer(_repo->finish(id));
        QVERIFY(settled && settled->walletChange);
        const WalletSummary after = QCoro::waitFor(_repo->wallet());
        QVERIFY(addsUp(after));
        QCOMPARE(after.log.size(), before.log.size() + 1);
        QCOMPARE(after.log.first().bizId, id);
        QCOMPARE(after.log.first().delta, settled->walletChange->delta);
        QCOMPARE(after.balance, settled->walletChange->balance);
    }

    // The streak counts the days with a counted game, whichever question it was on: a game finished
    // today makes today a day of the streak, once however many follow.
    void theStreakCountsTodaysGames() {
        const std::optional<DailyStreak> before = QCoro::waitFor(_repo->daily()).streak;
        QVERIFY(before && !before->playedToday);
        for (int game = 0; game < 3; ++game) {
            const QString id = answer(_repo->createSession(QStringLiteral("blind_a"), false))->sessionId;
            answer(_repo->step(id, 5));
            answer(_repo->order(id, FillSide::buy, std::nullopt, 0.5));
            answer(_repo->step(id, 5));
            QVERIFY(answer(_repo->finish(id)));
            const std::optional<DailyStreak> after = QCoro::waitFor(_repo->daily()).streak;
            QVERIFY(after && after->playedToday);
            QCOMPARE(after->days, before->days + 1);
        }
    }

    // The profile counts the games the history lists: its games are the counted finished rows; the
    // excess figures, and the net-win trend with a point per game, cover the ones that played a bar,
    // the trend ending at their wins minus losses against holding; the modes and the families (each
    // family's own profile too) share the same games out.
    void profileCountsTheGames() {
        const QList<SessionRecord> counted = rowsWhere(countedGame), compared = rowsWhere(comparedGame);
        QVERIFY(compared.size() >= 5);
        const TrainProfile profile = QCoro::waitFor(_repo->profile());
        QCOMPARE(profile.games, int(counted.size()));
        QCOMPARE(profile.excessGames, int(compared.size()));
        QCOMPARE(profile.trend.size(), compared.size());
        int net = 0;
        double excess = 0;
        for (const SessionRecord& row : compared) {
            net += row.beatBenchmark() == true ? 1 : -1;
            excess += *row.returnPct() - *row.benchmarkReturnPct();
        }
        QCOMPARE(profile.trend.last(), double(net));
        QVERIFY(profile.avgExcessPct &&
                std::fabs(*profile.avgExcessPct - excess / double(compared.size())) < 0.01);
        int byMode = 0, byFamily = 0;
        for (const ModeStat& row : profile.byMode) byMode += row.games;
        for (const ProfileFamily& family : profile.families) {
            byFamily += family.games;
            if (family.open) QCOMPARE(QCoro::waitFor(_repo->profileOf(family.id)).games, family.games);
        }
        QCOMPARE(byMode, profile.games);
        QCOMPARE(byFamily, profile.games);
    }

    // The tier, the board and the statistics report count the same games as the profile: the
    // counted games, their net wins against holding, and all the games played.
    void tierBoardAndReportCountTheSameGames() {
        const QList<SessionRecord> counted = rowsWhere(countedGame),
                                   finished =
                                       rowsWhere([](const SessionRecord&row) { return row.isFinished(); });
        const TrainProfile profile = QCoro::waitFor(_repo->profile());
        const TierStatus tier = QCoro::waitFor(_repo->tier());
        QCOMPARE(tier.games, int(counted.size()));
        QCOMPARE(tier.windowGames, int(counted.size()));
        QCOMPARE(double(tier.windowNet), profile.trend.last());
        const Leaderboard board = QCoro::waitFor(_repo->leaderboard());
        QVERIFY(board.me);
        QCOMPARE(board.me->games, int(counted.size()));
        QCOMPARE(double(board.me->netWins), profile.trend.last());
        const auto mine =
            std::find_if(board.rows.begin(), board.rows.end(), [](const LeaderRow& row) { return row.me; });
        QVERIFY(mine != board.rows.end());
        QCOMPARE(mine->achievements, std::optional(QCoro::waitFor(_repo->achievements()).earned));
        const TrainReport report = QCoro::waitFor(_repo->fetchReport());
        QCOMPARE(report.games, int(counted.size()));
        QCOMPARE(report.allGames, int(finished.size()));
        int weekly = 0;
        for (const TrendBucket& week : report.trend.weekly) weekly += week.games;
        QCOMPARE(weekly, report.games);
        QCOMPARE(report.split.same.games + report.split.self.games, report.games);
    }

    // The per-pattern rows, the skill tables and the per-pattern comparisons count the counted games
    // of each pattern, the comparisons the ones that played a bar; the report's matrix counts them by
    // mode and pattern, under the names the other pages print.
    void patternTablesCountTheGames() {
        QHash<QString, int> games, compared, cells;
        for (const SessionRecord& row : rowsWhere(countedGame)) {
            if (!row.patternName) continue;
            ++games[*row.patternName];
            ++cells[row.modeLabel + u'/' + *row.patternName];  // the matrix prints names, not ids
            compared[*row.patternName] += row.cursor > 0 ? 1 : 0;
        }
        QVERIFY(!games.isEmpty());
        const TrainProfile profile = QCoro::waitFor(_repo->profile());
        QHash<QString, int> byPattern, skill;
        QHash<QString, QString> nameOf;
        for (const PatternStat& row : profile.byPattern) {
            byPattern[row.name] = row.games;
            nameOf[row.pattern] = row.name;
        }
        for (const SkillRow& row : profile.skill) skill[row.name] = row.n;
        QCOMPARE(byPattern, games);
        QCOMPARE(skill, games);
        QVERIFY(profile.improvement);
        QCOMPARE(profile.improvement->byPattern.size(), games.size());
        for (const auto& [pattern, improvement] : profile.improvement->byPattern)
            QCOMPARE(improvement.n, compared.value(nameOf.value(pattern), -1));

        // The statistics report's skill table and mode × pattern matrix count the same games; a row
        // or cell gets its numbers once it has the report's least number of games.
        const TrainReport report = QCoro::waitFor(_repo->fetchReport());
        QHash<QString, int> reportSkill, matrix;
        for (const ReportSkill& row : report.skill) {
            reportSkill[row.name] = row.n;
            QCOMPARE(row.reliable, row.n >= report.minN);
            QCOMPARE(row.winRate.has_value(), row.reliable);
        }
        for (const MatrixCell& cell : report.matrix.cells) {
            matrix[cell.mode + u'/' + cell.pattern] = cell.n;
            QVERIFY2(report.matrix.modes.contains(cell.mode), qPrintable(cell.mode));
            QCOMPARE(cell.reliable, cell.n >= report.minN);
            QCOMPARE(cell.winRate.has_value(), cell.reliable);
        }
        QCOMPARE(reportSkill, games);
        QCOMPARE(matrix, cells);
    }

    // The week is the ISO week of the trainee's today (UTC+8), and the plays in it and in the week before are
    // the trainee's counted games finished then, the games played now among them.
    void weekFollowsTheRecord_data() {
        QTest::addColumn<QString>("today");
        QTest::addColumn<int>("playNow");
        QTest::addColumn<QString>("week");
        QTest::addColumn<QString>("lastWeek");
        QTest::newRow("amid the past games") << "2026-12-12T12:00:00Z" << 0 << "2026-W50" << "2026-W49";
        QTest::newRow("the week after them") << "2026-12-17T12:00:00Z" << 0 << "2026-W51" << "2026-W50";
        QTest::newRow("games played this week") << "2026-12-17T12:00:00Z" << 2 << "2026-W51" << "2026-W50";
        QTest::newRow("a new year in the old year's week") << "2027-01-01T12:00:00Z" << 1 << "2026-W53" << "2026-W52";
        QTest::newRow("a Monday starts the week") << "2026-12-14T00:30:00Z" << 1 << "2026-W51" << "2026-W50";
        // 01:00 on Monday in UTC+8, still Sunday in UTC.
        QTest::newRow("Monday 01:00 in the market's zone") << "2026-12-20T17:00:00Z" << 1 << "2026-W52" << "2026-W51";
        QTest::newRow("Sunday 23:00 in the market's zone") << "2026-12-20T15:00:00Z" << 1 << "2026-W51" << "2026-W50";
    }
    void weekFollowsTheRecord() {
        QFETCH(QString, today);
        QFETCH(int, playNow);
        QFETCH(QString, week);
        QFETCH(QString, lastWeek);
        holdClock(today.toLatin1().constData());
        for (int game = 0; game < playNow; ++game) QVERIFY(playGame());
        const Json answer = QCoro::waitFor(_client->get(QStringLiteral("/api/train/week")));
        QCOMPARE(QString::fromStdString(answer.value("week", std::string())), week);
        QCOMPARE(QString::fromStdString(answer["last"].value("week", std::string())), lastWeek);
        const TrainWeek read = QCoro::waitFor(_repo->fetchWeek());
        QVERIFY(read.theme && read.last);
        QCOMPARE(read.mine.played, countedInWeek(week));
        QVERIFY(read.mine.played >= playNow);
        QCOMPARE(read.last->mine.played, countedInWeek(lastWeek));
        QCOMPARE(answer["mine"].value("played", -1) + answer["last"]["mine"].value("played", -1),
                 countedInWeek(week) + countedInWeek(lastWeek));
    }

    // A redraw swaps the game in hand when that game is still being played: the app settles a
    // played game and draws the next at once, or leaves an unplayed one. A game the trainee settled
    // and then looked at is not swapped by "再来一局". A swapped game is listed as swapped, without a
    // result; it pays nothing, so the next reveal's balance is the wallet's; it is one of all the
    // games played once it played a bar, and none of the counted ones.
    void aSwappedGameIsNotCounted_data() {
        QTest::addColumn<int>("bars");
        QTest::addColumn<bool>("ordered");
        QTest::addColumn<bool>("lookedAt");  // the trainee read the settled game before the redraw
        QTest::addColumn<bool>("swapped");
        QTest::newRow("swapped after a bar") << 1 << false << false << true;
        QTest::newRow("swapped holding a position") << 6 << true << false << true;
        QTest::newRow("swapped before a bar") << 0 << false << false << true;
        QTest::newRow("再来一局 after the reveal") << 1 << false << true << false;
        QTest::newRow("再来一局 after a traded game") << 6 << true << true << false;
    }
    void aSwappedGameIsNotCounted() {
        QFETCH(int, bars);
        QFETCH(bool, ordered);
        QFETCH(bool, lookedAt);
        QFETCH(bool, swapped);
        const TrainProfile before = QCoro::waitFor(_repo->profile());
        const TrainReport reportBefore = QCoro::waitFor(_repo->fetchReport());
        const int balanceBefore = int(QCoro::waitFor(_repo->wallet()).balance);
        const QString id = answer(_repo->createSession(QStringLiteral("blind_a"), false))->sessionId;
        if (bars > 0) answer(_repo->step(id, 1));
        if (ordered) answer(_repo->order(id, FillSide::buy, std::nullopt, 0.5));
        if (bars > 1) answer(_repo->step(id, bars - 1));
        std::optional<SessionView> settled;
        if (bars > 0) settled = answer(_repo->finish(id));  // what the app does with a played game
        if (lookedAt) QCoro::waitFor(_repo->review(id));
        QVERIFY(answer(_repo->createRedrawSession(std::nullopt, std::nullopt, QStringLiteral("blind_a"), std::nullopt)));

        const auto row = [this, &id]() -> std::optional<SessionRecord> {
            for (const SessionRecord& r : allRows())
                if (r.sessionId == id) return r;
            return std::nullopt;
        }();
        QVERIFY(row);
        QCOMPARE(row->status, swapped ? QStringLiteral("swapped") : QStringLiteral("finished"));
        QCOMPARE(row->counted, !swapped);
        QCOMPARE(row->returnPct().has_value(), !swapped);
        const int paid = settled && settled->walletChange && !swapped ? int(settled->walletChange->delta) : 0;
        QCOMPARE(int(QCoro::waitFor(_repo->wallet()).balance), balanceBefore + paid);
        QCOMPARE(QCoro::waitFor(_repo->profile()).games, before.games + (swapped ? 0 : 1));
        const TrainReport report = QCoro::waitFor(_repo->fetchReport());
        QCOMPARE(report.games, reportBefore.games + (swapped ? 0 : 1));
        QCOMPARE(report.allGames, reportBefore.allGames + (bars > 0 ? 1 : 0));

        // The next game's reveal announces the balance the wallet holds.
        const std::optional<SessionView> next = playGame();
        QVERIFY(next && next->walletChange);
        QCOMPARE(int(next->walletChange->balance), balanceBefore + paid + int(next->walletChange->delta));
    }

    // "今天已经换掉 n 局" and the profile's swaps count the redraws that replaced a game still being
    // played, on the trainee's own day; "再来一局" after a revealed game is none of them.
    void swapsCountTheGamesSwappedAway_data() {
        QTest::addColumn<QString>("moves");  // s: swap a game after a bar, z: swap before a bar, a: 再来一局
        QTest::addColumn<int>("swaps");
        QTest::newRow("none") << "" << 0;
        QTest::newRow("one swap after a bar") << "s" << 1;
        QTest::newRow("one swap before a bar") << "z" << 1;
        QTest::newRow("再来一局 three times") << "aaa" << 0;
        QTest::newRow("swaps between games played out") << "asaz" << 2;
    }
    void swapsCountTheGamesSwappedAway() {
        QFETCH(QString, moves);
        QFETCH(int, swaps);
        holdClock("2026-12-17T09:00:00Z");
        std::optional<SessionView> game = answer(_repo->createSession(QStringLiteral("blind_a"), false));
        for (const QChar move : moves) {
            if (move != u'z') answer(_repo->step(game->sessionId, 1));
            if (move != u'z') answer(_repo->finish(game->sessionId));
            if (move == u'a') QCoro::waitFor(_repo->review(game->sessionId));
            game = answer(_repo->createRedrawSession(std::nullopt, std::nullopt, QStringLiteral("blind_a"), std::nullopt));
            QVERIFY(game);
        }
        QCOMPARE(QCoro::waitFor(_repo->suggestion())->todaySwapped, swaps);
        const std::optional<TrainRedraws> redraws = QCoro::waitFor(_repo->profile()).redraws;
        QVERIFY(redraws);
        QCOMPARE(redraws->swapped, swaps);
        QCOMPARE(redraws->total, swaps);
    }

    // The trainee's day is the market's, UTC+8: a swap made late on Sunday there is not one of
    // Monday's, whatever day it is in UTC.
    void swapsFollowTheTraineesDay_data() {
        QTest::addColumn<QString>("swappedAt");
        QTest::addColumn<int>("laterSec");
        QTest::addColumn<int>("today");
        QTest::newRow("Sunday 23:30, asked Monday 01:00") << "2026-12-20T15:30:00Z" << 5400 << 0;
        QTest::newRow("Monday 00:30, asked Monday 01:00") << "2026-12-20T16:30:00Z" << 1800 << 1;
        QTest::newRow("07:30, asked 08:30 (another day in UTC)") << "2026-12-16T23:30:00Z" << 3600 << 1;
    }
    void swapsFollowTheTraineesDay() {
        QFETCH(QString, swappedAt);
        QFETCH(int, laterSec);
        QFETCH(int, today);
        holdClock(swappedAt.toLatin1().constData());
        answer(_repo->createSession(QStringLiteral("blind_a"), false));
        QVERIFY(answer(_repo->createRedrawSession(std::nullopt, std::nullopt, QStringLiteral("blind_a"), std::nullopt)));
        QVERIFY(_stub.command(QStringLiteral("session/clock"), Json{{"advance_sec", laterSec}}));
        QCOMPARE(QCoro::waitFor(_repo->suggestion())->todaySwapped, today);
    }

    // The habits count the trainee's own trades and stops: how many games closed a trade, how long
    // the winners and losers were held, how many games set a stop and how many more it takes.
    void habitsCountTheRecord_data() {
        QTest::addColumn<int>("traded");  // games with one closed round trip
        QTest::addColumn<int>("stopped");  // of them, the first ones that set a stop level
        QTest::newRow("no games") << 0 << 0;
        QTest::newRow("two traded games") << 2 << 0;
        QTest::newRow("three traded games with a stop") << 3 << 3;
        QTest::newRow("five games with a stop") << 5 << 5;
    }
    void habitsCountTheRecord() {
        QFETCH(int, traded);
        QFETCH(int, stopped);
        QVERIFY(_stub.command(QStringLiteral("history/seed"), Json{{"rows", 0}}));
        for (int game = 0; game < traded; ++game) {
            const QString id = answer(_repo->createSession(QStringLiteral("blind_a"), false))->sessionId;
            answer(_repo->step(id, 5));
            const std::optional<SessionView> bought = answer(_repo->order(id, FillSide::buy, std::nullopt, 0.5));
            QVERIFY(bought);
            if (game < stopped) QVERIFY(answer(_repo->setBracket(id, bought->lastClose * 0.5, std::nullopt)));
            answer(_repo->step(id, 3));
            QVERIFY(answer(_repo->order(id, FillSide::sell, std::nullopt, 1.0)));
            answer(_repo->step(id, 1));
            QVERIFY(answer(_repo->finish(id)));
        }
        const Json habits = QCoro::waitFor(_client->get(QStringLiteral("/api/train/profile")))["habits"];
        const auto habit = [&habits](const char* id) {
            for (const Json& h : habits)
                if (h.value("id", std::string()) == id) return h;
            return Json();
        };
        const Json hold = habit("hold_winner"), stop = habit("stop_loss"), chase = habit("chase_high");
        QCOMPARE(hold.value("sample", -1), traded);
        int trades = 0;
        for (const Json& bin : hold["evidence"]["bins"]) trades += bin.value("a", 0) + bin.value("b", 0);
        QCOMPARE(trades, traded);
        QCOMPARE(stop.value("sample", -1), stopped);
        if (stopped < 5) {
            QCOMPARE(stop.value("verdict", std::string()), std::string("thin"));
            QCOMPARE(QString::fromStdString(stop["evidence"].value("label", std::string())),
                     QStringLiteral("再设 %1 局止损就能判断").arg(5 - stopped));
        } else {
            QCOMPARE(stop.value("verdict", std::string()), std::string("good"));
        }
        QVERIFY(chase.value("sample", -1) >= 0 && chase.value("sample", -1) <= traded);
        if (chase.value("sample", 0) < 5) QCOMPARE(chase.value("verdict", std::string()), std::string("thin"));
    }

    // Today's suggestion names what the latest games did: the pattern that lost to holding most
    // often among the last 10, with how often; a trainee without such a game is told none.
    void suggestionFollowsTheLatestGames_data() {
        QTest::addColumn<int>("lost");  // games of 放量突破 that lost to holding
        QTest::addColumn<QString>("reason");
        QTest::newRow("no games") << 0 << "最近 10 局里你跑输一直拿着 0 次，先练练这个形态";
        QTest::newRow("two lost with the pattern") << 2 << "最近 10 局里这个形态你跑输一直拿着 2 次";
    }
    void suggestionFollowsTheLatestGames() {
        QFETCH(int, lost);
        QFETCH(QString, reason);
        QVERIFY(_stub.command(QStringLiteral("history/seed"), Json{{"rows", 0}}));
        const QString probe = answer(_repo->createSession(QStringLiteral("blind_a"), false))->sessionId;
        const QList<KlineBar> path = answer(_repo->step(probe, 5000))->bars;
        int above = 1;
        while (above < path.size() && path[above].close <= path[0].close * 1.01) ++above;
        QVERIFY2(above < path.size(), "the path rises above its start");
        for (int game = 0; game < lost; ++game) {
            // Watching a rise loses to holding.
            const QString id = answer(_repo->createSession(QStringLiteral("blind_a"), false, false, std::nullopt,
                                                           QStringLiteral("vol_break")))->sessionId;
            answer(_repo->step(id, above));
            const std::optional<SessionView> settled = answer(_repo->finish(id));
            QVERIFY(settled && settled->score);
            QCOMPARE(settled->score->beatBenchmark, std::optional(false));
        }
        const std::optional<TrainSuggestion> suggestion = QCoro::waitFor(_repo->suggestion());
        QVERIFY(suggestion);
        QCOMPARE(suggestion->reason, reason);
        QCOMPARE(suggestion->title, QStringLiteral("今天练「放量突破」"));
        QCOMPARE(suggestion->action.value("pattern", Json()), Json("vol_break"));
    }

    // A quiz's wrong answer enters the review on the trainee's next day, as the quiz says; a review
    // question answered wrong leaves today's batch and comes back the next day.
    void wrongAnswersEnterTheReviewTheNextDay_data() {
        QTest::addColumn<int>("laterDays");
        QTest::addColumn<bool>("reviewMissed");  // a due review question answered wrong as well
        QTest::addColumn<int>("due");
        QTest::newRow("the same day") << 0 << false << 2;
        QTest::newRow("the next day") << 1 << false << 3;
        QTest::newRow("a review missed, the same day") << 0 << true << 1;
        QTest::newRow("a review missed, the next day") << 1 << true << 3;
    }
    void wrongAnswersEnterTheReviewTheNextDay() {
        QFETCH(int, laterDays);
        QFETCH(bool, reviewMissed);
        QFETCH(int, due);
        holdClock("2026-12-17T09:00:00Z");
        QCOMPARE(QCoro::waitFor(_repo->fetchLearnReview()).total, 2);
        QCOMPARE(QCoro::waitFor(_repo->submitLearnQuiz(QStringLiteral("shadows"), {1, 1})).correct, 1);
        if (reviewMissed) QCOMPARE(QCoro::waitFor(_repo->submitLearnReview(QStringLiteral("volume"), 1, 2)).left, 1);
        QVERIFY(_stub.command(QStringLiteral("session/clock"), Json{{"advance_sec", laterDays * 24 * 3600}}));
        QCOMPARE(QCoro::waitFor(_repo->fetchLearnReview()).total, due);
        QCOMPARE(QCoro::waitFor(_repo->fetchLearnCourse()).reviewDue, due);
    }

    // Each record names what it is: the trainee's row on the board by the trainee's name and tier
    // (the app adds " · 你" itself), each built-in strategy by its own condition and examples, each
    // pattern and the week's theme by the one pool size.
    void recordsNameThemselves_data() {
        QTest::addColumn<QString>("strategy");
        QTest::addColumn<QString>("condition");
        QTest::newRow("放量突破") << "builtin-turtle" << "收盘站上前 20 根最高价";
        QTest::newRow("布林上轨突破") << "builtin-boll" << "收盘站上布林上轨（20 日，2 倍标准差）";
    }
    void recordsNameThemselves() {
        QFETCH(QString, strategy);
        QFETCH(QString, condition);
        const StrategyExamples examples = QCoro::waitFor(_repo->strategyExamples(strategy));
        QCOMPARE(examples.id, strategy);
        QCOMPARE(examples.condition, condition);
        QVERIFY(!examples.examples.isEmpty());

        const Leaderboard board = QCoro::waitFor(_repo->leaderboard());
        const auto mine =
            std::find_if(board.rows.begin(), board.rows.end(), [](const LeaderRow& row) { return row.me; });
        QVERIFY(mine != board.rows.end());
        QCOMPARE(mine->name, QStringLiteral("微信用户"));
        QCOMPARE(mine->tierLabel, std::optional(QCoro::waitFor(_repo->tier()).tier.label));

        const TrainWeek week = QCoro::waitFor(_repo->fetchWeek());
        QVERIFY(week.theme);
        for (const TrainPattern& pattern : QCoro::waitFor(_repo->listPatterns())) {
            if (!pattern.ready || !pattern.trainable) continue;
            QVERIFY2(pattern.poolSize > 0, qPrintable(pattern.id));
            if (pattern.id == week.theme->id) QCOMPARE(week.theme->poolSize, pattern.poolSize);
        }
    }

    // A strategy's record counts the counted games played with it: none played leaves the figures
    // at nothing, a few give the count and the wins, and the book's least number gives the rates.
    void strategyRecordFollowsTheGames_data() {
        QTest::addColumn<int>("games");
        QTest::newRow("none") << 0;
        QTest::newRow("short of the least number") << 3;
        QTest::newRow("enough") << 5;
    }
    void strategyRecordFollowsTheGames() {
        QFETCH(int, games);
        const QString boll = QStringLiteral("builtin-boll");
        int wins = 0;
        for (int game = 0; game < games; ++game) {
            const std::optional<SessionView> settled = playGame(boll);
            QVERIFY(settled && settled->score);
            wins += settled->score->returnPct > 0 ? 1 : 0;
        }
        playGame();  // a game without the strategy is not its own
        const StrategyBook book = QCoro::waitFor(_repo->listStrategies());
        QVERIFY(book.strategyMinN);
        const auto stats = [&book](const char* id) {
            for (const TrainStrategy& item : book.items)
                if (item.id == QLatin1String(id)) return item.stats;
            return std::optional<StrategyStats>();
        };
        const std::optional<StrategyStats> played = stats("builtin-boll");
        QVERIFY(played);
        QCOMPARE(played->n, games);
        QCOMPARE(played->wins, std::optional(wins));
        QCOMPARE(played->nScored, std::optional(games));
        QCOMPARE(played->reliable, games >= *book.strategyMinN);
        QCOMPARE(played->winRate.has_value(), played->reliable);
        QCOMPARE(played->excessPp.has_value(), played->reliable);
        const std::optional<StrategyStats> other = stats("builtin-turtle");
        QVERIFY(other);
        QCOMPARE(other->n, 0);
        QCOMPARE(other->wins, std::optional(0));
        QVERIFY(!stats("s-demo-7"));  // never played and without a record
    }

    // An achievement counts the trainee's counted games in the order they were finished: it is
    // earned in the game that brought its count to what it needs, and until then it shows the count.
    void achievementsCountTheRecord_data() {
        QTest::addColumn<QString>("series");
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("wins");  // it counts wins against holding, else notes
        QTest::addColumn<int>("need");
        QTest::addColumn<bool>("earned");
        QTest::newRow("第一次跑赢") << "beat"
                                    << "b1" << true << 1 << true;
        QTest::newRow("跑赢 10 局") << "beat"
                                    << "b2" << true << 10 << false;
        QTest::newRow("写一条复盘") << "notes"
                                    << "n1" << false << 1 << true;
    }
    void achievementsCountTheRecord() {
        QFETCH(QString, series);
        QFETCH(QString, node);
        QFETCH(bool, wins);
        QFETCH(int, need);
        QFETCH(bool, earned);
        int done = 0;
        std::optional<QString> reachedIn;
        for (const SessionRecord& row : countedInTurn()) {
            done += (wins ? beatHolding(row) : noted(row)) ? 1 : 0;
            if (!reachedIn && done >= need) reachedIn = row.sessionId;
        }
        QVERIFY(done > 0);
        const std::optional<AchievementNode> found =
            nodeOf(QCoro::waitFor(_repo->achievements()), series, node);
        QVERIFY(found);
        QCOMPARE(found->earned(), earned);
        QCOMPARE(found->sessionId, reachedIn);
        if (!earned) {
            QCOMPARE(found->done, std::optional(done));
            QCOMPARE(found->need, std::optional(need));
        }
    }

    // A finished game announces the achievements it reaches in the record: the win against holding
    // that makes 10 announces "跑赢 10 局", which the book then names as earned in that game.
    void theGameThatReachesAnAchievementAnnouncesIt() {
        const int wins = int(
            rowsWhere([](const SessionRecord& row) { return countedGame(row) && beatHolding(row); }).size());
        QVERIFY(wins < 10);
        const QString probe = answer(_repo->createSession(QStringLiteral("blind_a"), false))->sessionId;
        const QList<KlineBar> path = answer(_repo->step(probe, 5000))->bars;
        int below = 1;
        while (below < path.size() && path[below].close >= path[0].close * 0.99) ++below;
        QVERIFY2(below < path.size(), "the path falls below its start");
        // Watching a fall beats holding.
        std::optional<SessionView> settled;
        for (int won = wins; won < 10; ++won) {
            QVERIFY(!settled || settled->newAchievements.isEmpty());
            const QString id = answer(_repo->createSession(QStringLiteral("blind_a"), false))->sessionId;
            answer(_repo->step(id, below));
            settled = answer(_repo->finish(id));
            QVERIFY(settled && settled->score);
            QCOMPARE(settled->score->beatBenchmark, std::optional(true));
        }
        QCOMPARE(settled->newAchievements.size(), 1);
        QCOMPARE(settled->newAchievements[0].value(QStringLiteral("title")), QStringLiteral("跑赢 10 局"));
        const std::optional<AchievementNode> node =
            nodeOf(QCoro::waitFor(_repo->achievements()), QStringLiteral("beat"), QStringLiteral("b2"));
        QVERIFY(node);
        QCOMPARE(node->sessionId, std::optional(settled->sessionId));
    }
};

QTEST_GUILESS_MAIN(TestTraineeRecord)
#include "test_trainee_record.moc"
