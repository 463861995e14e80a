#pragma once
// The training state the pages share: the server's catalogue answers (refetched when the signed-in
// identity changes), the order size, the reason pick, the sessions revision that tells lists to
// refetch, the focus note and the standing goal with their writes, and the small per-review
// holders (hindsight bar, focused gap) and the minute-view request of a chart row.

#include "core/state/providers.h"
#include "features/profile/model/profile_records.h"
#include "features/profile/model/train_profile.h"
#include "features/stats/model/train_report.h"
#include "features/strategy/model/strategy_blocks.h"
#include "features/strategy/model/strategy_examples.h"
#include "features/strategy/model/strategy_records.h"
#include "features/training/model/catalogue.h"
#include "features/training/model/daily_question.h"
#include "features/training/model/reason_pick.h"
#include "features/training/model/session_review.h"
#include "features/training/model/train_mode.h"
#include "features/training/model/train_pattern.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vl {

// --- catalogue ---------------------------------------------------------------------------------

// The account's unfinished session; none for a failure.
extern const FutureProvider<std::optional<ActivePointer>> activePointerProvider;
extern const FutureProvider<QList<TrainMode>> trainModesProvider;
extern const FutureProvider<QList<TrainGoal>> trainGoalsProvider;
extern const FutureProvider<QList<TrainPattern>> trainPatternsProvider;
extern const FutureProvider<TrainProfile> trainProfileProvider;
// By family name; "all" shares the answer of trainProfileProvider.
extern const FutureProviderFamily<TrainProfile, QString> trainProfileOfProvider;
extern const FutureProvider<QList<TrainNote>> trainNotesProvider;
extern const FutureProvider<TrainReport> trainReportProvider;
// By the short-side flag; a failure gives the empty list.
extern const FutureProviderFamily<QList<TrainReason>, bool> reasonsProvider;
// None while signed out, without a request.
extern const FutureProvider<std::optional<TrainFocus>> focusProvider;
// All parts absent while signed out, without a request.
extern const FutureProvider<StandingGoalSettings> standingGoalProvider;
// Today's question; none when there is none. A failure stays until something watched changes.
extern const FutureProvider<std::optional<DailyQuestion>> dailyQuestionProvider;

// The reasons of a loaded list; the empty list while loading or after a failure.
QList<TrainReason> reasonsOrEmpty(const AsyncValue<QList<TrainReason>>& value);

// --- strategies --------------------------------------------------------------------------------

// The account's strategies; the empty book while signed out, without a request.
extern const FutureProvider<StrategyBook> strategyBookProvider;
extern const FutureProviderFamily<StrategyExamples, QString> strategyExamplesProvider;
// Fetched once for the run.
extern const FutureProvider<StrategyBlocks> strategyBlocksProvider;

struct PracticeKey {
    QString mode;
    std::optional<QString> pattern;
    QString strategyId;

    bool operator==(const PracticeKey&) const = default;
};
extern const FutureProviderFamily<StrategyPractice, PracticeKey> strategyPracticeProvider;

// --- shared state ------------------------------------------------------------------------------

// The share of the buyable or closable amount an order uses, 0.05..1, kept in the preferences.
class OrderPctController : public Notifier<double> {
public:
    static constexpr double kDefault = 0.5;
    static constexpr double kMin = 0.05;
    static constexpr double kMax = 1.0;

    double build(Ref& ref) override;
    // Clamps and stores; a value equal to the current one, or one that is not a number, writes
    // nothing. A failed write is logged and otherwise ignored.
    QCoro::Task<void> set(double fraction);
};
extern const NotifierProvider<OrderPctController> orderPctProvider;

// The reasons picked for the next order; cleared after every order and every new chart.
class ReasonPickNotifier : public Notifier<ReasonPick> {
public:
    ReasonPick build(Ref&) override { return ReasonPick::empty(); }
    ReasonPick toggle(const TrainReason& reason);
    void clear() { setState(ReasonPick::empty()); }
};
extern const NotifierProvider<ReasonPickNotifier> reasonPickProvider;

// Counts started, finished and replayed sessions and guest sessions merged into the account; lists
// and figures of games watch it to refetch.
class SessionsRevision : public Notifier<int> {
public:
    int build(Ref&) override { return 0; }
    int bump();
};
extern const NotifierProvider<SessionsRevision> sessionsRevisionProvider;

// Pinning a session's note as the focus, and clearing it. Failures reach the caller; only a
// success refetches the focus.
class FocusActions {
public:
    explicit FocusActions(ProviderContainer& container) : _container(&container) {}
    QCoro::Task<TrainFocus> pin(QString sessionId);
    QCoro::Task<void> clear();
    // After a lost answer: whether the server holds the note of `sessionId` pinned (`pin`) or not;
    // nothing while it cannot be read. What is read is shown.
    QCoro::Task<std::optional<bool>> held(bool pin, QString sessionId);

private:
    ProviderContainer* _container;
};
extern const Provider<std::shared_ptr<FocusActions>> focusActionsProvider;

class StandingGoalActions {
public:
    explicit StandingGoalActions(ProviderContainer& container) : _container(&container) {}
    // None clears the standing goal.
    QCoro::Task<void> set(std::optional<QString> goal);
    // After a lost answer: whether the server holds `goal` as the standing goal; nothing while it
    // cannot be read. What is read is shown.
    QCoro::Task<std::optional<bool>> held(std::optional<QString> goal);

private:
    ProviderContainer* _container;
};
extern const Provider<std::shared_ptr<StandingGoalActions>> standingGoalActionsProvider;

// The bar a review looks at "in hindsight", per session id.
class Hindsight : public Notifier<std::optional<int>> {
public:
    explicit Hindsight(const QString&) {}
    std::optional<int> build(Ref&) override { return std::nullopt; }
    std::optional<int> toggle(int index);
    void clear() { setState(std::nullopt); }
};
extern const NotifierProviderFamily<Hindsight, QString> hindsightProvider;

// The rule gap a review focuses, per session id.
class FocusedGap : public Notifier<std::optional<ReviewGap>> {
public:
    explicit FocusedGap(const QString&) {}
    std::optional<ReviewGap> build(Ref&) override { return std::nullopt; }
    std::optional<ReviewGap> toggle(const ReviewGap& gap);
};
extern const NotifierProviderFamily<FocusedGap, QString> focusedGapProvider;

// A chart row whose minute view the training screen asked for; the chart body takes and clears it.
class IntradayRequest : public Notifier<std::optional<int>> {
public:
    std::optional<int> build(Ref&) override { return std::nullopt; }
    void request(int row) { setState(row); }
    void clear() { setState(std::nullopt); }
};
extern const NotifierProvider<IntradayRequest> intradayRequestProvider;

}  // namespace vl
