/*
 * Maps a matched route to a newly allocated page, handing over path and query arguments as the
 * page's constructor takes them. Locations without a match get the not-found page. The pages are
 * created without a parent, so the caller has to take ownership of the result.
 */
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


namespace vl {
namespace {

// One page per route name. No default: a name of the route table without its page here does not
// compile, and there is no page here but for a name of the table.
QWidget* buildRoute(VlRouteId id, const VlRouteState& s) {
    // Each case returns, so none falls through to the next.
    switch (id) {
    case VlRouteId::login: return new LoginPage(s.queryParam(QStringLiteral("from")));
    // The parameter is passed on as the router gives it, so the page itself deals with a missing
    // one.
    case VlRouteId::home: return new UpdateGate(new HomePage);
    case VlRouteId::learn: return new LearnPage;
    case VlRouteId::learnReview: return new LearnReviewPage;
    case VlRouteId::lesson: return new LessonPage(s.pathParam(QStringLiteral("key")));
    case VlRouteId::practice: return new LobbyPage;
    case VlRouteId::history: return new HistoryPage;
    case VlRouteId::profile: return new ProfilePage(QStringLiteral("all"));
    case VlRouteId::wallet: return new WalletPage;
    case VlRouteId::download: return new DownloadPage;
    case VlRouteId::backtest: return new BacktestPage(s.queryParam(QStringLiteral("pattern")), s.queryParam(QStringLiteral("job")));
    case VlRouteId::backtestRuns: return new SavedRunsPage;
    case VlRouteId::savedRun: return new SavedRunDetailPage(s.pathParam(QStringLiteral("id")));
    case VlRouteId::strategy: return new StrategyPage;
    case VlRouteId::strategyDetail: return new StrategyDetailPage(s.pathParam(QStringLiteral("id")));
    case VlRouteId::stats: return new StatsPage;
    case VlRouteId::review:
        // The two arguments treat absence differently: a missing session becomes an empty string,
        // while a missing lesson stays an empty optional.
        return new ReviewPage(s.queryParam(QStringLiteral("session")).value_or(QString()), s.queryParam(QStringLiteral("lesson")));
    // Takes the whole parsed query rather than single parameters, so which keys count is decided
    // in TrainingArgs::fromQuery.
    case VlRouteId::training: return new TrainingPage(TrainingArgs::fromQuery(s.parsed.query));
    }
    // Reached only when the id holds a value outside the names above; it also gives the function a
    // result on every path.
    return new VlNotFoundPage;
}

}  // namespace

QWidget* vlBuildPage(const VlRouteState& state) {
    // The check comes first because match is dereferenced only for a location that was found.
    return state.found() ? buildRoute(state.match->id, state) : new VlNotFoundPage;
}

}  // namespace vl
