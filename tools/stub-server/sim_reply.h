// The simulated game's answer as the reply the routes send.
#pragma once

#include "session_sim.h"
#include "stub_routes.h"

namespace vl::stub {

// On success the body is the envelope's data; otherwise it is the refusal, with its status.
inline Reply replyOf(const SimAnswer& answer) {
    return answer.status == 200 ? Reply::ok(answer.body) : Reply::error(answer.status, answer.body);
}

}  // namespace vl::stub
