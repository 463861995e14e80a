#pragma once
// A widget that assistive technology reads as one node of its own role and name, its children
// left out: a painted figure with its legend, a mark made of an icon and a word.

#include <QAccessible>

class QWidget;

namespace vl {

void vlAccessibleLeaf(QWidget* widget, QAccessible::Role role);

}  // namespace vl
