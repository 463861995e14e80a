#pragma once
// The one gateway between the features and the server's training API (and the two application
// calls for releases and community groups). Each operation sends exactly one request through the
// shared ApiClient and reads the answer's data object with its record's reader. It keeps no state,
// caches nothing, retries nothing and logs nothing.
//
// Failures pass through unchanged (ApiException from the client, JsonReadError and the wallet's
// WalletParseException from the readers), except that activePointer() and suggestion() turn any
// failure into none and listReasons() into an empty list. Ids go into paths as one encoded segment;
// lesson keys and backtest job ids are checked before any request is sent.

#include "core/json/json_reader.h"
#include "core/state/providers.h"
#include "features/backtest/model/backtest_job.h"
#include "features/community/model/app_community.h"
#include "features/home/model/achievements.h"
#include "features/home/model/leaderboard.h"
#include "features/home/model/tier_status.h"
#include "features/home/model/wallet.h"
#include "features/learn/model/learn_course.h"
#include "features/learn/model/learn_lesson.h"
#include "features/learn/model/learn_links.h"
#include "features/learn/model/learn_review.h"
#include "features/lobby/model/history_feed.h"
#include "features/lobby/model/train_suggestion.h"
#include "features/profile/model/profile_records.h"
#include "features/profile/model/train_profile.h"
#include "features/stats/model/train_report.h"
#include "features/strategy/model/strategy_blocks.h"
#include "features/strategy/model/strategy_examples.h"
#include "features/strategy/model/strategy_records.h"
#include "features/strategy/model/strategy_rules.h"
#include "features/training/model/catalogue.h"
#include "features/training/model/daily_question.h"
#include "features/training/model/data_recipe.h"
#include "features/training/model/intraday_view.h"
#include "features/training/model/session_record.h"
#include "features/training/model/session_review.h"
#include "features/training/model/session_view.h"
#include "features/training/model/train_filters.h"
#include "features/training/model/train_mode.h"
#include "features/training/model/train_pattern.h"
#include "features/update/model/app_release.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vl {

class ApiClient;
class SessionAnswerReader;

class TrainRepository {
public:
    // How many games the game list gives at most.
    static constexpr int kHistoryDepth = 12;
    explicit TrainRepository(std::shared_ptr<ApiClient> client);

    // Sessions
    QCoro::Task<SessionView> createSession(QString mode, bool resumeActive, bool parkActive = false,
                                           std::optional<TrainFilters> filters = std::nullopt,
                                           std::optional<QString> pattern = std::nullopt,
                                           std::optional<QString> goal = std::nullopt);
    QCoro::Task<SessionView> createStrategySession(QString mode, bool resumeActive, QString strategyId,
                                                   bool parkActive = false,
                                                   std::optional<TrainFilters> filters = std::nullopt,
                                                   std::optional<QString> pattern = std::nullopt,
                                                   std::optional<QString> goal = std::nullopt);
    QCoro::Task<SessionView> createRedrawSession(std::optional<TrainFilters> filters, std::optional<QString> goal,
                                                 QString mode, std::optional<QString> pattern);
    QCoro::Task<SessionView> createStrategyRedrawSession(std::optional<TrainFilters> filters,
                                                         std::optional<QString> goal, QString mode,
                                                         std::optional<QString> pattern, QString strategyId);
    QCoro::Task<SessionView> createDailySession(QString mode);
    QCoro::Task<SessionView> getSession(QString id);
    QCoro::Task<SessionView> step(QString id, int steps);
    // side: any but FillSide::other
    QCoro::Task<SessionView> order(QString id, FillSide side, std::optional<int> qty = std::nullopt,
                                   std::optional<double> pct = std::nullopt,
                                   std::optional<QString> reason = std::nullopt);
    // A level left out (none) is removed on the server.
    QCoro::Task<SessionView> setBracket(QString id, std::optional<double> stopLoss, std::optional<double> takeProfit);
    QCoro::Task<SessionView> finish(QString id);
    QCoro::Task<SessionView> replay(QString id);
    QCoro::Task<SessionReview> review(QString id);
    QCoro::Task<DataRecipeView> dataRecipe(QString id);
    QCoro::Task<IntradayView> fetchIntraday(QString id, int row);
    // The stored note; none clears it.
    QCoro::Task<std::optional<QString>> saveNote(QString id, std::optional<QString> note);
    QCoro::Task<TrainFocus> pinNote(QString id);
    QCoro::Task<void> archiveSession(QString id, bool archived);
    QCoro::Task<void> deleteSession(QString id);
    QCoro::Task<std::optional<ActivePointer>> activePointer();
    // The same, but a failed read raises: "no unfinished game" must not stand for "not known".
    QCoro::Task<std::optional<ActivePointer>> heldActivePointer();
    // How many guest sessions moved to the signed-in account.
    QCoro::Task<int> adoptGuestSessions();

