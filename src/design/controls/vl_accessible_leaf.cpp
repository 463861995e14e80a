/*
 * Makes chosen widgets appear to assistive technology as single items without children.
 * vlAccessibleLeaf stores the role as a property on the widget, and a factory registered with Qt
 * reads it back when an interface is requested.
 */
#include "design/controls/vl_accessible_leaf.h"

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace vl {
namespace {

constexpr const char* kLeafRole = "vlAccessibleLeafRole";

class LeafAccessible : public QAccessibleWidget {
public:
    LeafAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
};

QAccessibleInterface* leafAccessible(const QString&, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    const QVariant role = object->property(kLeafRole);
    // Null for an unmarked widget lets Qt go on to its other factories.
    if (!role.isValid()) return nullptr;
    return new LeafAccessible(static_cast<QWidget*>(object), static_cast<QAccessible::Role>(role.toInt()));
}

}  // namespace

void vlAccessibleLeaf(QWidget* widget, QAccessible::Role role) {
    // A static initialiser runs once, so repeated calls do not register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(leafAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(kLeafRole, static_cast<int>(role));
}

}  // namespace vl
