#pragma once
// What the statistics page reads of the training core and the lobby: the report and the weekly
// theme. The application fills these hooks from the providers that own them.

#include "core/state/providers.h"
#include "features/stats/model/train_report.h"
#include "features/training/model/catalogue.h"

#include <functional>

namespace vl {

extern const FutureProvider<TrainReport> statsReportProvider;
extern const FutureProvider<TrainWeek> statsWeekProvider;
// Fetches the report behind the hook again (the retry and the pull to refresh).
extern const Provider<std::function<void()>> statsReportRefreshProvider;

}  // namespace vl