    // History, catalogue, settings, profile
    QCoro::Task<QList<SessionRecord>> history();
    QCoro::Task<HistoryFeed> historyPage(QString filter, bool includeArchived, std::optional<QString> mode, int offset);
    QCoro::Task<std::optional<TrainSuggestion>> suggestion();
    QCoro::Task<QList<TrainMode>> listModes();
    QCoro::Task<QList<TrainPattern>> listPatterns();
    QCoro::Task<QList<TrainGoal>> listGoals();
    QCoro::Task<QList<TrainReason>> listReasons(bool shortSide);
    QCoro::Task<DailyQuestion> daily();
    QCoro::Task<TrainWeek> fetchWeek();
    QCoro::Task<std::optional<TrainFocus>> focus();
    QCoro::Task<void> clearFocus();
    QCoro::Task<StandingGoalSettings> settings();
    QCoro::Task<void> setStandingGoal(std::optional<QString> goal);
    QCoro::Task<QList<TrainNote>> listNotes();
    QCoro::Task<TrainProfile> profile();
    QCoro::Task<TrainProfile> profileOf(QString family);
    QCoro::Task<TrainReport> fetchReport();

    // Learning
    QCoro::Task<LearnCourse> fetchLearnCourse();
    QCoro::Task<LearnLesson> fetchLearnLesson(QString key);
    QCoro::Task<LearnProgress> markLearnRead(QString key);
    QCoro::Task<LearnQuizResult> submitLearnQuiz(QString key, QList<int> answers);
    QCoro::Task<LearnReviewBatch> fetchLearnReview();
    QCoro::Task<LearnReviewResult> submitLearnReview(QString lesson, int index, int answer);
    QCoro::Task<LearnLinks> fetchLearnLinks();

    // Strategies and backtests
    QCoro::Task<StrategyBook> listStrategies(CancelToken cancel = {});
    QCoro::Task<TrainStrategy> createStrategy(StrategyDraft draft);
    QCoro::Task<TrainStrategy> updateStrategy(QString id, QString memo, QString name, StrategySpec spec);
    QCoro::Task<Json> archiveStrategy(QString id);
    QCoro::Task<StrategyExamples> strategyExamples(QString id);
    QCoro::Task<StrategyPractice> strategyPractice(QString mode, std::optional<QString> pattern, QString strategyId);
    QCoro::Task<StrategyBlocks> strategyBlocks();
    // The form object goes out exactly as the backtest form built it.
    QCoro::Task<BacktestJob> startBacktest(Json form, CancelToken cancel = {});
    QCoro::Task<BacktestJob> pollBacktest(QString jobId, CancelToken cancel = {});

    // Home and application
    QCoro::Task<WalletSummary> wallet();
    QCoro::Task<AchievementBook> achievements();
    QCoro::Task<Leaderboard> leaderboard();
    QCoro::Task<TierStatus> tier();
    QCoro::Task<AppRelease> release();
    QCoro::Task<AppCommunity> community();

private:
    struct OpenRequest {
        QString mode;
        bool resumeActive = false;
        bool daily = false;
        std::optional<TrainFilters> filters;
        std::optional<QString> goal;
        bool parkActive = false;
        std::optional<QString> pattern;
        bool redraw = false;
        std::optional<QString> strategyId;
    };
    QCoro::Task<SessionView> open(OpenRequest request);
    QCoro::Task<SessionView> sessionCall(QString id, QString action, std::optional<Json> body);

    std::shared_ptr<ApiClient> _client;
    std::shared_ptr<SessionAnswerReader> _answers;  // the session answer read last
};

// The one repository over the shared client; rebuilt whenever the client is rebuilt.
extern const Provider<std::shared_ptr<TrainRepository>> trainRepositoryProvider;

}  // namespace vl
