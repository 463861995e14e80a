#include "design/layout/vl_wrap.h"

#include <QWidget>
#include <algorithm>

namespace vl {

namespace {

struct Placed {
    QLayoutItem* item;
    QSize size;
};

// The item's size in a line `available` wide: its preferred width, never wider than the line,
// and the height it wants at that width.
QSize sizeIn(const QLayoutItem* item, int available) {
    const QSize hint = item->sizeHint();
    const int width = std::min(hint.width(), std::max(available, 0));
    const int height = item->hasHeightForWidth() ? item->heightForWidth(width) : hint.height();
    return {width, height};
}

int offset(VlWrap::Align align, int room) {
    switch (align) {
        case VlWrap::Align::start: return 0;
        case VlWrap::Align::center: return room / 2;
        case VlWrap::Align::end: return room;
    }
    return 0;
}

}  // namespace

VlWrap::VlWrap(int spacing, int runSpacing, QWidget* parent)
    : QLayout(parent), _spacing(spacing), _runSpacing(runSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

VlWrap::~VlWrap() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void VlWrap::setSpacing(int spacing) {
    _spacing = spacing;
    invalidate();
}

void VlWrap::setRunSpacing(int runSpacing) {
    _runSpacing = runSpacing;
    invalidate();
}

void VlWrap::setRunAlignment(Align align) {
    _runAlign = align;
    invalidate();
}

void VlWrap::setCrossAlignment(Align align) {
    _crossAlign = align;
    invalidate();
}

void VlWrap::addItem(QLayoutItem* item) {
    _items.append(item);
    invalidate();
}

QLayoutItem* VlWrap::itemAt(int index) const { return index >= 0 && index < _items.size() ? _items[index] : nullptr; }

QLayoutItem* VlWrap::takeAt(int index) {
    if (index < 0 || index >= _items.size()) return nullptr;
    invalidate();
    return _items.takeAt(index);
}

int VlWrap::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

// One line holding every item.
QSize VlWrap::sizeHint() const {
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem* item : _items) {
        if (item->isEmpty()) continue;
        const QSize hint = item->sizeHint();
        width += hint.width() + (shown++ ? _spacing : 0);
        height = std::max(height, hint.height());
    }
    const QMargins m = contentsMargins();
    return QSize(width, height).grownBy(m);
}

// As narrow as the widest item's minimum, and as low as one run: the real height comes from
// heightForWidth, so this floor must not exceed what any width needs.
QSize VlWrap::minimumSize() const {
    int width = 0;
    for (const QLayoutItem* item : _items)
        if (!item->isEmpty()) width = std::max(width, item->minimumSize().width());
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), sizeHint().height()};
}

void VlWrap::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int VlWrap::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int lineWidth = area.width();
    int y = area.top();
    QList<Placed> run;
    int runWidth = 0;

    auto closeRun = [&] {
        if (run.isEmpty()) return;
        int runHeight = 0;
        for (const Placed& p : run) runHeight = std::max(runHeight, p.size.height());
        if (apply) {
            int x = area.left() + offset(_runAlign, lineWidth - runWidth);
            for (const Placed& p : run) {
                const int top = y + offset(_crossAlign, runHeight - p.size.height());
                p.item->setGeometry(QRect(QPoint(x, top), p.size));
                x += p.size.width() + _spacing;
            }
        }
        y += runHeight + _runSpacing;
        run.clear();
        runWidth = 0;
    };

    for (QLayoutItem* item : _items) {
        if (item->isEmpty()) continue;
        const QSize size = sizeIn(item, lineWidth);
        if (!run.isEmpty() && runWidth + _spacing + size.width() > lineWidth) closeRun();
        runWidth += (run.isEmpty() ? 0 : _spacing) + size.width();
        run.append({item, size});
    }
    closeRun();
    const int used = y == area.top() ? 0 : y - _runSpacing - area.top();
    const QMargins m = contentsMargins();
    return used + m.top() + m.bottom();
}

}  // namespace vl
