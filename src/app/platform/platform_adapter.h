#pragma once
// The one seam between the program and the desktop's window manager: the main window's set-up at
// start-up and the brightness of its title bar, besides the system's answers of PlatformFacts
// (which start-up hands to the layers below through platformFactsProvider).

#include "core/platform/platform_facts.h"

#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

class QWidget;

namespace vl {

enum class WindowBrightness { light, dark };

class PlatformAdapter : public PlatformFacts {
public:
    // Unless an adapter says otherwise, it answers as the running system does.
    bool reduceMotion() const override { return RunningPlatformFacts().reduceMotion(); }
    const MotionWatch* motionWatch() const override { return RunningPlatformFacts().motionWatch(); }
    bool canSelfUpdate() const override { return RunningPlatformFacts().canSelfUpdate(); }

    // Makes `window` the program's window and sets it up: normal title bar, restored from full
    // screen, maximised or minimised, 1360 × 860, centred, at least 960 × 640, titled "Vorlane";
    // then shows and focuses it.
    virtual QCoro::Task<void> initWindow(QWidget* window) = 0;

    // Draws the window's title bar light or dark where the system lets us; never fails.
    virtual QCoro::Task<void> setWindowBrightness(WindowBrightness brightness) = 0;
};

// The adapter of this build.
std::unique_ptr<PlatformAdapter> createAdapter();

// The program-wide adapter, created on first use and never replaced.
PlatformAdapter& platformAdapter();

}  // namespace vl
