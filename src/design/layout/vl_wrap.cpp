#include "design/layout/vl_wrap.h"

#include <QWidget>
#include <algorithm>
#include <utility>

namespace vl {

namespace {

struct Placed {
    QLayoutItem* item;
    int stretch;
    int width;
    int height = 0;
};

// The width an item claims in a line `available` wide: its preferred width, or with a stretch its
// minimum, to which its share is added; never wider than the line.
int claimIn(const QLayoutItem* item, int stretch, int available) {
    const int wanted = stretch > 0 ? item->minimumSize().width() : item->sizeHint().width();
    return std::min(wanted, std::max(available, 0));
}

int heightAt(const QLayoutItem* item, int width) {
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

// The width the other items of a run leave goes to the stretched ones by their stretch; one whose
// share falls short of its claim keeps that, and the rest is shared again. Shares are whole pixels;
// the last shared item takes what rounding leaves.
void share(QList<Placed>& run, int lineWidth, int spacing) {
    int free = lineWidth - spacing * static_cast<int>(run.size() - 1);
    int stretch = 0;
    QList<bool> kept(run.size(), false);
    for (qsizetype i = 0; i < run.size(); ++i) {
        kept[i] = run[i].stretch <= 0;
        if (kept[i]) free -= run[i].width;
        else stretch += run[i].stretch;
    }
    for (bool settled = false; !settled && stretch > 0;) {
        settled = true;
        for (qsizetype i = 0; i < run.size(); ++i) {
            if (kept[i] || free * run[i].stretch / stretch >= run[i].width) continue;
            kept[i] = true;
            free -= run[i].width;
            stretch -= run[i].stretch;
            settled = false;
        }
    }
    int left = free;
    Placed* last = nullptr;
    for (qsizetype i = 0; i < run.size(); ++i) {
        if (kept[i]) continue;
        run[i].width = free * run[i].stretch / stretch;
        left -= run[i].width;
        last = &run[i];
    }
    if (last) last->width += left;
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

// The items go without invalidating: that would reach out to the host widget, which may be partway
// through its destructor.
VlWrap::~VlWrap() {
    for (const Entry& e : std::as_const(_items)) delete e.item;
}

// An item shown or hidden changes the height the runs take for a width, and each layout around the
// host keeps the height it last asked for until its own widget's geometry is updated. Left to the
// layout passes, that news climbs one widget a pass, each pass posted behind the paint already
// due: the window is painted at the old heights and then again. So when the runs no longer take
// the height they were laid out in, every widget up to the window hears of it now, and all their
// passes run before that paint; a change that keeps the height is left to the host's own pass.
void VlWrap::invalidate() {
    QLayout::invalidate();
    if (_laidWidth < 0 || arrange(QRect(0, 0, _laidWidth, 0), false) == _laidHeight) return;
    for (QWidget* w = parentWidget(); w && !w->isWindow(); w = w->parentWidget()) w->updateGeometry();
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

void VlWrap::addWidget(QWidget* widget, int stretch) {
    QLayout::addWidget(widget);
    _items.last().stretch = stretch;
}

void VlWrap::addItem(QLayoutItem* item) {
    _items.append({item, 0});
    invalidate();
}

QLayoutItem* VlWrap::itemAt(int index) const { return index >= 0 && index < _items.size() ? _items[index].item : nullptr; }

QLayoutItem* VlWrap::takeAt(int index) {
    if (index < 0 || index >= _items.size()) return nullptr;
    invalidate();
    return _items.takeAt(index).item;
}

int VlWrap::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

// One line holding every item.
QSize VlWrap::sizeHint() const {
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const Entry& e : _items) {
        const QLayoutItem* item = e.item;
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
    for (const Entry& e : _items)
        if (!e.item->isEmpty()) width = std::max(width, e.item->minimumSize().width());
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), sizeHint().height()};
}

void VlWrap::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    _laidWidth = rect.width();
    _laidHeight = arrange(rect, true);
}

int VlWrap::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int lineWidth = area.width();
    int y = area.top();
    QList<Placed> run;
    int runWidth = 0;

    auto closeRun = [&] {
        if (run.isEmpty()) return;
        share(run, lineWidth, _spacing);
        int filled = -_spacing;
        int runHeight = 0;
        for (Placed& p : run) {
            p.height = heightAt(p.item, p.width);
            filled += p.width + _spacing;
            runHeight = std::max(runHeight, p.height);
        }
        if (apply) {
            int x = area.left() + offset(_runAlign, lineWidth - filled);
            for (const Placed& p : run) {
                const int top = y + offset(_crossAlign, runHeight - p.height);
                p.item->setGeometry(QRect(x, top, p.width, p.height));
                x += p.width + _spacing;
            }
        }
        y += runHeight + _runSpacing;
        run.clear();
        runWidth = 0;
    };

    for (const Entry& e : _items) {
        if (e.item->isEmpty()) continue;
        const int claim = claimIn(e.item, e.stretch, lineWidth);
        if (!run.isEmpty() && runWidth + _spacing + claim > lineWidth) closeRun();
        runWidth += (run.isEmpty() ? 0 : _spacing) + claim;
        run.append({e.item, e.stretch, claim});
    }
    closeRun();
    const int used = y == area.top() ? 0 : y - _runSpacing - area.top();
    const QMargins m = contentsMargins();
    return used + m.top() + m.bottom();
}

}  // namespace vl
