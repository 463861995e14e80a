#pragma once
// The small help windows of the training screen: the glossary of the words the program uses with
// a fixed meaning, the facts behind a pattern bar, and the list of keys.

#include "features/training/model/session_view.h"

#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace vl {

struct VlTerm {
    QString id;
    QString title;
    QString text;
};
const QList<VlTerm>& glossaryTerms();

// ≥ 10000: in 万 with two decimals; ≥ 100: one decimal; else three decimals.
QString patternFactValue(double value);

QCoro::Task<void> showGlossarySheet(QWidget* context, std::optional<QString> highlight = std::nullopt);
// With the pattern's key, the sheet links to the lesson that explains the pattern, when there is one.
QCoro::Task<void> showPatternFactsSheet(QWidget* context, PatternFacts facts, QString name, std::optional<QString> pattern = std::nullopt);
QCoro::Task<void> showHotkeySheet(QWidget* context);

}  // namespace vl
