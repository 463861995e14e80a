#pragma once
// The whole state of one training session as the server returns it after every session call.

#include <QList>
#include <QMap>
#include <QString>
#include <optional>
#include <utility>

#include "core/json/json_reader.h"
#include "features/home/model/tier_change.h"
#include "features/training/model/indicator_choices.h"
#include "features/training/model/train_enums.h"
#include "kline/model/bars_lineage.h"
#include "kline/model/extra_metric.h"
#include "kline/model/kline_bar.h"
#include "kline/model/price_digits.h"
#include "kline/model/vl_period.h"

namespace vl {

// The position a session with a starting holding begins with.
struct SeededEntry {
    int barIndex = 0;
    double price = 0;
    qint64 qty = 0;

    static SeededEntry fromJson(const Json& json);
};

struct SessionStrategy {
    QString id;
    QString name;

    static SessionStrategy fromJson(const Json& json);
};

struct PatternFacts {
    QString cond;
    QList<std::pair<QString, double>> facts;  // label and value, in the order of "vars"

    static PatternFacts fromJson(const Json& json);
};

struct Scorecard {
    double returnPct = 0;
    std::optional<double> benchmarkReturnPct;
    std::optional<double> ruleReturnPct;
    std::optional<bool> beatBenchmark;
    double maxDrawdownPct = 0;
    double benchmarkDrawdownPct = 0;
    std::optional<double> feePct;
    bool feeFlipped = false;
    int winTrips = 0;
    std::optional<double> winRateLo;
    std::optional<double> winRateHi;
    int openCount = 0;
    int roundTrips = 0;
    double winRate = 0;
    double profitFactor = 0;
    double holdingRate = 0;
    double heavyRate = 0;
    double totalFee = 0;
    int playedBars = 0;
    int holdingDays = 0;
    int lookDays = 0;
    int heavyDays = 0;
    int liquidationCount = 0;
    bool busted = false;

    static Scorecard fromJson(const Json& json);
};


// Who or what executed a fill. A fill without a kind is `forced` when its forced flag is set, else
// `manual`; a kind the client does not know counts as `manual`.
enum class FillKind { manual, stop, take, liquidation, forced, seeded };

struct TrainFill {
    int barIndex = 0;
    FillSide side = FillSide::other;
    QString sideWord;  // the server's word, shown for a side the client does not know
    qint64 qty = 0;
    double price = 0;
    bool forced = false;
    FillKind kind = FillKind::manual;

    bool isBuySide() const;
    bool isAuto() const;
    QString markLabel() const;  // one character for the chart mark
    QString sideLabel() const;  // for the ledger

    bool operator==(const TrainFill&) const = default;

    static TrainFill fromJson(const Json& json);
};

// The words for a side of the trainee's own order; empty for a side the program does not know.
QString fillSideWord(FillSide side);

// The previous game on the same instrument.
struct TrainPrev {
    std::optional<double> returnPct;
    std::optional<int> openCount;
    std::optional<double> maxDrawdownPct;
    std::optional<int> playedBars;
    std::optional<QString> note;

    bool hasAnything() const;

    static TrainPrev fromJson(const Json& json);
};

struct WalletChange {
    qint64 delta = 0;
    qint64 balance = 0;

