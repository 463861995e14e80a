/*
 * Derives what the history list shows from the rows loaded so far. A single pass over the rows
 * filters them, counts the foldable ones and finds parked sessions, and the note for an empty
 * result is built afterwards. The other helpers merge further rows into the loaded list and
 * collect the mode labels from the rows themselves.
 */
#include "features/lobby/model/history_rows.h"

namespace vl {

QString historyFilterWord(HistoryFilter filter) {
    switch (filter) {
        case HistoryFilter::scored: return QStringLiteral("scored");
        case HistoryFilter::held: return QStringLiteral("held");
        default: return QStringLiteral("all");
    }
}

QString historyFilterLabel(HistoryFilter filter) {
    switch (filter) {
        case HistoryFilter::scored: return QStringLiteral("只看计分");
        case HistoryFilter::held: return QStringLiteral("打过仓");
        default: return QStringLiteral("全部");
    }
}

bool isUntouched(const SessionRecord& record) { return !record.counted && !record.isActive() && !record.hasOrders; }

std::optional<QString> labelOf(const HistoryModes& modes, const QString& mode) {
    for (const auto& [key, label] : modes)
        if (key == mode) return label;
    return std::nullopt;
}

namespace {

// The fold applies under each filter: while it is closed, untouched rows are dropped before the
// filter and the mode are looked at.
bool passes(const SessionRecord& row, HistoryFilter filter, const std::optional<QString>& mode, bool foldOpen) {
    if (!foldOpen && isUntouched(row)) return false;
    if (filter == HistoryFilter::scored && !row.counted) return false;
    if (filter == HistoryFilter::held && !row.hasPosition()) return false;
    return !mode || row.mode == *mode;
}

}  // namespace

HistoryRowsView HistoryRowsView::of(const QList<SessionRecord>& rows, HistoryFilter filter, const std::optional<QString>& mode,
                                    const HistoryModes& modes, bool foldOpen) {
    HistoryRowsView view;
    QSet<QString> activeModes;
    for (const SessionRecord& row : rows) {
        // Counted before the row can be skipped, and whatever the fold's state, so the count stays
        // the same when the fold opens. Narrower filters leave it at zero.
        if (filter == HistoryFilter::all && isUntouched(row) && (!mode || row.mode == *mode)) ++view.foldable;
        if (!passes(row, filter, mode, foldOpen)) continue;
        view.visible << row;
        if (!row.isActive()) continue;
        // The first visible active row of a mode stays current and later ones are parked, so the
        // result depends on rows arriving newest first. Active rows A, B, C with modes x, y, x
        // park only C.
        if (activeModes.contains(row.mode)) view.parked.insert(row.sessionId);
        activeModes.insert(row.mode);
    }
    // Rows hidden in the fold suppress the note, as there is still something to open.
    if (view.visible.isEmpty() && view.foldable == 0 && (filter != HistoryFilter::all || mode)) {
        QStringList parts;
        if (filter != HistoryFilter::all) parts << historyFilterLabel(filter);
        if (mode)
            if (const auto label = labelOf(modes, *mode)) parts << *label;
        view.noMatch = QStringLiteral("没有符合「") + parts.join(QStringLiteral(" · ")) +
                       QStringLiteral("」的记录 —— 换一个筛选，或点「全部」。");
    }
    return view;
}

void appendDistinct(QList<SessionRecord>& loaded, const QList<SessionRecord>& fresh) {
    QSet<QString> ids;
    for (const SessionRecord& row : loaded) ids.insert(row.sessionId);
    for (const SessionRecord& row : fresh) {
        if (ids.contains(row.sessionId)) continue;
        // Recording the id at once also drops duplicates within the fresh rows.
        ids.insert(row.sessionId);
        loaded << row;
    }
}

HistoryModes modesOfRows(const QList<SessionRecord>& rows) {
    HistoryModes modes;
    for (const SessionRecord& row : rows)
        if (!labelOf(modes, row.mode)) modes.push_back({row.mode, row.modeLabel});
    return modes;
}

}  // namespace vl
