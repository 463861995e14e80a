/*
 * Runs a timed animation: start notes the time and sets a repeating timer, progress turns elapsed
 * time into a fraction from 0 to 1, and the frame that reaches 1 stops the timer before its
 * callback.
 */
#include "design/theme/vl_tween.h"

#include "core/async/scheduler.h"
#include "design/theme/vl_theme.h"

#include <algorithm>

namespace vl {

void VlTween::start(int durationMs, int frameMs, std::function<void()> onFrame) {
    _onFrame = std::move(onFrame);
    // With nothing to animate, onFrame is stored but not called.
    if (durationMs <= 0 || !VlThemeController::instance().animationsEnabled()) {
        finish();
        return;
    }
    _durationMs = durationMs;
    _startMs = Scheduler::current().nowMs();
    _frames.startEvery(frameMs, [this] { frame(); });
}

void VlTween::finish() {
    _frames.cancel();
    _durationMs = 0;
}

qreal VlTween::progress() const {
    if (!running()) return 1;
    return std::clamp(qreal(Scheduler::current().nowMs() - _startMs) / _durationMs, qreal(0), qreal(1));
}

void VlTween::frame() {
    if (progress() >= 1) finish();
    if (_onFrame) _onFrame();
}

}  // namespace vl
