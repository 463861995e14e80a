#pragma once
// The one seam between the program and the desktop's window manager: the main window's set-up at
// start-up and the brightness of its title bar.

#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

class QWidget;

namespace vl {

enum class WindowBrightness { light, dark };

class PlatformAdapter {
public:
    virtual ~PlatformAdapter() = default;

    // The running system: "windows" on Windows, "macos" or "linux" elsewhere.
    virtual QString platformKey() const = 0;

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

// The key of the system the program runs on, as PlatformAdapter::platformKey reports it.
QString runningPlatformKey();

}  // namespace vl
