/*
 * Copies the desktop's reduced-motion setting, inverted, into the theme controller, then keeps it
 * current through one signal connection held in a function static.
 */
#include "design/theme/vl_motion.h"

#include "core/platform/motion_watch.h"
#include "core/platform/platform_facts.h"
#include "design/theme/vl_theme.h"

namespace vl {

void vlFollowMotionSetting(const PlatformFacts& facts) {
    static QMetaObject::Connection following;
    VlThemeController& controller = VlThemeController::instance();
    // Dropping the previous link first keeps a repeated call from leaving two watches driving the
    // controller.
    QObject::disconnect(following);
    controller.setAnimationsEnabled(!facts.reduceMotion());
    // With no watch, the value set above simply stays.
    if (const MotionWatch* watch = facts.motionWatch())
        following = QObject::connect(watch, &MotionWatch::reduceChanged, &controller,
                                     [](bool reduce) { VlThemeController::instance().setAnimationsEnabled(!reduce); });
}

}  // namespace vl
