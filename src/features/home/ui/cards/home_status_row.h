#pragma once
// The row between the daily card and the body: the strip that continues the unfinished session
// and the entry that sums up the recent training and leads to the history.

#include "features/training/model/catalogue.h"
#include "features/training/model/session_record.h"

#include <QList>
#include <QWidget>
#include <optional>

namespace vl {

struct RecentCopy {
    QString title;
    QString sub;
};
// The recent entry's title and detail line; none for an empty history.
std::optional<RecentCopy> recentCopy(const QList<SessionRecord>& history, const std::optional<ActivePointer>& pointer);

// `width` is the window's; the row stands side by side from 600 px when both entries show.
QWidget* homeStatusRow(const std::optional<ActivePointer>& pointer, const QList<SessionRecord>& history, int width, bool wide);

}  // namespace vl
