#include "features/home/state/home_sources.h"

namespace vl {
namespace {

template <class T>
FutureProvider<T> hook(const QString& name) {
    return FutureProvider<T>(name, [name](Ref&) -> QCoro::Task<T> { throw MissingOverrideError(name); });
}

}  // namespace

const FutureProvider<std::optional<DailyQuestion>> homeDailyQuestionProvider =
    hook<std::optional<DailyQuestion>>(QStringLiteral("homeDailyQuestionProvider"));
const FutureProvider<std::optional<ActivePointer>> homeActivePointerProvider =
    hook<std::optional<ActivePointer>>(QStringLiteral("homeActivePointerProvider"));
const FutureProvider<QList<SessionRecord>> homeHistoryProvider =
    hook<QList<SessionRecord>>(QStringLiteral("homeHistoryProvider"));
const FutureProvider<QList<TrainMode>> homeModesProvider = hook<QList<TrainMode>>(QStringLiteral("homeModesProvider"));
const Provider<std::function<void()>> homeRefreshOthersProvider(QStringLiteral("homeRefreshOthersProvider"),
                                                                 [](Ref&) { return std::function<void()>([] {}); });

}  // namespace vl
