#include "design/nav/vl_placeholder_page.h"

#include "core/router/route_table.h"
#include "design/theme/vl_fonts.h"
#include "design/layout/vl_page_frame.h"
#include "design/controls/vl_text_label.h"

#include <QVBoxLayout>

namespace vl {

QString vlArgText(const std::optional<QString>& value) {
    return value ? QStringLiteral("\"%1\"").arg(*value) : QStringLiteral("（无）");
}

VlPlaceholderPage::VlPlaceholderPage(const QString& pattern, const Args& args, QWidget* parent)
    : QWidget(parent), _args(args) {
    setObjectName(QStringLiteral("placeholder-page"));
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto* title = new VlTextLabel(vlTitleOf(pattern).value_or(pattern), vlFont(21, 600), &VlPalette::text);
    title->setObjectName(QStringLiteral("placeholder-title"));
    title->setAccessibleName(title->text());
    layout->addWidget(title);

    auto* note = new VlTextLabel(QStringLiteral("这一页还在做。"), vlFont(14), &VlPalette::muted);
    layout->addWidget(note);

    QStringList lines;
    for (const auto& [name, value] : args) lines << name + QStringLiteral(" = ") + value;
    auto* argsLabel = new VlTextLabel(lines.isEmpty() ? QStringLiteral("没有参数") : lines.join(QLatin1Char('\n')),
                                      vlFont(13), &VlPalette::faint);
    argsLabel->setObjectName(QStringLiteral("placeholder-args"));
    layout->addWidget(argsLabel);
    layout->addStretch();

    auto* frame = new VlPageFrame(column, 900, Qt::AlignTop | Qt::AlignHCenter, QMarginsF(24, 24, 24, 24));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
}

}  // namespace vl
