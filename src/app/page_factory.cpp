#include "app/page_factory.h"

#include "app/shell/vl_not_found_page.h"
#include "features/auth/ui/login_page.h"
#include "features/backtest/ui/backtest_page.h"
#include "features/backtest/ui/saved_run_detail_page.h"
#include "features/backtest/ui/saved_runs_page.h"
#include "features/download/ui/download_page.h"
#include "features/home/ui/home_page.h"
#include "features/home/ui/wallet_page.h"
#include "features/learn/ui/learn_page.h"
#include "features/learn/ui/learn_review_page.h"
#include "features/learn/ui/lesson_page.h"
#include "features/lobby/ui/history_page.h"
#include "features/lobby/ui/lobby_page.h"
#include "features/profile/ui/profile_page.h"
#include "features/stats/ui/stats_page.h"
#include "features/strategy/ui/strategy_detail_page.h"
#include "features/strategy/ui/strategy_page.h"
#include "features/training/ui/review_page.h"
#include "features/training/ui/training_page.h"
#include "features/update/ui/update_gate.h"

#include <QHash>
#include <functional>

namespace vl {
namespace {

using Builder = std::function<QWidget*(const VlRouteState&)>;

const QHash<QString, Builder>& builders() {
    static const QHash<QString, Builder> table = {
        {QStringLiteral("/login"), [](const VlRouteState& s) { return new LoginPage(s.queryParam(QStringLiteral("from"))); }},
        {QStringLiteral("/"), [](const VlRouteState&) { return new UpdateGate(new HomePage); }},
        {QStringLiteral("/learn"), [](const VlRouteState&) { return new LearnPage; }},
        {QStringLiteral("/learn/review"), [](const VlRouteState&) { return new LearnReviewPage; }},
        {QStringLiteral("/learn/:key"), [](const VlRouteState& s) { return new LessonPage(s.pathParam(QStringLiteral("key"))); }},
        {QStringLiteral("/practice"), [](const VlRouteState&) { return new LobbyPage; }},
        {QStringLiteral("/history"), [](const VlRouteState&) { return new HistoryPage; }},
        {QStringLiteral("/profile"), [](const VlRouteState&) { return new ProfilePage(QStringLiteral("all")); }},
        {QStringLiteral("/wallet"), [](const VlRouteState&) { return new WalletPage; }},
        {QStringLiteral("/download"), [](const VlRouteState&) { return new DownloadPage; }},
        {QStringLiteral("/backtest"),
         [](const VlRouteState& s) {
             return new BacktestPage(s.queryParam(QStringLiteral("pattern")), s.queryParam(QStringLiteral("job")));
         }},
        {QStringLiteral("/backtest/runs"), [](const VlRouteState&) { return new SavedRunsPage; }},
        {QStringLiteral("/backtest/runs/:id"),
         [](const VlRouteState& s) { return new SavedRunDetailPage(s.pathParam(QStringLiteral("id"))); }},
        {QStringLiteral("/strategy"), [](const VlRouteState&) { return new StrategyPage; }},
        {QStringLiteral("/strategy/:id"),
         [](const VlRouteState& s) { return new StrategyDetailPage(s.pathParam(QStringLiteral("id"))); }},
        {QStringLiteral("/stats"), [](const VlRouteState&) { return new StatsPage; }},
        {QStringLiteral("/review"),
         [](const VlRouteState& s) {
             return new ReviewPage(s.queryParam(QStringLiteral("session")).value_or(QString()),
                                   s.queryParam(QStringLiteral("lesson")));
         }},
        {QStringLiteral("/training"),
         [](const VlRouteState& s) { return new TrainingPage(TrainingArgs::fromQuery(s.parsed.query)); }},
    };
    return table;
}

}  // namespace

QWidget* vlBuildPage(const VlRouteState& state) {
    if (state.found()) {
        const auto it = builders().constFind(state.pattern());
        if (it != builders().constEnd()) return (*it)(state);
    }
    return new VlNotFoundPage;
}

}  // namespace vl
