// The trainee profile: the whole profile reaching every section, a family's profile for "family"
// (an open family with games, an open family without, 404 for any other), and the notes.

#include "stub_routes.h"

using vl::stub::Json;
using vl::stub::Reply;
using vl::stub::Request;
using vl::stub::Routes;

VL_STUB_ROUTES(profile) {
    server.get("/api/train/profile", [&server](const Request& request) {
        const QString family = request.query.queryItemValue(QStringLiteral("family"), QUrl::FullyDecoded);
        if (family.isEmpty()) return Reply::ok(server.loadFixture(QStringLiteral("profile/whole.json")));
        if (family == u"a_share") return Reply::ok(server.loadFixture(QStringLiteral("profile/a_share.json")));
        if (family == u"fund") return Reply::ok(server.loadFixture(QStringLiteral("profile/fund.json")));
        return Reply::error(404, "没有这个品类");
    });
    server.fixture("GET", "/api/train/notes", "profile/notes.json");
}
