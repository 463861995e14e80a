#pragma once
// The Windows half of the motion setting, free of Qt so that it builds with the system's headers
// alone.

namespace vl::win {

// 1 when the system animates client areas, 0 when it does not, -1 when it cannot say.
int clientAreaAnimation();

}  // namespace vl::win
