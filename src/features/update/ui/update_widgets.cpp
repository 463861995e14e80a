#include "features/update/ui/update_widgets.h"

#include "design/controls/vl_button.h"
#include "design/controls/vl_card.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace vl {

SelectableText::SelectableText(const QString& text, QFont UpdateDialogStyle::*font, QColor VlPalette::*color,
                               QWidget* parent)
    : QLabel(parent), _font(font), _color(color) {
    setTextFormat(Qt::PlainText);
    setText(text);
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    applyStyle();
}

void SelectableText::applyStyle() {
    setFont((*_st).*_font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, VlTheme::of(this).palette().*_color);
    setPalette(palette);
}

CommandBox::CommandBox(const QString& command, QWidget* parent) : QWidget(parent), _command(command) {
    setObjectName(QStringLiteral("update-command"));
    const UpdateDialogStyle& st = vlStyle<UpdateDialogStyle>();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(st.noteGap);
    auto* box = new VlCard(true);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(st.commandPadding.toMargins());
    boxLayout->addWidget(new SelectableText(command, &UpdateDialogStyle::command, &VlPalette::text));
    column->addWidget(box);
    auto* copy = new VlButton(VlButtonVariant::tertiary, QStringLiteral("复制命令"));
    copy->setObjectName(QStringLiteral("update-copy"));
    connect(copy, &QPushButton::clicked, this, [this, copy] {
        QGuiApplication::clipboard()->setText(_command);
        copy->setText(QStringLiteral("已复制"));
    });
    column->addWidget(copy, 0, Qt::AlignRight);
}

QWidget* dialogButtonRow(const QList<QPushButton*>& buttons) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(vlStyle<UpdateDialogStyle>().buttonGap);
    layout->addStretch(1);
    for (QPushButton* button : buttons) layout->addWidget(button);
    return row;
}

}  // namespace vl
