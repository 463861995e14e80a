#pragma once
// The Windows half of the motion setting, free of Qt so that it builds with the system's headers
// alone.

namespace vl::win {

// 1 when the system animates client areas, 0 when it does not, -1 when it cannot say.
int clientAreaAnimation();

// Whether `message` (a MSG) tells that the client-area animation setting changed.
bool isClientAreaAnimationChange(const void* message);

}  // namespace vl::win
