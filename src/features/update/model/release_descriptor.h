#pragma once
// The descriptor of one release on the release host ("release.json"): what the artifact is, where
// it lies, its size and digest, how it is installed, and the signature over all of that.

#include "core/json/json_reader.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace vl {

enum class ArtifactKind { zip, dmg, pkgInstaller, innoInstaller };

struct ReleaseArtifact {
    ArtifactKind kind = ArtifactKind::zip;
    QUrl url;
    QString sha256;  // 64 lowercase hex digits
    qint64 length = 0;
};

struct DeltaArtifact {
    QString fromVersion;
    QString url;
    QString sha256;
    qint64 length = 0;
};

enum class Elevation { automatic, always, never };

struct AuthenticodePolicy {
    bool required = false;
    QStringList sha256Thumbprints;
};

struct InnoOptions {
    QStringList silentArgs;
    bool inheritInstallDirectory = true;
    std::optional<QString> logFileName;  // none: the client picks one
    bool relaunchAfterInstall = true;
    Elevation requiresElevation = Elevation::automatic;
    AuthenticodePolicy authenticode;

    // "/VERYSILENT" when the descriptor lists it, else "/SILENT": the only thing it chooses.
    QString silentFlag() const;
};

struct MacDmgOptions {
    QString appBundleName;
    bool verifyPrimarySignature = true;
};

struct MacPkgOptions {
    QString launchMode = QStringLiteral("installerApp");
    QStringList expectedPackageIds;
    bool relaunchAfterInstall = false;
};

struct InstallSection {
    QString strategy;
    std::optional<InnoOptions> inno;
    std::optional<MacDmgOptions> macosDmg;
    std::optional<MacPkgOptions> macosPkg;
};

struct ReleaseSignatureField {
    QString algorithm;
    QString publicKeyId;
    QString value;
};

struct ReleaseDescriptor {
    QString packageId;
    QString appName;
    QString version;
    std::optional<qint64> buildNumber;
    QString platform;
    QString channel = QStringLiteral("stable");
    ReleaseArtifact artifact;
    InstallSection install;
    QList<QPair<QString, QString>> minimumOS;
    QList<DeltaArtifact> deltaArtifacts;
    std::optional<ReleaseSignatureField> signature;
    QString minimumUpdaterVersion;
    QDateTime generatedAt;

    // Throws UpdateError with the rule's message, or JsonReadError for a value of the wrong type.
    static ReleaseDescriptor fromJson(const Json& json);
};

// True for exactly 64 lowercase hexadecimal digits.
bool isLowerHexSha256(const QString& text);

}  // namespace vl
