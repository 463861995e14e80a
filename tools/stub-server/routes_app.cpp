// The application calls: the release manifest and the community groups, from fixtures.

#include "stub_routes.h"

VL_STUB_ROUTES(app) {
    server.fixture("GET", "/api/app/release", "app/release.json");
    server.fixture("GET", "/api/app/community", "app/community.json");
}
