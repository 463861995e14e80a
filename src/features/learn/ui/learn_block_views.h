#pragma once
// One view per lesson block: paragraph, points, note, table, figure, statistics, link and video.

#include "features/learn/model/learn_block.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QScrollArea;

namespace vl {

// The view of `block`, chosen by its kind.
QWidget* learnBlockView(const LearnBlock& block);

// Column widths of a lesson table at a width: each column as wide as the larger of its minimum
// (by its longest text) and its share of the width by weight.
struct LearnTableMeasure {
    QList<int> minimum;
    QList<int> flex;
    int natural = 0;  // 1 + the sum of the minimums
    QList<qreal> widths(qreal available) const;
    static LearnTableMeasure of(const QStringList& header, const QList<QStringList>& rows, int unit, int cellExtra,
                                int firstChars, int otherChars, int minFlex, int maxFlex);
};

// The table itself, painted with its borders; fills its width.
class LearnTableGrid : public QWidget {
    Q_OBJECT
public:
    LearnTableGrid(LearnTable table, QWidget* parent = nullptr);
    LearnTableMeasure measure() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<qreal> rowHeights(const QList<qreal>& widths) const;
    qreal cellWidth(qreal columnWidth) const;
    LearnTable _table;
};

// The table at its natural width in a sideways scroll when the width is short, else filling it.
class LearnTableBlock : public QWidget {
    Q_OBJECT
public:
    explicit LearnTableBlock(const LearnTable& table, QWidget* parent = nullptr);
    bool scrolls() const { return _scrolls; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    LearnTableGrid* _grid;
    QScrollArea* _area;
    QWidget* _fade;
    bool _scrolls = false;
};

}  // namespace vl
