#pragma once
// What the history list shows of the rows the page has loaded: which rows pass the filters, which
// never-played rows fold away, which active rows are parked behind a newer one of their mode.

#include <QList>
#include <QSet>
#include <QString>
#include <optional>
#include <utility>

#include "features/training/model/session_record.h"

namespace vl {

enum class HistoryFilter { all, scored, held };

using HistoryModes = QList<std::pair<QString, QString>>;  // mode key to label, ordered

// The server's word of a filter ("all", "scored", "held") and its chip label.
QString historyFilterWord(HistoryFilter filter);
QString historyFilterLabel(HistoryFilter filter);

// Opened but never played: not counted, not active, no orders.
bool isUntouched(const SessionRecord& record);

struct HistoryRowsView {
    QList<SessionRecord> visible;
    int foldable = 0;
    QSet<QString> parked;
    std::optional<QString> noMatch;  // the note when nothing matches a narrowing filter

    static HistoryRowsView of(const QList<SessionRecord>& rows, HistoryFilter filter, const std::optional<QString>& mode,
                              const HistoryModes& modes, bool foldOpen);
};

// Appends `fresh` to `loaded`, keeping the first occurrence of every session id.
void appendDistinct(QList<SessionRecord>& loaded, const QList<SessionRecord>& fresh);
// Each mode of the rows once, in order of first appearance, with that row's label.
HistoryModes modesOfRows(const QList<SessionRecord>& rows);
std::optional<QString> labelOf(const HistoryModes& modes, const QString& mode);

}  // namespace vl
