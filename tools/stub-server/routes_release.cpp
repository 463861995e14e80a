// The release host of the self-update client: the release index, a descriptor signed with the
// test key, a small zip and an installer stand-in. A test picks a tampered variant with
// POST /release-host/variant {"name": …}; a reset goes back to "ok".
//
//   ok           the zip release, signed
//   installer    an installer release whose descriptor also lists arguments of its own
//   bad-sha      the descriptor's digest is not the artifact's (the signature is fine)
//   unsigned     no signature
//   other-key    signed with a key nobody pins
//   tampered     the artifact address changed after signing
//   withheld     rolled out to half of the installations
//   current      the index holds nothing newer than the running 0.3.24+30
//   mismatch     the descriptor's version differs from the index item's
//   min-updater  needs a newer client (2.7.1)

#include "features/update/data/release_signing.h"
#include "stub_routes.h"

#include <QCryptographicHash>
#include <QFile>

namespace {

namespace rs = vl::release_signing;
using vl::stub::Json;
using vl::stub::Reply;
using vl::stub::Request;

QString g_variant = QStringLiteral("ok");

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

rs::KeyPair testKey(const QString& fixtures) {
    const QByteArray seed = readFile(fixtures + QStringLiteral("/release/TEST-ONLY-release-signing-seed.txt")).trimmed();
    return *rs::keyPairFromSeed(rs::decodeBase64(seed.toStdString()).value_or(std::string()));
}

std::string hostBase(const Request& request) {
    return "http://" + request.header("host").toStdString() + "/release-host/";
}

bool installerVariant() { return g_variant == u"installer"; }

QString artifactFile() {
    return installerVariant() ? QStringLiteral("/release/vorlane-0.3.25-setup.exe") : QStringLiteral("/release/vorlane-0.3.25.zip");
}

Json descriptor(const Request& request, const QString& fixtures) {
    const QByteArray artifact = readFile(fixtures + artifactFile());
    const std::string base = hostBase(request);
    Json d = {{"schemaVersion", 3}, {"packageId", "cn.vorlane.desktop"}, {"appName", "Vorlane"},
              {"version", g_variant == u"mismatch" ? "0.3.26" : "0.3.25"}, {"buildNumber", 31},
              {"platform", "windows"}, {"channel", "stable"}};
    d["artifact"] = {{"kind", installerVariant() ? "innoInstaller" : "zip"},
                     {"url", base + (installerVariant() ? "vorlane-setup.exe" : "vorlane.zip")},
                     {"sha256", QCryptographicHash::hash(g_variant == u"bad-sha" ? artifact + "x" : artifact,
                                                         QCryptographicHash::Sha256).toHex().toStdString()},
                     {"length", artifact.size()}};
    if (installerVariant())
        d["install"] = {{"strategy", "innoInstaller"},
                        {"inno", {{"silentArgs", {"/VERYSILENT", "/DIR=C:\\Elsewhere", "/LOADINF=evil.inf"}},
                                  {"logFileName", "vorlane-install.log"}}}};
    else
        d["install"] = {{"strategy", "zipReplace"}};
    if (g_variant == u"min-updater") d["minimumUpdaterVersion"] = "2.7.1";
    d["generatedAt"] = "2026-12-10T08:00:00Z";
    if (g_variant == u"other-key")
        rs::signDescriptor(d, *rs::keyPairFromSeed(std::string(32, 'o')));
    else if (g_variant != u"unsigned")
        rs::signDescriptor(d, testKey(fixtures));
    if (g_variant == u"tampered") d["artifact"]["url"] = base + "elsewhere.zip";
    return d;
}

Json index(const Request& request) {
    const bool current = g_variant == u"current";
    Json item = {{"release", hostBase(request) + "release.json"}, {"version", current ? "0.3.24" : "0.3.25"},
                 {"buildNumber", current ? 30 : 31}, {"platform", "windows"}, {"channel", "stable"}};
    if (g_variant == u"withheld") item["rollout"] = {{"percentage", 50}, {"salt", "stub"}};
    return {{"schemaVersion", 3}, {"appName", "Vorlane"}, {"items", Json::array({item})}};
}

Reply raw(const QByteArray& bytes, const QByteArray& type) { return Reply{200, bytes, type}; }

}  // namespace

VL_STUB_ROUTES(release) {
    const QString fixtures = server.fixturesDir();
    server.onReset([] { g_variant = QStringLiteral("ok"); });
    server.get("/release-host/app-archive.json", [](const Request& request) {
        return raw(QByteArray::fromStdString(index(request).dump()), "application/json");
    });
    server.get("/release-host/release.json", [fixtures](const Request& request) {
        return raw(QByteArray::fromStdString(descriptor(request, fixtures).dump()), "application/json");
    });
    server.get("/release-host/vorlane.zip", [fixtures](const Request&) {
        return raw(readFile(fixtures + QStringLiteral("/release/vorlane-0.3.25.zip")), "application/zip");
    });
    server.get("/release-host/vorlane-setup.exe", [fixtures](const Request&) {
        return raw(readFile(fixtures + QStringLiteral("/release/vorlane-0.3.25-setup.exe")), "application/octet-stream");
    });
    server.post("/release-host/variant", [](const Request& request) {
        const Json body = request.json();
        g_variant = body.is_object() && body.contains("name") && body["name"].is_string()
                        ? QString::fromStdString(body["name"].get<std::string>())
                        : QStringLiteral("ok");
        return Reply::ok({{"variant", g_variant.toStdString()}});
    });
}
