// The application calls: the release manifest, from a fixture or one of its variants, and the
// community groups, whose QR images the stub serves itself (the QQ one is broken).
// POST /__stub/app/release-variant {"name": …}: "equal" (the running version, as the fixture has
// it), "newer" (0.3.25, one build on), "required" (that newer one, and min_supported above the
// running version), "fail" (503); a reset goes back to the variant of the start (release_offer.h).

#include "release_offer.h"
#include "stub_routes.h"

#include <QFile>

using vl::stub::Json;
using vl::stub::Reply;
using vl::stub::Request;

namespace {

QString startVariant;
QString releaseVariant;

}  // namespace

void vl::stub::setStartReleaseOffer(bool newer) {
    startVariant = newer ? QStringLiteral("newer") : QString();
    releaseVariant = startVariant;
}

VL_STUB_ROUTES(app) {
    server.onReset([] { releaseVariant = startVariant; });
    server.onControl(QStringLiteral("app/release-variant"), [](const Json& body) {
        releaseVariant = QString::fromStdString(body.value("name", std::string()));
        return Reply::ok();
    });
    server.get("/api/app/release", [&server](const Request&) {
        if (releaseVariant == u"fail") return Reply::error(503, "发布清单暂时取不到");
        Json data = server.loadFixture(QStringLiteral("app/release.json"));
        if (releaseVariant == u"newer" || releaseVariant == u"required") data["latest"] = {{"version", "0.3.25"}, {"build", 31}};
        if (releaseVariant == u"required") data["min_supported"] = "0.3.25";
        return Reply::ok(data);
    });
    server.get("/api/app/community", [&server](const Request& request) {
        Json data = server.loadFixture(QStringLiteral("app/community.json"));
        const std::string host = "http://" + request.header("host").toStdString();
        data["wechat"]["qr"] = host + "/static/qr/wechat-group.png";
        data["qq"]["qr"] = host + "/static/qr/qq-group.png";
        return Reply::ok(data);
    });
    server.get("/static/qr/:name", [&server](const Request& request) {
        if (request.param("name") != u"wechat-group.png") return Reply{200, QByteArray("not a picture"), "image/png"};
        QFile file(server.fixturesDir() + QStringLiteral("/app/qr-wechat.png"));
        if (!file.open(QIODevice::ReadOnly)) return Reply::error(500, "missing QR fixture");
        return Reply{200, file.readAll(), "image/png"};
    });
}
