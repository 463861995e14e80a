#pragma once
// The session area's simulator, for the areas that list or change its sessions (the history), and
// who a request comes from, as the sessions are kept apart by it.

#include "session_sim.h"
#include "stub_routes.h"

namespace vl::stub {

SessionSim& sessionSimulator();

// The account of the request's bearer token (its subject) and its guest header.
Asker askerOf(const Request& request);

}  // namespace vl::stub
