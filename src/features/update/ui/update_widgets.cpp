/*
 * Builds the widgets the update dialogs are put together from and looks for a dialog already open.
 * Sizes come from the shared dialog style, read when a widget is built.
 */
#include "features/update/ui/update_widgets.h"

#include "design/controls/vl_copy_text.h"
#include "design/controls/vl_button.h"
#include "design/controls/vl_card.h"
#include "design/controls/vl_selectable_text.h"
#include "design/sheets/vl_sheet.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace vl {

CommandBox::CommandBox(const QString& command, QWidget* parent) : QWidget(parent), _command(command) {
    setObjectName(QStringLiteral("update-command"));
    const UpdateDialogStyle& st = vlStyle<UpdateDialogStyle>();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* box = new VlCard(true);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(st.commandPadding.toMargins());
    boxLayout->addWidget(new VlSelectableText(command, st.command, &VlPalette::text));
    column->addWidget(box);
    auto* copy = new VlButton(VlButtonVariant::tertiary, QStringLiteral("复制命令"));
    copy->setObjectName(QStringLiteral("update-copy"));
    // The label changes in the callback handed to the copy helper, not on the click itself. The
    // text copied is the stored command, not what is selected in the box.
    connect(copy, &QPushButton::clicked, this, [this, copy] {
        vlCopyText(this, _command, [copy] { copy->setText(QStringLiteral("已复制")); });
    });
    column->addWidget(copy, 0, Qt::AlignRight);
}

// The row comes back without a parent, so the caller has to place it in a layout or own it; the
// buttons become its children.
QWidget* dialogButtonRow(const QList<QPushButton*>& buttons) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(vlStyle<UpdateDialogStyle>().buttonGap);
    layout->addStretch(1);
    for (QPushButton* button : buttons) layout->addWidget(button);
    return row;
}

bool updateDialogOpen(const QWidget* context) {
    // The search starts at the top-level window, so any widget inside that window will do as
    // `context`.
    for (const VlSheetRoute* route : context->window()->findChildren<VlSheetRoute*>()) {
        if (!route->isVisible()) continue;  // closing
        if (route->findChild<QWidget*>(QStringLiteral("update-dialog")) || route->findChild<QWidget*>(QStringLiteral("desktop-update-dialog")))
            return true;
    }
    return false;
}

}  // namespace vl
