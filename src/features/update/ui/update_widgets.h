#pragma once
// Small views the update dialogs share: the install command box with its copy button, and a
// right-aligned row of dialog buttons.

#include "features/update/ui/update_style.h"

#include <QList>
#include <QPushButton>
#include <QWidget>

namespace vl {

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
