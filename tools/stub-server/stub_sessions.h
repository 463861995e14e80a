#pragma once
// The session area's simulator, for the areas that list or change its sessions (the history).

#include "session_sim.h"

namespace vl::stub {

SessionSim& sessionSimulator();

}  // namespace vl::stub
