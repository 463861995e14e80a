#pragma once
// Small views the update dialogs share: a selectable plain-text line, the install command box with
// its copy button, and a right-aligned row of dialog buttons.

#include "features/update/ui/update_style.h"

#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QWidget>

namespace vl {

// Text the user may select and copy; server text stays plain.
class SelectableText : public QLabel {
    Q_OBJECT
public:
    SelectableText(const QString& text, QFont UpdateDialogStyle::*font, QColor VlPalette::*color, QWidget* parent = nullptr);

private:
    void applyStyle();

    QFont UpdateDialogStyle::*_font;
    QColor VlPalette::*_color;
    VlStyleRef<UpdateDialogStyle> _st{this, [this] { applyStyle(); }};
};

// The install command in a box, and under it, right-aligned, "复制命令", which reads "已复制"
// once the command is on the clipboard.
class CommandBox : public QWidget {
    Q_OBJECT
public:
    explicit CommandBox(const QString& command, QWidget* parent = nullptr);

private:
    QString _command;
};

// The buttons, right-aligned, in the given order.
QWidget* dialogButtonRow(const QList<QPushButton*>& buttons);

}  // namespace vl
