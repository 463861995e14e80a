#pragma once
// Copying text from a view through the clipboard seam: the write is awaited, and the view hears of
// it only when it succeeded and the view is still shown.

#include <QString>
#include <functional>

class QWidget;

namespace vl {

void vlCopyText(QWidget* view, const QString& text, std::function<void()> onCopied);

}  // namespace vl
