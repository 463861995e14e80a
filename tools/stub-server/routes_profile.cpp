// The profile page's answers: a family's profile, and the trainee's notes. The whole profile that
// reaches every section is the home area's profile variant "full".

#include "routes_profile.h"

using vl::stub::Reply;
using vl::stub::Request;
using vl::stub::Routes;

Reply familyProfile(const Routes& server, const Request& request) {
    const QString family = request.query.queryItemValue(QStringLiteral("family"), QUrl::FullyDecoded);
    if (family == u"a_share") return Reply::ok(server.loadFixture(QStringLiteral("profile/a_share.json")));
    if (family == u"fund") return Reply::ok(server.loadFixture(QStringLiteral("profile/fund.json")));
    return Reply::error(404, "没有这个品类");
}

VL_STUB_ROUTES(profile) { server.fixture("GET", "/api/train/notes", "profile/notes.json"); }
