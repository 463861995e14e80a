#pragma once
// One row of the trainee's session history, and the time labels of a row.

#include <QDateTime>
#include <QString>
#include <optional>

#include "core/json/json_reader.h"
#include "features/training/model/train_enums.h"

namespace vl {

class SessionRecord {
public:
    QString sessionId;
    QString mode;
    QString modeLabel;
    std::optional<QString> patternName;
    QString status;  // kept as the server's word: toJson() and toString() give it back unchanged
    int totalBars = 0;
    int cursor = 0;
    QString createdAt;
    std::optional<QString> displayName;
    std::optional<QString> tsCode;
    std::optional<QString> finishedAt;
    bool counted = true;
    bool daily = false;
    bool custom = false;
    std::optional<QString> replayOf;
    bool hasOrders = false;
    bool archived = false;
    std::optional<QString> note;

    // The server's score object as it came; read-only.
    const std::optional<Json>& score() const { return _score; }

    SessionStatus statusKind() const { return jr::enumFromWord(status, kSessionStatusWords, SessionStatus::other); }
    bool isActive() const { return statusKind() == SessionStatus::active; }
    bool isFinished() const { return statusKind() == SessionStatus::finished; }
    double progress() const;
    std::optional<double> returnPct() const;
    std::optional<double> benchmarkReturnPct() const;
    std::optional<bool> beatBenchmark() const;
    bool hasPosition() const;

    // Strict: the required members must be present and every member must have its type.
    static SessionRecord fromJson(const Json& json);
    Json toJson() const;
    QString toString() const;

    bool operator==(const SessionRecord& other) const;

private:
    std::optional<Json> _score;
};

size_t qHash(const SessionRecord& record, size_t seed = 0);

// Stamps without a zone designator are read as UTC; labels are in local time. `now` is local.
std::optional<int> recordDaysAgo(const QString& createdAt, const std::optional<QString>& finishedAt,
                                 const QDateTime& now, const QString& status);
std::optional<QString> recordWhenLabel(const QString& createdAt, const std::optional<QString>& finishedAt,
                                       const QDateTime& now, const QString& status);

}  // namespace vl
