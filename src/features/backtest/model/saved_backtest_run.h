#pragma once
// Backtest reports saved to the trainee's account: a page of the list, one row, one stored report.
// These readers are strict: a payload that breaks a rule raises SavedRunParseException naming the
// field, so a malformed answer never shows as a half-filled report.

#include "core/json/answer_format_error.h"
#include "core/json/json_reader.h"
#include "features/backtest/model/backtest_report.h"

#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

namespace vl {

class SavedRunParseException : public AnswerFormatError {
public:
    SavedRunParseException(QString field, QString message);
    const QString& field() const { return _field; }
    const QString& message() const { return _message; }
    // "SavedRunParseException(" + field + "): " + message
    QString text() const;

private:
    QString _field;
    QString _message;
};

// A backtest job id: 32 lower-case hexadecimal digits.
bool isLowerHex32(const QString& text);
// A saved report id: a lower-case canonical UUID.
bool isCanonicalUuid(const QString& text);

struct SavedBacktestRunSummary {
    QString id;
    QString sourceJobId;  // the job whose report this is: a save whose answer was lost is found by it
    QString savedAt;  // "saved_at_utc" as it came
    std::optional<QString> entryPattern;
    std::optional<QString> entryName;
    std::optional<QString> market;
    std::optional<qint64> tradeCount;
    std::optional<QString> requestedStart;
    std::optional<QString> requestedEnd;

    // The entry name, else the entry pattern, else "未记名的形态".
    QString title() const;

    static SavedBacktestRunSummary fromJson(const Json& json);
};

struct SavedBacktestRunPage {
    QList<SavedBacktestRunSummary> items;
    bool hasMore = false;

    static SavedBacktestRunPage fromJson(const Json& json);
};

struct SavedBacktestRunDetail {
    SavedBacktestRunSummary summary;
    Json report;  // the stored report object; read-only here (the record is a value)

    // The stored report read as a live one; may fail under the report's own type rules.
    BacktestReport toReport() const { return BacktestReport::fromJson(report); }

    static SavedBacktestRunDetail fromJson(const Json& json);
};

}  // namespace vl
