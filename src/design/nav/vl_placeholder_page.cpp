/*
 * Builds its whole content once in the constructor: a column of title, note and argument list,
 * held in a page frame that fills the widget. The arguments are also kept as given, so they can be
 * read back without parsing the label.
 */
#include "design/nav/vl_placeholder_page.h"

#include "core/router/route_table.h"
#include "design/theme/vl_page_styles.h"
#include "design/layout/vl_page_frame.h"
#include "design/controls/vl_text_label.h"

#include <QVBoxLayout>

namespace vl {

QString vlArgText(const std::optional<QString>& value) {
    // The quotes tell an empty value, shown as a bare pair of quotes, from an absent one.
    return value ? QStringLiteral("\"%1\"").arg(*value) : QStringLiteral("（无）");
}

VlPlaceholderPage::VlPlaceholderPage(const QString& pattern, const Args& args, QWidget* parent)
    : QWidget(parent), _args(args) {
    setObjectName(QStringLiteral("placeholder-page"));
    const VlPageStyle& st = vlStyle<VlPageStyle>();
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(st.sectionGap);

    // A pattern without a title in the route table is shown itself.
    auto* title = new VlTextLabel(vlTitleOf(pattern).value_or(pattern), st.pageTitleFont, &VlPalette::text);
    title->setObjectName(QStringLiteral("placeholder-title"));
    title->setAccessibleName(title->text());
    layout->addWidget(title);

    auto* note = new VlTextLabel(QStringLiteral("这一页还在做。"), st.bodyFont, &VlPalette::muted);
    layout->addWidget(note);

    QStringList lines;
    // One line per argument, in the order given; an empty list gets its own wording below.
    for (const auto& [name, value] : args) lines << name + QStringLiteral(" = ") + value;
    auto* argsLabel = new VlTextLabel(lines.isEmpty() ? QStringLiteral("没有参数") : lines.join(QLatin1Char('\n')),
                                      st.detailFont, &VlPalette::faint);
    argsLabel->setObjectName(QStringLiteral("placeholder-args"));
    layout->addWidget(argsLabel);
    // Takes the spare height, so the labels stay together at the top.
    layout->addStretch();

    auto* frame = new VlPageFrame(column, st.maxWidth, Qt::AlignTop | Qt::AlignHCenter, st.padding);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
}

}  // namespace vl
