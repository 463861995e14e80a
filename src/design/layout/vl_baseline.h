#pragma once
// Texts of different sizes side by side on one baseline.

#include <QFont>

class QWidget;

namespace vl {

// `text`, set in `textFont`, lowered inside a holder so that, top-aligned in a row beside a line
// set in `lineFont`, the two stand on one baseline.
QWidget* vlOnBaselineOf(QWidget* text, const QFont& textFont, const QFont& lineFont);

}  // namespace vl
