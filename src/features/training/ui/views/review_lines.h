#pragma once
// The sentences and small figures of the reveal sheet, the review body and the review page, worked
// out from the session's records without any widget, so each rule can be checked on its own.

#include "core/json/json_reader.h"
#include "design/controls/vl_figure.h"
#include "features/training/model/catalogue.h"
#include "features/training/model/review_texts.h"
#include "features/training/model/session_review.h"
#include "features/training/model/session_view.h"

#include <QList>
#include <QString>
#include <optional>

namespace vl {

// "+1.50%" / "-2.00%": the sign for 0 and above, two decimals.
QString signedPct(double x);
// A price with 1 decimal from 100 up, 2 from 10 up, 3 below; 3 in a session written in thousandths.
QString priceText(double price, VlPriceDigits digits = {});

// The verdict card's detail line and tag.
struct VerdictLines {
    bool won = false;
    QString detail;
    QString tag;
};
VerdictLines verdictLines(const Scorecard& score);

// The equity curve's three percentages; `rule` only when the rule curve is shown.
struct CurvePcts {
    double mine = 0;
    double hold = 0;
    std::optional<double> rule;
};
bool ruleCurveShown(const QList<double>& mine, const QList<double>& rule);
CurvePcts curvePcts(const QList<double>& mine, const QList<double>& hold, const QList<double>& rule,
                    const std::optional<Scorecard>& score);
QString curveCompare(const QString& left, const QString& right, double pp);
QString curveVerdict(const CurvePcts& pcts);
QString curveText(const CurvePcts& pcts);

// The present game's numbers for the previous-game comparison; all absent without a score.
struct PrevNow {
    std::optional<double> returnPct;
    std::optional<int> openCount;
    std::optional<double> maxDrawdownPct;
    std::optional<int> playedBars;

    static PrevNow of(const std::optional<Scorecard>& score);
};
struct PrevBetter {
    std::optional<bool> returnBetter;
    std::optional<bool> drawdownBetter;
};
PrevBetter betterOf(const TrainPrev& prev, const PrevNow& now);
QString prevWindowNote(const TrainPrev& prev, const PrevNow& now);
struct PrevRow {
    QString label;
    QString before;
    QString after;
    std::optional<bool> better;
};
QList<PrevRow> prevRows(const TrainPrev& prev, const PrevNow& now);

// The score grid's items, in order, and the way they are dealt into rows.
struct StatItem {
    QString label;
    QString value;
    std::optional<QString> note;
};
QString formatElapsed(int secs);
QString formatProfitFactor(double x);
QList<StatItem> revealStatItems(const Scorecard& score, const QString& barUnit, int elapsedSec);
int scoreGridColumns(qreal width, qreal textScale);
QList<int> scoreGridRows(int items, int columns);

// Trade list and cause card.
QString tripHead(const ReviewTrip& trip, const QString& unit, VlPriceDigits digits = {});
QString tripDetail(const ReviewTrip& trip);
QString openLotHead(const ReviewOpenLot& lot, const QString& unit, VlPriceDigits digits = {});
QString openLotDetail(const ReviewOpenLot& lot);
std::optional<QString> entryNote(const EntryJudged& entry);
std::optional<QString> exitNote(const ReviewTrip& trip);
std::optional<QString> exitSummary(int judged, int early);
QString tripCauseSummary(const QList<ReviewTrip>& trips, const QList<ReviewOpenLot>& lots);

// Gap list and repeat line.
QString gapRange(const ReviewGap& gap);
QString gapSide(const ReviewGap& gap);
// "比照规则 +1.50pp": the gap's impact, coloured by its printed sign.
VlFigure gapImpact(const ReviewGap& gap);
std::optional<ReviewRepeat> bestRepeat(const QList<ReviewGap>& gaps);
QString repeatText(const ReviewRepeat& repeat);
QString repeatGameText(const ReviewRepeatGame& game);

// Attribution card.
QString afterQuitDrawnNote(const SessionReview& review);
QString afterQuitTotalNote(const SessionReview& review);
QString waveText(const ReviewWave& wave, bool best);

// Comparison with usual games.
QString vsUsualThin(const ReviewVsUsual& usual);
// The game's own word follows the verdict's figures when the scorecard has them.
std::optional<QString> vsUsualBeat(const ReviewVsUsual& usual, const std::optional<Scorecard>& score = std::nullopt);

// Closing card and curves card.
QString habitLine(const SessionReview& review);
std::optional<QString> holdingLine(const std::optional<SessionView>& view);

// Notices shared by the reveal sheet and the review body.
std::optional<QString> notCountedText(const SessionView& view);
QString noveltyText(Novelty novelty);
QString revealTitle(const SessionView& view);
QString revealSubtitle(const SessionView& view);
QString dailyNudgeLine(const std::optional<int>& playBars);
QString standingGoalLine(const std::optional<StandingGoalRecord>& record);

// The review page's top bar, and the next game it offers.
QString reviewTitle(const SessionView& view);
QString mmss(int secs);
struct ReviewNextStep {
    Json action;
    QString hint;
    bool modeOnly = false;
    QString label;
};
ReviewNextStep reviewNextStep(const SessionView& view);

// Counts characters (code points), not UTF-16 units, so a note's maximum holds for any script.
int noteLength(const QString& text);
// The first `max` characters (code points) of the text.
QString clipNote(const QString& text, int max);
// An edit of the note (a key, a paste, an input method's commit) that would take it past `max`
// characters keeps what was there and as much of the new text as fits: the text and where the
// cursor goes, after what was kept of the new text.
struct NoteFit {
    QString text;
    int cursor = 0;
};
NoteFit fitNoteEdit(const QString& before, const QString& after, int max);

}  // namespace vl
