#pragma once
// One page of the session history.

#include <QList>
#include <QString>
#include <utility>

#include "core/json/json_reader.h"
#include "features/training/model/session_record.h"

namespace vl {

struct HistoryFeed {
    QList<SessionRecord> items;
    int total = 0;
    // Mode key to label, in the order the server lists them.
    QList<std::pair<QString, QString>> modes;

    std::optional<QString> modeLabel(const QString& mode) const;

    static HistoryFeed fromJson(const Json& json);
};

}  // namespace vl
