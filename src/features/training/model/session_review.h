#pragma once
// The post-session review of one finished session, and the sentences the review views show.

#include <QList>
#include <QString>
#include <optional>

#include "core/json/json_reader.h"
#include "features/training/model/train_enums.h"
#include "kline/model/kline_bar.h"

namespace vl {

// The review keeps the server's verdict and kind words as they come (they take part in equality and
// hashing); the sentences decide through these enums, where a word the client does not know is
// `other`.
enum class ExitVerdict { early, good, flat, other };  // how an exit looks in hindsight
enum class MissedVerdict { both, missed, dodged, other };  // what the trainee let go while out
enum class GapKind { earlyEntry, lateEntry, noStop, earlyExit, heldTooLong, other };  // why a gap opened

ExitVerdict exitVerdictOf(const std::optional<QString>& word);
MissedVerdict missedVerdictOf(const QString& word);
GapKind gapKindOf(const std::optional<QString>& word);

// The entry judgement that trips and open lots both carry.
struct EntryJudged {
    std::optional<double> entryPct;
    std::optional<double> entryBasePct;
    int entryBars = 0;
    bool entrySeeded = false;
};

struct ReviewTrip : EntryJudged {
    PositionSide side = PositionSide::longSide;
    int openI = 0;
    int closeI = 0;
    qint64 qty = 0;
    double openPrice = 0;
    double closePrice = 0;
    double pnl = 0;
    double pnlPct = 0;
    int holdBars = 0;
    QString exit = QStringLiteral("manual");
    std::optional<QString> openReason;
    std::optional<QString> closeReason;
    std::optional<double> afterPct;
    std::optional<double> bestPct;
    int afterBars = 0;
    std::optional<QString> exitVerdict;
    std::optional<QString> causeLabel;
    std::optional<QString> why;

    // "还能拿", "走对了" or "差不多" for the known verdicts.
    std::optional<QString> exitLabel() const;

    static ReviewTrip fromJson(const Json& json);
};

struct ReviewOpenLot : EntryJudged {
    PositionSide side = PositionSide::longSide;
    int openI = 0;
    qint64 qty = 0;
    double openPrice = 0;
    double lastPrice = 0;
    double pnl = 0;
    double pnlPct = 0;
    int holdBars = 0;
    std::optional<QString> openReason;
    std::optional<QString> causeLabel;
    std::optional<QString> why;

    static ReviewOpenLot fromJson(const Json& json);
};

struct ReviewWave {
    int fromI = 0;
    int toI = 0;
    double pct = 0;
    int heldBars = 0;
    QString heldNote;

    static ReviewWave fromJson(const Json& json);
};

struct MissedSplit {
    double upPct = 0;
    double downPct = 0;
    int runs = 0;
    bool canShort = false;
    QString verdict = QStringLiteral("flat");  // read through missedVerdictOf()

    static MissedSplit fromJson(const Json& json);
};

struct ReviewGoal {
    QString title;
    std::optional<bool> done;
    QString detail;

    static ReviewGoal fromJson(const Json& json);
};

struct SessionLesson {
    QString text;

    static SessionLesson fromJson(const Json& json);
};

struct ReviewByRule {
    QString text;

    static ReviewByRule fromJson(const Json& json);
};

struct ReviewRuleAction {
    int i = 0;
    FillSide action = FillSide::other;  // the chart marks a "buy" on the buy side
    double price = 0;

    static ReviewRuleAction fromJson(const Json& json);
};

struct ReviewRepeatGame {
    QString sessionId;
    QString kind;
    double impactPct = 0;
    std::optional<int> fromI;

    bool operator==(const ReviewRepeatGame&) const = default;
    static ReviewRepeatGame fromJson(const Json& json);
};

struct ReviewRepeat {
    QString kind;
    QString label;
    int count = 0;
    int of = 0;
    QList<ReviewRepeatGame> games;

    bool operator==(const ReviewRepeat&) const = default;
    static ReviewRepeat fromJson(const Json& json);
};

struct ReviewGap {
    int fromI = 0;
    int toI = 0;
    int bars = 0;
    bool youIn = false;
    double impactPct = 0;  // positive: the trainee did better than the rule
    std::optional<QString> kind;
    std::optional<int> refI;
    std::optional<int> yourI;
    std::optional<ReviewRepeat> repeat;

    bool operator==(const ReviewGap&) const = default;
    static ReviewGap fromJson(const Json& json);
};

size_t qHash(const ReviewRepeatGame& game, size_t seed = 0);
size_t qHash(const ReviewRepeat& repeat, size_t seed = 0);
size_t qHash(const ReviewGap& gap, size_t seed = 0);

struct VsUsualItem {
    QString label;
    QString unit;  // "笔" marks a count, anything else a percentage
    double thisValue = 0;
    double usual = 0;

    // No decimals for a whole number, else one; then " 笔" or "%".
    static QString fmt(const QString& unit, double value);
    static VsUsualItem fromJson(const Json& json);
};

struct ReviewDrill {
    QString title;
    QString why;
    Json action = Json::object();  // training launch keys

    static ReviewDrill fromJson(const Json& json);
};

struct ReviewVsUsual {
    int n = 0;
    int min = 5;
    QList<VsUsualItem> items;
    std::optional<QString> headline;
    std::optional<bool> beatThis;
    std::optional<int> beatUsualWins;
    std::optional<int> beatUsualN;
    std::optional<ReviewDrill> drill;

    bool enough() const { return n >= min && !items.isEmpty(); }

    static ReviewVsUsual fromJson(const Json& json);
};

class SessionReview {
public:
    QString unit = QStringLiteral("股");
    std::optional<SessionLesson> lesson;
    std::optional<ReviewVsUsual> vsUsual;
    std::optional<ReviewByRule> byRule;
    QList<ReviewTrip> trips;
    QList<ReviewOpenLot> openLots;
    double caughtPct = 0;
    double missedPct = 0;
    int inBars = 0;
    int outBars = 0;
    std::optional<double> avgExposure;
    bool hadShort = false;
    std::optional<ReviewWave> bestWave;
    std::optional<ReviewWave> worstWave;
    int exitJudged = 0;
    int exitEarly = 0;
    QList<double> equityCurve;
    QList<double> holdCurve;
    QList<double> ruleCurve;
    std::optional<ReviewGoal> goal;
    QList<KlineBar> tailBars;
    QList<ReviewRuleAction> ruleActions;
    QList<ReviewGap> gaps;
    int gapTotal = 0;
    double gapHiddenPp = 0;
    std::optional<double> afterQuitPct;
    int afterQuitBars = 0;
    int afterQuitSide = 0;  // positive long, negative short, 0 none
    std::optional<QString> afterQuitVerdict;
    std::optional<QString> afterQuitExitVerdict;
    int exitWindowBars = 0;
    std::optional<MissedSplit> missedSplit;

    // Throws JsonReadError for a mistyped member (with the exceptions each member names).
    static SessionReview fromJson(const Json& json);

    std::optional<double> inShare() const;
    bool hasCurves() const;
    bool hasRule() const;
    bool gapComparable() const { return hasRule() && hasCurves(); }
    QString gapEmptyHint() const;
    QString gapTitle() const;
    QString gapNote() const;
    QString caughtHint() const;
    QString missedHint() const;
    QString afterQuitHint() const;
};

}  // namespace vl
