#include "design/controls/vl_tap_box.h"

#include <QLayout>

namespace vl {

VlTapBox::VlTapBox(std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent), _tappable(static_cast<bool>(onTap)) {
    setCursor(_tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(_tappable ? Qt::StrongFocus : Qt::NoFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (onTap) connect(this, &QAbstractButton::clicked, this, [onTap] { onTap(); });
}

QSize VlTapBox::sizeHint() const { return layout() ? layout()->sizeHint() : QSize(); }
QSize VlTapBox::minimumSizeHint() const { return layout() ? layout()->minimumSize() : QSize(); }
bool VlTapBox::hasHeightForWidth() const { return layout() && layout()->hasHeightForWidth(); }
int VlTapBox::heightForWidth(int width) const { return layout() ? layout()->totalHeightForWidth(width) : -1; }

void VlTapBox::paintEvent(QPaintEvent*) {}

}  // namespace vl
