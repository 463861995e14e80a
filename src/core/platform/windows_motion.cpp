/*
 * Reads the client-area animation flag and recognises the message that announces its change.
 */
#ifdef _WIN32

#include "core/platform/windows_motion.h"

#include <windows.h>

namespace vl::win {

int clientAreaAnimation() {
    BOOL animate = TRUE;
    if (!SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animate, 0)) return -1;
    return animate ? 1 : 0;
}

bool isClientAreaAnimationChange(const void* message) {
    const MSG* msg = static_cast<const MSG*>(message);
    // WM_SETTINGCHANGE serves many settings; wParam holds the SPI_SET code of the one that
    // changed.
    return msg->message == WM_SETTINGCHANGE && msg->wParam == SPI_SETCLIENTAREAANIMATION;
}

}  // namespace vl::win

#endif
