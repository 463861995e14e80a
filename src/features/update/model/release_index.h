#pragma once
// The release index on the release host ("app-archive.json"): every published release, each with
// the address of its descriptor, and the policy of which running versions are still supported.

#include "core/json/json_reader.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

namespace vl {

struct SupportPolicy {
    QString minimumSupportedVersion;
    QDateTime enforcedAfter;  // UTC
};

struct FreshInstall {
    QString downloadUrl;
    std::optional<QString> message;
};

struct ReleaseRollout {
    int percentage = 100;
    QString salt;
};

struct ReleaseIndexItem {
    QUrl release;  // the item's descriptor
    QString version;
    std::optional<qint64> buildNumber;
    QString platform;
    QString channel = QStringLiteral("stable");
    bool mandatory = false;
    std::optional<FreshInstall> freshInstall;
    std::optional<ReleaseRollout> rollout;

    static ReleaseIndexItem fromJson(const Json& json);
};

struct ReleaseIndex {
    QString appName;
    std::optional<SupportPolicy> supportPolicy;
    QList<ReleaseIndexItem> items;

    // Throws UpdateError with the rule's message, or JsonReadError for a value of the wrong type.
    static ReleaseIndex fromJson(const Json& json);
};

// A text member that must hold something besides white space, else UpdateError(message).
QString requiredText(const Json& object, std::string_view key, const QString& message);
// An ISO-8601 date-time; a text without a zone is UTC. Invalid when it does not parse.
QDateTime parseUtcDateTime(const QString& text);

}  // namespace vl
