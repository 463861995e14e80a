#pragma once
// Small views the update dialogs share: the install command box with its copy button, a
// right-aligned row of dialog buttons, and the look-up of an update dialog already open.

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

// Whether an update dialog (of either kind) is open over the window of `context`: the start-up
// check and a manual one may both find a release, and the second must not stack a dialog on the first.
bool updateDialogOpen(const QWidget* context);

}  // namespace vl
