/*
 * Answers questions about the running system, partly from compile-time platform checks and partly
 * from the desktop's motion setting. The motion answer has two sources: a MotionSettingSource
 * handed to the constructor, or else the shared systemMotionWatch().
 */
#include "core/platform/platform_facts.h"
#include "core/platform/platform_providers.h"

#include "core/platform/motion_setting.h"
#include "core/platform/motion_watch.h"

namespace vl {

QString RunningPlatformFacts::platformKey() const {
#if defined(Q_OS_WIN)
    return QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#else
    return QStringLiteral("linux");
#endif
}

bool RunningPlatformFacts::reduceMotion() const {
    // A handed-in source is read afresh on each call, so its current values count at once.
    if (_motion) return vlReduceMotion(*_motion);
    return systemMotionWatch().reduce();
}

// Null with a handed-in source, because the system's watch would report changes that
// reduceMotion() does not reflect.
const MotionWatch* RunningPlatformFacts::motionWatch() const { return _motion ? nullptr : &systemMotionWatch(); }

bool RunningPlatformFacts::canSelfUpdate() const {
#if defined(Q_OS_WIN)
    return true;
#else
    return false;
#endif
}

const Provider<std::shared_ptr<const PlatformFacts>> platformFactsProvider(
    QStringLiteral("platformFactsProvider"),
    [](Ref&) -> std::shared_ptr<const PlatformFacts> { return std::make_shared<RunningPlatformFacts>(); });

}  // namespace vl
