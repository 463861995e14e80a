#pragma once
// The newest release of the program as the server describes it, and the order of version texts.

#include "core/json/json_reader.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace vl {

enum class ReleaseKind { web, download, script, store, none };

struct PlatformRelease {
    ReleaseKind kind = ReleaseKind::none;
    std::optional<QString> url;
    QString note;
    std::optional<QString> version;  // when it differs from the newest

    bool actionable() const { return kind != ReleaseKind::none && url && !url->isEmpty(); }
    static PlatformRelease fromJson(const Json& json);
    bool operator==(const PlatformRelease&) const = default;
};

struct AppRelease {
    QString version = QStringLiteral("0.0.0");
    qint64 build = 0;
    QString minSupported = QStringLiteral("0.0.0");
    QString publishedAt;
    QStringList notes;
    QList<QPair<QString, PlatformRelease>> platforms;  // in the server's key order

    std::optional<PlatformRelease> forPlatform(const QString& key) const;
    static AppRelease fromJson(const Json& json);
    bool operator==(const AppRelease&) const = default;
};

// -1 when a (with buildA) is older than b (with buildB), 1 when newer, 0 when equal. Each version
// part is read from its ASCII digits only ("2.0-rc1" is 2 and 1); a missing part counts as 0.
int compareVersion(const QString& a, const QString& b, qint64 buildA = 0, qint64 buildB = 0);

}  // namespace vl
