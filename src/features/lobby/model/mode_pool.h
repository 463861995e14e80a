#pragma once
// How large each mode's pool of questions is and which days it covers, and the labels made of it.

#include <QHash>
#include <QString>
#include <optional>

#include "core/json/json_reader.h"

namespace vl {

// A count of questions: digits below 10000, else tens of thousands with one decimal and " 万".
QString poolCountText(qint64 count);
// The label of a pool of a known size: the count, then "个" and the unit when there is one.
QString patternPoolLabel(qint64 poolSize, const QString& unit);

struct ModePool {
    std::optional<qint64> candidates;
    QString unit;
    std::optional<QString> firstDate;
    std::optional<QString> lastDate;
    std::optional<QString> updatedAt;

    // "—" without a count.
    QString countLabel() const;
    // "覆盖 a ~ b · 更新 c", what of it is known; none when nothing is.
    std::optional<QString> coverage() const;

    static ModePool fromJson(const Json& json);
};

using ModePools = QHash<QString, ModePool>;

// The pools of the answer's data; an empty map for a malformed answer (never throws).
ModePools readModePools(const Json& data);

}  // namespace vl
