// The training API: catalogue and settings from fixtures. Sessions live in
// routes_session.cpp, the history, the suggestion and the week in routes_history.cpp, the daily
// question, achievements, wallet, tier, board and report in routes_home.cpp.

#include "stub_routes.h"

using vl::stub::Json;
using vl::stub::Reply;
using vl::stub::Request;

VL_STUB_ROUTES(train) {
    // Catalogue and settings
    server.fixture("GET", "/api/train/modes", "train/modes.json");
    server.fixture("GET", "/api/train/patterns", "train/patterns.json");
    server.fixture("GET", "/api/train/goals", "train/goals.json");
    server.fixture("GET", "/api/train/focus", "train/focus.json");
    server.del("/api/train/focus", [](const Request&) { return Reply::ok(); });
    server.fixture("GET", "/api/train/settings", "train/settings.json");
    server.put("/api/train/settings/standing-goal", [](const Request& request) {
        return Reply::ok({{"standing_goal", request.json().value("goal", Json())}});
    });
}
