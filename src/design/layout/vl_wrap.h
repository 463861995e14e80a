#pragma once
// A flow layout: items side by side at their preferred sizes, wrapping into further runs when the
// width runs out, with its height following its width. An item added with a stretch instead takes
// its share of what the others leave of its run, and wraps only when that would be less than its
// minimum width.
//
//   auto* chips = new VlWrap(4, 4, parentWidget);   // spacing, run spacing
//   chips->addWidget(chipA);
//   chips->setRunAlignment(VlWrap::Align::center);
//   actions->addWidget(buy, 1);                     // buy and sell share their run
//   actions->addWidget(sell, 1);

#include <QLayout>
#include <QList>

namespace vl {

class VlWrap : public QLayout {
    Q_OBJECT
public:
    // Where a run sits along its line, and where an item sits inside the height of its run.
    enum class Align { start, center, end };

    explicit VlWrap(int spacing = 0, int runSpacing = 0, QWidget* parent = nullptr);
    ~VlWrap() override;

    int spacing() const override { return _spacing; }
    void setSpacing(int spacing) override;
    int runSpacing() const { return _runSpacing; }
    void setRunSpacing(int runSpacing);
    void setRunAlignment(Align align);
    void setCrossAlignment(Align align);

    using QLayout::addWidget;
    // `widget` sharing its run with the other stretched items by `stretch` (0: its own width).
    void addWidget(QWidget* widget, int stretch);
    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    void invalidate() override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the visible items in `rect` (moving them only when `apply`) and returns the height
    // they take, margins included.
    int arrange(const QRect& rect, bool apply) const;

    struct Entry {
        QLayoutItem* item;
        int stretch;
    };

    QList<Entry> _items;
    int _spacing;
    int _runSpacing;
    Align _runAlign = Align::start;
    Align _crossAlign = Align::start;
    // The width of the last placing and the height its runs took; a width of -1 before the first.
    int _laidWidth = -1;
    int _laidHeight = 0;
};

}  // namespace vl
