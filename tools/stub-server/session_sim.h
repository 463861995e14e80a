#pragma once
// A deterministic training session that plays like the real server: each game deals a stretch of
// bars (days, or one-minute bars) of an instrument, either the one classic path or one drawn from a
// seed; mode rules (short selling, T+1, lot size, leverage) from the modes catalogue; stop, take and
// liquidation levels checked on every revealed bar; rule breaks refused with 422 and a reason;
// seeded starts, redraws and replays, daily-question games, minute views of a day. Every count,
// rate and reward it reports is worked out from the game's own fills and bars. The same calls on the
// same dealing always give the same fills, so tests can assert exact prices.
//
// Games belong to whoever asks: an account's games are its own, a guest's its own, and a guest's
// become the account's only when the account adopts them. Every trainee starts with the same past
// games (past_games.h), played into its record the first time it asks for anything.

#include "account_world.h"
#include "past_games.h"
#include "price_track.h"
#include "session_ledger.h"
#include "trainee_record.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

namespace vl::stub {

using SimJson = nlohmann::ordered_json;

// What a call answers: the data of a success, or the status and detail of a refusal.
struct SimAnswer {
    int status = 200;
    SimJson body;  // data on success, detail otherwise

    static SimAnswer ok(SimJson data) { return {200, std::move(data)}; }
    static SimAnswer refused(int status, SimJson detail) { return {status, std::move(detail)}; }
};

struct SimMode {
    QString mode;
    QString label;
    bool ready = true;
    std::optional<QString> reason;
    bool allowShort = false;
    bool tPlusOne = true;
    qint64 lotSize = 100;
    double maxLeverage = 1;  // above 1 the mode trades on margin and positions can be liquidated
    bool minute = false;     // one-minute bars instead of days
    Market market = Market::shares;
};

// How games get their bars: all the one classic path, or each its own stretch drawn from the seed
// and the game's number (the same seed deals the same games again).
struct Dealing {
    bool drawn = false;
    quint64 seed = 0;
};

// Who asks: the account of the request's token (none when signed out) and its guest.
struct Asker {
    QString user;
    QString guest;

    // Whose games the request sees: the account's when signed in, else the guest's.
    QString owner() const {
        return user.isEmpty() ? QStringLiteral("guest:") + guest : QStringLiteral("user:") + user;
    }
    // The name boards show: a WeChat sign-in without a shared profile is "微信用户"; a guest has none
    // of its own.
    QString nickname() const { return user.isEmpty() ? QStringLiteral("游客") : AccountWorld::of(user).nickname(); }
};

// A finished daily-question game.
struct DailyPlay {
    QString sessionId;
    bool counted = false;
};

class SessionSim {
public:
    static constexpr double kInitialCash = 100000.0;

    // The modes catalogue ({"modes": [...]}) decides which modes exist and how they trade;
    // the strategies book ({"items": [...]}) names the strategies sessions echo.
    void setCatalogue(const SimJson& modes, const SimJson& strategies, const SimJson& patterns, const SimJson& goals);
    // The dealing a reset goes back to, and the one in force until the next reset.
    void setStartDealing(Dealing dealing);
    void setDealing(Dealing dealing) { _dealing = dealing; }
    // Games are dated and timed by this clock: the system's, unless a test holds it at a time of
    // its own (which it can then move on); a reset goes back to the system's.
    void holdClock(const QDateTime& at) { _heldClock = at.toUTC(); }
    void advanceClock(qint64 seconds);
    QDateTime now() const;
    // The achievement book and the tier status whose nodes and tiers a finished game's rewards name.
    void setRewards(const SimJson& achievements, const SimJson& tier);
    // The past games every trainee starts with; a trainee that already has them gets these instead.
    void setPastGames(QList<PastGame> games);
    // Forgets every game (the past games are played again on the next request).
    void reset();

