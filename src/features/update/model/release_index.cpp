/*
 * Parses app-archive.json, the list of releases with an optional support policy, and provides the
 * text and date helpers that the release descriptor uses too. The schema is checked first, then
 * the policy, then each item with its optional fresh-install and rollout parts. An optional part
 * may be absent, but one that is present must be complete, or the whole index is refused.
 */
#include "features/update/model/release_index.h"

#include "core/json/json_text_form.h"
#include "features/update/model/update_error.h"

namespace vl {

namespace {

// Null stands for an absent key. Unlike the descriptor's function of the same name, this one
// throws UpdateError with the caller's message.
const Json* optionalObject(const Json& json, std::string_view key, const char* message) {
    const Json* value = jr::member(json, key);
    if (value && !value->is_object()) throw UpdateError(QString::fromUtf8(message));
    return value;
}

SupportPolicy readPolicy(const Json& json) {
    SupportPolicy policy;
    policy.minimumSupportedVersion = requiredText(json, "minimumSupportedVersion",
                                                  "supportPolicy.minimumSupportedVersion must be a non-empty string.");
    const QString enforced = requiredText(json, "enforcedAfter",
                                          "supportPolicy.enforcedAfter must be a non-empty ISO-8601 string.");
    policy.enforcedAfter = parseUtcDateTime(enforced);
    // requiredText has only ruled out a blank text; one that is no date gets this far and fails
    // with the same message.
    if (!policy.enforcedAfter.isValid())
        throw UpdateError(QStringLiteral("supportPolicy.enforcedAfter must be a non-empty ISO-8601 string."));
    return policy;
}

FreshInstall readFreshInstall(const Json& json) {
    FreshInstall fresh;
    fresh.downloadUrl = requiredText(json, "downloadUrl", "freshInstall.downloadUrl must be a non-empty string.");
    if (const Json* message = jr::member(json, "message")) {
        // The message may be left out, but a present one of another type is an error; an empty
        // string is allowed.
        if (!message->is_string()) throw UpdateError(QStringLiteral("freshInstall.message must be a string when present."));
        fresh.message = toQString(*message);
    }
    return fresh;
}

ReleaseRollout readRollout(const Json& json) {
    const Json* percentage = jr::member(json, "percentage");
    // Both ends are allowed, 0 and 100. The type is tested before the value is taken, and the
    // range before it is narrowed to int below.
    if (!percentage || !percentage->is_number_integer() || percentage->get<qint64>() < 0 ||
        percentage->get<qint64>() > 100)
        throw UpdateError(QStringLiteral("Release rollout percentage must be an integer from 0 to 100."));
    ReleaseRollout rollout;
    rollout.percentage = percentage->get<int>();
    rollout.salt = requiredText(json, "salt", "Release rollout salt must be a non-empty string.");
    return rollout;
}

}  // namespace

QString requiredText(const Json& object, std::string_view key, const QString& message) {
    const QString text = jr::str(object, key);
    // Trimming serves the test only: a text of spaces fails, while "  1.2 " is returned with its
    // spaces.
    if (text.trimmed().isEmpty()) throw UpdateError(message);
    return text;
}

QDateTime parseUtcDateTime(const QString& text) {
    QDateTime at = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    // A text without a zone is parsed as local time; relabelling it as UTC keeps the clock
    // reading, so the result does not depend on the computer's zone. "2024-05-01T10:00:00" stays
    // 10:00 UTC, while the same time with "+02:00" keeps its offset and becomes 08:00 UTC. An
    // unreadable text gives an invalid time, not an exception.
    if (at.isValid() && at.timeSpec() == Qt::LocalTime) at.setTimeSpec(Qt::UTC);
    return at.toUTC();
}

ReleaseIndexItem ReleaseIndexItem::fromJson(const Json& json) {
    ReleaseIndexItem item;
    const Json* release = jr::member(json, "release");
    if (!release) throw UpdateError(QStringLiteral("Release index schema v3 items must include release."));
    item.release = QUrl(jsonTextForm(*release));
    item.version = jr::str(json, "version");
    item.buildNumber = jr::optInt64(json, "buildNumber");
    // shortVersion stands in only when there is no buildNumber; if both are missing the build
    // stays unset.
    if (!item.buildNumber) item.buildNumber = jr::optInt64(json, "shortVersion");
    item.platform = jr::str(json, "platform");
    item.channel = jr::str(json, "channel", QStringLiteral("stable"));
    item.mandatory = jr::boolean(json, "mandatory");
    if (const Json* fresh = optionalObject(json, "freshInstall", "Release index freshInstall must be an object."))
        item.freshInstall = readFreshInstall(*fresh);
    if (const Json* rollout = optionalObject(json, "rollout", "Release index rollout must be an object."))
        item.rollout = readRollout(*rollout);
    return item;
}

ReleaseIndex ReleaseIndex::fromJson(const Json& json) {
    const Json& root = jstrict::requireObject(json, "app-archive.json");
    const std::optional<qint64> schema = jr::optInt64(root, "schemaVersion");
    // An empty optional also differs from 3, so a missing version is refused along with a wrong
    // one.
    if (schema != 3) throw UpdateError(QStringLiteral("Release index must include schemaVersion 3."));
    ReleaseIndex index;
    index.appName = jr::str(root, "appName");
    if (const Json* policy = optionalObject(root, "supportPolicy", "Release index supportPolicy must be an object."))
        index.supportPolicy = readPolicy(*policy);
    index.items = jr::list(root, "items", ReleaseIndexItem::fromJson);
    return index;
}

}  // namespace vl