    // Takes the raw member; none unless it is an object with numeric "delta" and "balance".
    static std::optional<WalletChange> tryFrom(const Json& value);
};

// Whether the instrument is new to this trainee; an old session names none (`unknown`).
enum class Novelty { unseen, seen, unknown };

class SessionView {
public:
    QString sessionId;
    bool daily = false;
    Novelty novelty = Novelty::unknown;
    std::optional<bool> counted;
    QString mode;
    QString modeLabel;
    SessionStatus status = SessionStatus::active;
    int cursor = 0;
    int totalBars = 0;
    int contextBars = 0;
    bool trial = false;
    QList<QMap<QString, QString>> newAchievements;
    std::optional<TierChange> tierChange;
    std::optional<WalletChange> walletChange;
    double initialCash = 0;
    double cash = 0;
    qint64 qty = 0;
    double avgCost = 0;
    qint64 sellable = 0;
    double equity = 0;
    double marginUsed = 0;
    double maxLeverage = 1;
    std::optional<double> available;
    double lastClose = 0;
    qint64 lotSize = 100;
    qint64 maxBuyQty = 0;
    QString unit = QStringLiteral("股");
    QString barUnit = QStringLiteral("天");
    BarFreq barFreq = BarFreq::daily;
    int warmupBars = 250;
    bool allowShort = false;
    bool tPlusOne = true;
    QList<KlineBar> bars;
    // Set by the answer reader: which bars this answer repeats of the list read before. A view whose
    // bars are changed after reading must drop it, or a chart following it would miss the change.
    VlBarsLineage barsLineage;
    QList<TrainFill> fills;
    QList<KlineBar> warmup;
    std::optional<QString> tsCode;
    std::optional<QString> displayName;
    std::optional<Scorecard> score;
    int holdingDays = 0;
    int lookDays = 0;
    int heavyDays = 0;
    int openCount = 0;
    std::optional<double> liquidationPrice;
    std::optional<double> takeProfit;
    std::optional<double> stopLoss;
    bool custom = false;
    std::optional<QString> pattern;
    std::optional<QString> patternName;
    std::optional<QString> signalName;
    std::optional<PatternSide> patternSide;
    std::optional<QString> goal;
    std::optional<QString> goalTitle;
    std::optional<QString> replayOf;
    std::optional<TrainPrev> prev;
    std::optional<QString> note;
    int noteMax = 60;
    std::optional<QString> goalProgress;
    std::optional<bool> goalOnTrack;
    std::optional<PatternFacts> patternFacts;
    std::optional<SeededEntry> seededEntry;
    std::optional<int> redraws;
    std::optional<QList<bool>> minuteDays;
    std::optional<SessionStrategy> strategy;
    bool hasBenchmark = false;
    int elapsedSec = 0;
    std::optional<VlExtraMetric> extraMetric;
    double startEquity = 0;
    double holdReturnPct = 0;
    int playedBars = 0;

    // Throws JsonReadError for a missing required member, a mistyped member, a present nested member
    // that is not an object or a list item that is not an object.
    static SessionView fromJson(const Json& json);
    // Throws JsonReadError when a list is longer than the session's own figures allow: more bars or
    // minute-day flags than the session has bars, more warm-up bars than it shows, more fills than
    // the bars revealed can hold. fromJson checks it; a reader that puts more items in after calls it
    // again.
    void requireListsFitGame() const;

    bool isMinute() const { return barFreq == BarFreq::minute; }
    bool isFinished() const { return status == SessionStatus::finished; }
    // At the last bar: nothing is left to play, only settling.
    bool atEnd() const { return cursor >= totalBars; }
    QList<VlPeriod> periods() const;
    VlIndicatorChoices indicatorChoices() const { return VlIndicatorChoices::forWarmup(warmupBars); }

    // Whole lots of the buyable (buy) or closable amount times pct (0..1).
    qint64 qtyFor(bool buy, double pct) const;
    // Like qtyFor(false, pct), raised to one lot when that rounds to nothing but a lot can be closed.
    qint64 closeQtyFor(double pct) const;
    bool closeRoundedUp(double pct) const;

    double pnl() const;
    double pnlPct() const;
    double excessPct() const;  // percentage points over simply holding
    int remaining() const;
    std::optional<double> liquidationDistance() const;  // 0..1 of the last close
    // How the session's prices are written, by the warm-up and revealed bars.
    VlPriceDigits priceDigits() const;
    bool patternCanBacktest() const;

private:
    double resultBase() const;
    qint64 closable() const;
};

}  // namespace vl
