/*
 * Gives the label a heading role through an accessibility factory registered with Qt.
 */
#include "design/nav/vl_heading.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace vl {
namespace {

QAccessibleInterface* headingAccessible(const QString& className, QObject* object) {
    // Null tells Qt this factory has no interface for the object, leaving it to others.
    if (className != QLatin1String("vl::VlHeading") || !object || !object->isWidgetType()) return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Heading);
}

}  // namespace

VlHeading::VlHeading(const QString& text, const QFont& font, VlColorRole color, int maxLines, QWidget* parent)
    : VlTextLabel(text, font, color, maxLines, parent) {
    // The static runs once, so further headings don't register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(headingAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setAccessibleName(text);
}

}  // namespace vl