    SimAnswer open(const Asker& asker, const SimJson& body);
    SimAnswer get(const Asker& asker, const QString& id);
    SimAnswer remove(const Asker& asker, const QString& id);
    SimAnswer step(const Asker& asker, const QString& id, const SimJson& body);
    SimAnswer order(const Asker& asker, const QString& id, const SimJson& body);
    SimAnswer bracket(const Asker& asker, const QString& id, const SimJson& body);
    SimAnswer finish(const Asker& asker, const QString& id);
    SimAnswer replay(const Asker& asker, const QString& id);
    SimAnswer saveNote(const Asker& asker, const QString& id, const SimJson& body);
    SimAnswer pin(const Asker& asker, const QString& id);
    SimAnswer archive(const Asker& asker, const QString& id, bool archived);
    SimAnswer intraday(const Asker& asker, const QString& id, int row);
    SimAnswer activeSession(const Asker& asker);
    // Moves the games the asker's guest played here to its account; answers how many moved. The
    // guest's past games stay its own, as the account has its own.
    int adopt(const Asker& asker);
    // Test verb: moves a session's cursor (bars revealed without checking levels), whoever's it is.
    SimAnswer seek(const QString& id, int cursor);

    // One history row per game of the asker, newest first.
    SimJson historyRows(const Asker& asker);
    // The asker's newest finished daily-question game, if any.
    std::optional<DailyPlay> dailyPlay(const Asker& asker);
    // `count` bars of the session's path right after its shown bars (what came after settling);
    // empty for a session the asker does not have.
    SimJson barsAfterShown(const Asker& asker, const QString& id, int count);
    // The asker's finished games as its record counts them, oldest first.
    QList<FinishedGame> finishedGames(const Asker& asker);
    // What the asker's wallet received: the opening grant, then a payment per counted game.
    QList<WalletEntry> walletEntries(const Asker& asker);
    // How many games the asker swapped for another on the trainee's `day` (traineeDay).
    int swapsOn(const Asker& asker, const QDate& day) const;
    // Every swap the asker made, oldest first.
    QList<Swap> swapsOf(const Asker& asker) const { return _swaps.value(asker.owner()); }
    // The asker asked for something other than a new game: a game it settled has been in its hands
    // since, so the next redraw does not swap it away.
    void noteAsked(const Asker& asker) { _justSettled.remove(asker.owner()); }

private:
    struct Session {
        QString id;
        QString owner;      // Asker::owner() of whoever started it
        int order = 0;      // where it stands in the record: a later game has a larger number
        bool past = false;  // one of the past games every trainee starts with
        QDateTime startedAt, finishedAt;
        SimMode rules;
        PriceTrack track;
        int cursor = 0;
        bool finished = false;
        bool abandoned = false;  // left before its end without being settled
        bool swapped = false;    // replaced by a redraw while it was being played: never counted
        double cash = kInitialCash;
        double startEquity = kInitialCash;
        qint64 qty = 0;
        double avgCost = 0;
        qint64 boughtThisBar = 0;  // held back from selling under T+1
        SimJson fills = SimJson::array();
        std::optional<double> takeProfit;
        std::optional<double> stopLoss;
        bool stopSet = false;  // a stop level was set at some point
        SimJson note;
        bool archived = false;
        bool daily = false;
        bool custom = false;  // a year range or an opening setup was chosen: it never counts
        std::optional<QString> pattern;
        std::optional<QString> patternSide;
        std::optional<QString> goal;
        std::optional<QString> strategyId;
        std::optional<QString> replayOf;
        std::optional<int> redraws;
        SimJson seededEntry;
        SimJson openBody;
        bool seen = false;  // the instrument was in the record before this game
        std::optional<QString> prevId;  // the game before on the same instrument
        SimJson awards = SimJson::object();  // what finishing brought: achievements, tier, wallet
    };

    // Moves what the wallet of `from` received for `game` into the wallet of `to`.
    void movePayments(const QString& game, const QString& from, const QString& to);
    // The owner's games, with its past games played into them on first use.
    QHash<QString, Session>& gamesOf(const QString& owner);
    Session* find(const Asker& asker, const QString& id);
    // `find` for a call that plays the game: it becomes the game in the asker's hands.
    Session* pickUp(const Asker& asker, const QString& id);
    // A redraw swaps the owner's game in hand away when that game is still being played; answers
    // whether it did.
    bool swapAway(const QString& owner);
    void playPast(const QString& owner, const PastGame& game, int order);
    Session& enter(const QString& owner, const QString& id, Session s, int order);
    // A game played here, named by the next number, which also places it after every game before.
    Session& enterNew(const QString& owner, Session s);

