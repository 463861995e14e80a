// The lobby's pool facts, from a fixture.

#include "stub_routes.h"

VL_STUB_ROUTES(history) {
    server.fixture("GET", "/api/train/pool-facts", "train/pool_facts.json");
}
