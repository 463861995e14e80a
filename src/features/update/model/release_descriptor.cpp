/*
 * Parses release.json into a ReleaseDescriptor and refuses one that breaks a rule. Each section
 * has its own reader, which checks the values that can be judged alone; once the sections are
 * filled, a last pass checks that platform, artifact kind and install strategy fit together. The
 * first broken rule throws, so a caller gets a complete descriptor or none. Required texts and
 * dates are read with the helpers shared with the release index.
 */
#include "features/update/model/release_descriptor.h"

#include "core/json/json_text_form.h"
#include "features/update/model/release_index.h"
#include "features/update/model/update_error.h"

#include <QRegularExpression>

namespace vl {

namespace {

UpdateError fail(const char* message) { return UpdateError(QString::fromUtf8(message)); }

// Accepts both letter cases, unlike isLowerHexSha256, and serves the certificate thumbprints only.
bool isHex64(const QString& text) {
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{64}$"));
    return hex.match(text).hasMatch();
}

// A list of texts under `key`; a non-list fails with "release.json <path> must be a list.".
QStringList textList(const Json& json, std::string_view key, const char* path) {
    // An absent key gives an empty list, not an error; callers that need at least one item check
    // for that themselves. Items go through jsonTextForm, so they are not required to be strings
    // here.
    QStringList out;
    const Json* items = jr::member(json, key);
    if (!items) return out;
    if (!items->is_array()) throw UpdateError(QStringLiteral("release.json %1 must be a list.").arg(QString::fromUtf8(path)));
    for (const Json& item : *items) out.push_back(jsonTextForm(item));
    return out;
}

qint64 requiredLength(const Json& json, const char* message) {
    const std::optional<qint64> length = jr::optInt64(json, "length");
    // Zero is accepted; a missing length and a negative one fail with the same message.
    if (!length || *length < 0) throw fail(message);
    return *length;
}

// Null means that the key is absent, and the callers then leave their field at its default. A
// value of another type throws instead of being taken as absent.
const Json* optionalObject(const Json& json, std::string_view key) {
    const Json* value = jr::member(json, key);
    if (value && !value->is_object()) throw JsonReadError("release.json " + std::string(key) + " must be an object");
    return value;
}

// The names are matched exactly, including case, and an unknown kind throws rather than falling
// back to the zip default of the field.
ArtifactKind readArtifactKind(const QString& kind) {
    if (kind == u"zip") return ArtifactKind::zip;
    if (kind == u"dmg") return ArtifactKind::dmg;
    if (kind == u"pkgInstaller") return ArtifactKind::pkgInstaller;
    if (kind == u"innoInstaller") return ArtifactKind::innoInstaller;
    throw UpdateError(QStringLiteral("Unsupported release artifact kind: ") + kind);
}

QUrl readArtifactUrl(const QString& text) {
    const QUrl url(text);
    const QString scheme = url.scheme();
    if (scheme != u"https" && scheme != u"http" && scheme != u"file")
        throw UpdateError(QStringLiteral("Unsupported update URL scheme: ") + scheme);
    if (scheme != u"file" && url.host().isEmpty())
        throw UpdateError(QStringLiteral("Artifact URL must be exact and absolute: ") + text);
    return url;
}

ReleaseArtifact readArtifact(const Json& json) {
    ReleaseArtifact artifact;
    artifact.kind = readArtifactKind(jr::str(json, "kind"));
    artifact.url = readArtifactUrl(jr::str(json, "url"));
    artifact.sha256 = jr::str(json, "sha256");
    // Uppercase digits are refused, not converted, so the stored digest keeps the one form that
    // the field promises.
    if (!isLowerHexSha256(artifact.sha256)) throw fail("release.json artifact.sha256 must be 64 lowercase hex characters.");
    artifact.length = requiredLength(json, "release.json artifact.length is required.");
    return artifact;
}

DeltaArtifact readDelta(const Json& json) {
    DeltaArtifact delta;
    delta.fromVersion = requiredText(json, "fromVersion", QStringLiteral("release.json deltaArtifacts.fromVersion is required."));
    const QString kind = jr::str(json, "kind");
    // The only delta format accepted; another one fails the whole descriptor, although deltas
    // themselves are optional.
    if (kind != u"bsdiff") throw UpdateError(QStringLiteral("Unsupported release delta artifact kind: ") + kind);
    delta.url = jr::str(json, "url");
    delta.sha256 = jr::str(json, "sha256");
    if (!isLowerHexSha256(delta.sha256)) throw fail("release.json deltaArtifacts.sha256 must be 64 lowercase hex characters.");
    delta.length = requiredLength(json, "release.json deltaArtifacts.length is required.");
    return delta;
}

QList<DeltaArtifact> readDeltas(const Json& json) {
    QList<DeltaArtifact> deltas;
    const Json* items = jr::member(json, "deltaArtifacts");
    if (!items) return deltas;
    if (!items->is_array()) throw fail("release.json deltaArtifacts must be a list.");
    for (const Json& item : *items) {
        // One bad entry rejects the whole descriptor; entries are not skipped.
        if (!item.is_object()) throw fail("release.json deltaArtifacts entries must be objects.");
        deltas.push_back(readDelta(item));
    }
    return deltas;
}

QList<QPair<QString, QString>> readMinimumOS(const Json& json) {
    QList<QPair<QString, QString>> out;
    const Json* map = jr::member(json, "minimumOS");
    if (!map) return out;
    if (!map->is_object()) throw fail("release.json minimumOS must be an object.");
    for (auto it = map->begin(); it != map->end(); ++it) {
        const QString key = QString::fromStdString(it.key());
        // A value that is not a string becomes empty, so the check below catches wrong types and
        // empty strings together.
        const QString value = it.value().is_string() ? toQString(it.value()) : QString();
        if (key.isEmpty() || value.isEmpty()) throw fail("release.json minimumOS entries must use non-empty strings.");
        out.push_back({key, value});
    }
    return out;
}

Elevation readElevation(const QString& text) {
    if (text == u"auto") return Elevation::automatic;
    if (text == u"always") return Elevation::always;
    if (text == u"never") return Elevation::never;
    throw fail("release.json install.inno.requiresElevation must be auto, always, or never.");
}

// The thumbprints are checked for their form even when the signature is not required. When it is
// required the list must not be empty, since there would be nothing to compare the certificate
// with.
AuthenticodePolicy readAuthenticode(const Json& json) {
    AuthenticodePolicy policy;
    policy.required = jr::boolean(json, "required");
    policy.sha256Thumbprints = textList(json, "sha256Thumbprints", "install.inno.authenticode.sha256Thumbprints");
    for (const QString& thumbprint : policy.sha256Thumbprints)
        if (!isHex64(thumbprint)) throw fail("release.json Authenticode SHA-256 thumbprints must be 64 hex characters.");
    if (policy.required && policy.sha256Thumbprints.isEmpty())
        throw fail("release.json install.inno.authenticode.sha256Thumbprints is required when Authenticode is required.");
    return policy;
}

InnoOptions readInno(const Json& json) {
    InnoOptions inno;
    inno.silentArgs = textList(json, "silentArgs", "install.inno.silentArgs");
    if (inno.silentArgs.isEmpty()) throw fail("release.json install.inno.silentArgs must not be empty.");
    // The match is exact, so "/silent" does not count. Having one of the two flags in the list is
    // what lets silentFlag() fall back to "/SILENT" without looking for it.
    if (!inno.silentArgs.contains(u"/VERYSILENT") && !inno.silentArgs.contains(u"/SILENT"))
        throw fail("release.json install.inno.silentArgs must include /VERYSILENT or /SILENT.");
    inno.inheritInstallDirectory = jr::boolean(json, "inheritInstallDirectory", true);
    if (const std::optional<QString> log = jr::optStr(json, "logFileName")) {
        // Both kinds of slash are refused, so the value cannot name a folder. An absent name
        // leaves the field empty, but an empty text is an error.
        if (log->isEmpty() || log->contains(u'/') || log->contains(u'\\'))
            throw fail("release.json install.inno.logFileName must be a simple file name.");
        inno.logFileName = log;
    }
    inno.relaunchAfterInstall = jr::boolean(json, "relaunchAfterInstall", true);
    inno.requiresElevation = readElevation(jr::str(json, "requiresElevation", QStringLiteral("auto")));
    // Without this object the default policy stays, which does not require a signature.
    if (const Json* authenticode = optionalObject(json, "authenticode")) inno.authenticode = readAuthenticode(*authenticode);
    return inno;
}

MacDmgOptions readDmg(const Json& json) {
    MacDmgOptions dmg;
    dmg.appBundleName = jr::str(json, "appBundleName");
    // The name must end in ".app" exactly and hold no slash: "Tool.app" passes, "Apps/Tool.app"
    // does not.
    if (!dmg.appBundleName.endsWith(u".app") || dmg.appBundleName.contains(u'/'))
        throw fail("release.json install.macosDmg.appBundleName must be a simple .app name.");
    dmg.verifyPrimarySignature = jr::boolean(json, "verifyPrimarySignature", true);
    return dmg;
}

MacPkgOptions readPkg(const Json& json) {
    MacPkgOptions pkg;
    pkg.launchMode = jr::str(json, "launchMode", QStringLiteral("installerApp"));
    // An absent mode takes the one accepted value, so only a different mode written out fails.
    if (pkg.launchMode != u"installerApp") throw fail("release.json install.macosPkg.launchMode must be installerApp.");
    pkg.expectedPackageIds = textList(json, "expectedPackageIds", "install.macosPkg.expectedPackageIds");
    if (pkg.expectedPackageIds.isEmpty()) throw fail("release.json install.macosPkg.expectedPackageIds must not be empty.");
    pkg.relaunchAfterInstall = jr::boolean(json, "relaunchAfterInstall");
    return pkg;
}

// Each section that is present is read and checked, even when the artifact kind makes no use of
// it. Whether the section that is needed is there is left to checkInstallRules, because the
// artifact kind is not known here.
InstallSection readInstall(const Json& json) {
    InstallSection install;
    install.strategy = requiredText(json, "strategy", QStringLiteral("release.json install.strategy is required."));
    if (const Json* inno = optionalObject(json, "inno")) install.inno = readInno(*inno);
    if (const Json* dmg = optionalObject(json, "macosDmg")) install.macosDmg = readDmg(*dmg);
    if (const Json* pkg = optionalObject(json, "macosPkg")) install.macosPkg = readPkg(*pkg);
    return install;
}

// The rules that tie the artifact, the platform and the install strategy together.
void checkInstallRules(const ReleaseDescriptor& d) {
    // The rules run in both directions, from kind to strategy and from strategy to kind, so
    // neither can be paired with a stranger. A zip artifact is tied to no strategy of its own; it
    // is only kept from the two installer strategies.
    const QString& strategy = d.install.strategy;
    const ArtifactKind kind = d.artifact.kind;
    if (kind == ArtifactKind::innoInstaller && strategy != u"innoInstaller")
        throw fail("release.json innoInstaller artifacts require install.strategy innoInstaller.");
    // Catches the reverse case: a zip with strategy innoInstaller passes the check above and fails
    // here. After this block an Inno release surely has its options.
    if (strategy == u"innoInstaller") {
        if (d.platform != u"windows" || kind != ArtifactKind::innoInstaller)
            throw fail("release.json innoInstaller is only supported for windows installer artifacts.");
        if (!d.install.inno) throw fail("release.json install.inno is required for innoInstaller.");
    }
    if (kind == ArtifactKind::dmg) {
        if (d.platform != u"macos" || strategy != u"wholeBundleReplace")
            throw fail("release.json dmg artifacts are only supported for macos wholeBundleReplace.");
        if (!d.install.macosDmg) throw fail("release.json install.macosDmg is required for dmg artifacts.");
    }
    if (kind == ArtifactKind::pkgInstaller) {
        if (d.platform != u"macos" || strategy != u"pkgInstaller")
            throw fail("release.json pkgInstaller artifacts require install.strategy pkgInstaller on macos.");
        if (!d.install.macosPkg) throw fail("release.json install.macosPkg is required for pkgInstaller.");
    }
    // The block above runs only for pkgInstaller artifacts, so a zip that names this strategy
    // would get through without this check.
    if (strategy == u"pkgInstaller" && kind != ArtifactKind::pkgInstaller)
        throw fail("release.json pkgInstaller strategy is only supported for pkgInstaller artifacts.");
}

}  // namespace

// When both flags are listed, "/VERYSILENT" wins whatever their order.
QString InnoOptions::silentFlag() const {
    return silentArgs.contains(u"/VERYSILENT") ? QStringLiteral("/VERYSILENT") : QStringLiteral("/SILENT");
}

bool isLowerHexSha256(const QString& text) {
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    return hex.match(text).hasMatch();
}

ReleaseDescriptor ReleaseDescriptor::fromJson(const Json& json) {
    const Json& root = jstrict::requireObject(json, "release.json");
    const qint64 schema = jr::int64(root, "schemaVersion");
    // Checked before the other fields, so a descriptor of another schema is reported as such and
    // not as one with a missing field.
    if (schema != 3) throw UpdateError(QStringLiteral("Unsupported release descriptor schema version: %1").arg(schema));
    ReleaseDescriptor d;
    d.packageId = requiredText(root, "packageId", QStringLiteral("release.json packageId is required."));
    d.appName = jr::str(root, "appName");
    d.version = requiredText(root, "version", QStringLiteral("release.json version is required."));
    d.buildNumber = jr::optInt64(root, "buildNumber");
    // The build number may be absent, but a negative one is refused.
    if (d.buildNumber && *d.buildNumber < 0) throw fail("release.json buildNumber must be zero or greater when provided.");
    d.platform = requiredText(root, "platform", QStringLiteral("release.json platform is required."));
    d.channel = jr::str(root, "channel", QStringLiteral("stable"));
    d.artifact = readArtifact(jr::object(root, "artifact"));
    d.install = readInstall(jr::object(root, "install"));
    d.minimumOS = readMinimumOS(root);
    d.deltaArtifacts = readDeltas(root);
    // The signature is only copied as three texts; parsing does not verify it, and a descriptor
    // without one is accepted.
    if (const Json* signature = optionalObject(root, "signature"))
        d.signature = ReleaseSignatureField{jr::str(*signature, "algorithm"), jr::str(*signature, "publicKeyId"),
                                            jr::str(*signature, "value")};
    d.minimumUpdaterVersion = jr::str(root, "minimumUpdaterVersion");
    // A missing time stands as the start of 1970, so the field has a defined value.
    d.generatedAt = parseUtcDateTime(jr::str(root, "generatedAt", QStringLiteral("1970-01-01T00:00:00Z")));
    // Has to come after the platform, the artifact and the install section are filled, since it
    // compares them with one another.
    checkInstallRules(d);
    return d;
}

}  // namespace vl