    const SimMode* modeOf(const QString& mode) const;
    SimJson viewOf(const Session& s) const;
    SessionLedger ledgerOf(const Session& s) const;
    SimJson scoreOf(const Session& s, const SessionLedger& ledger) const;
    SimJson prevOf(const Session& s) const;
    // The stretch of a new game of `owner`: an account of its own world deals from its own seed.
    PriceTrack deal(const QString& owner, const SimMode& mode, bool daily);
    // Settles a game once: its rewards and the game before on the same instrument are fixed then.
    void settle(Session& s, const QDateTime& at);
    // The rewards of a counted game as it is finished: the wallet's payment, and the tier and the
    // achievements it reaches in the owner's record.
    SimJson awardsOf(const Session& s);
    // The owner's finished games as its record counts them, oldest first.
    QList<FinishedGame> recordOf(const QString& owner) const;
    FinishedGame finishedGameOf(const Session& s) const;
    std::optional<QString> sameInstrument(const Session& s,
                                          const std::function<bool(const Session&)>& wanted) const;
    SimJson strategyOf(const QString& owner, const QString& id) const;
    SimJson namedItem(const SimJson& list, const QString& id, const char* nameKey) const;
    // The id of the owner's newest game that `wanted` accepts.
    std::optional<QString> newest(const QString& owner,
                                  const std::function<bool(const Session&)>& wanted) const;
    Session fresh(const QString& owner, const SimMode& mode, const SimJson& body);
    void seed(Session& s, const SimJson& body) const;
    SimAnswer stepped(Session& s, const SimJson& body) const;
    SimAnswer ordered(Session& s, const SimJson& body) const;
    // The last bar shown: orders fill at its close.
    static int lastRow(const Session& s);
    // The bars a view shows: the bars played and the one being traded, short of the end.
    static int shownBars(const Session& s);
    static QString statusOf(const Session& s);
    // Neither settled nor given up: it can be stepped, traded and resumed.
    static bool going(const Session& s) { return !s.finished && !s.abandoned && !s.swapped; }
    static bool leveraged(const Session& s) { return s.rules.maxLeverage > 1; }
    static double tickOf(const Session& s) { return s.track.instrument().tick; }
    static double equityOf(const Session& s);
    static double holdReturnOf(const Session& s);
    // What is free for a new order: the equity less the margin in use, or, off margin, less the
    // value the position ties up (a short's proceeds stay pledged against buying it back).
    static double availableOf(const Session& s);
    static double marginUsed(const Session& s);
    // Where an open leveraged position has lost its whole margin.
    static std::optional<double> liquidationPrice(const Session& s);
    // Whether a finished game counts: a replay never does; a daily game only with an order placed or
    // played to its last bar.
    static bool counts(const Session& s);
    qint64 sellable(const Session& s) const;
    qint64 maxOpenQty(const Session& s) const;
    void addFill(Session& s, int row, const char* side, qint64 qty, double price, const char* kind, bool forced,
                 const std::string& reason = {}) const;
    void trade(Session& s, const char* side, qint64 qty, double price) const;
    // Closes the whole position at `price` with a forced fill of `kind` and drops the levels.
    void forceClose(Session& s, int row, double price, const char* kind) const;
    // Stop and take levels, then the liquidation price, against one newly revealed bar.
    void checkLevels(Session& s, int row) const;
    void checkLiquidation(Session& s, int row) const;

    QHash<QString, QHash<QString, Session>> _games;  // by owner, then by id
    QList<PastGame> _pastGames;
    QHash<QString, QList<WalletEntry>> _wallets;  // by owner
    QHash<QString, QList<Swap>> _swaps;           // by owner, oldest first
    QHash<QString, QString> _inHand;              // by owner: the game its last game call played
    QHash<QString, QString> _justSettled;         // by owner: the game its last request settled
    QList<SimMode> _modes;
    SimJson _strategies = SimJson::array();
    SimJson _patterns = SimJson::array();
    SimJson _goals = SimJson::array();
    SimJson _achievements = SimJson::object();
    SimJson _tier = SimJson::object();
    int _next = 1;
    int _redraws = 0;
    Dealing _startDealing;
    Dealing _dealing;
    std::optional<QDateTime> _heldClock;
};

}  // namespace vl::stub
