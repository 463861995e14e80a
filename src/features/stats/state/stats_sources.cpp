#include "features/stats/state/stats_sources.h"

namespace vl {

// Hooks: without the application's override a read fails. The builders throw before any await.
const FutureProvider<TrainReport> statsReportProvider(QStringLiteral("statsReportProvider"), [](Ref&) -> QCoro::Task<TrainReport> {
    throw MissingOverrideError(QStringLiteral("statsReportProvider"));
});
// Disposed with its last watcher, so that it lets the week go too: the page opened again fetches it anew.
const FutureProvider<TrainWeek> statsWeekProvider =
    FutureProvider<TrainWeek>(QStringLiteral("statsWeekProvider"), [](Ref&) -> QCoro::Task<TrainWeek> {
        throw MissingOverrideError(QStringLiteral("statsWeekProvider"));
    }).autoDispose();
const Provider<std::function<void()>> statsReportRefreshProvider(QStringLiteral("statsReportRefreshProvider"),
                                                                  [](Ref&) { return std::function<void()>([] {}); });

}  // namespace vl
