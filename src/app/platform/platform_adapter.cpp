/*
 * Sets up the main window and, on Windows, colours its title bar through a function looked up at
 * run time. The adapter remembers the window given to initWindow, and later brightness changes
 * apply to that one, so initWindow has to come first for them to show.
 */
#include "app/platform/platform_adapter.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#ifdef Q_OS_WIN
#include <QLibrary>
#include <windows.h>
#endif

namespace vl {
namespace {

constexpr QSize kInitialSize(1360, 860);
constexpr QSize kMinimumSize(960, 640);

void centre(QWidget* window) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    // Works on the frame, title bar included, within the area the taskbar leaves free. For a 1360
    // × 900 frame in a 1920 × 1040 area at the origin, the top left corner lands at (280, 70).
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

// Asks DWM for a dark or light caption. Older systems without the attribute just keep theirs.
void applyTitleBarBrightness(QWidget* window, WindowBrightness brightness) {
#ifdef Q_OS_WIN
    using SetAttribute = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
    // Looked up once per process; a failed lookup is kept as null too, and every later call then
    // returns early.
    static const auto setAttribute =
        reinterpret_cast<SetAttribute>(QLibrary::resolve(QStringLiteral("dwmapi"), "DwmSetWindowAttribute"));
    if (!setAttribute || !window) return;
    constexpr DWORD kUseImmersiveDarkMode = 20;
    const BOOL dark = brightness == WindowBrightness::dark ? TRUE : FALSE;
    setAttribute(reinterpret_cast<HWND>(window->winId()), kUseImmersiveDarkMode, &dark, sizeof(dark));
#else
    Q_UNUSED(window);
    Q_UNUSED(brightness);
#endif
}

// Neither coroutine awaits anything, and a QCoro task starts at once, so the work is done by the
// time the call returns.
class DesktopAdapter final : public PlatformAdapter {
public:
    QString platformKey() const override { return RunningPlatformFacts().platformKey(); }

    QCoro::Task<void> initWindow(QWidget* window) override {
        _window = window;
        window->winId();  // the native window exists from here on: ready to be set up
        window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
        // Only these three flags are cleared and other state bits stay. This precedes the resize,
        // so that the size applies to a normal window.
        Qt::WindowStates states = window->windowState();
        if (states & Qt::WindowFullScreen) states &= ~Qt::WindowFullScreen;
        if (states & Qt::WindowMaximized) states &= ~Qt::WindowMaximized;
        if (states & Qt::WindowMinimized) states &= ~Qt::WindowMinimized;
        window->setWindowState(states);
        window->resize(kInitialSize);
        centre(window);
        window->setMinimumSize(kMinimumSize);
        window->setWindowTitle(QStringLiteral("Vorlane"));
        window->show();
        window->raise();
        window->activateWindow();
        co_return;
    }

    QCoro::Task<void> setWindowBrightness(WindowBrightness brightness) override {
        applyTitleBarBrightness(_window.data(), brightness);
        co_return;
    }

private:
    // Null before initWindow and again after the window is destroyed; applyTitleBarBrightness does
    // nothing then.
    QPointer<QWidget> _window;
};

}  // namespace

std::unique_ptr<PlatformAdapter> createAdapter() {
    return std::make_unique<DesktopAdapter>();
}

PlatformAdapter& platformAdapter() {
    static const std::unique_ptr<PlatformAdapter> adapter = createAdapter();
    return *adapter;
}

}  // namespace vl
