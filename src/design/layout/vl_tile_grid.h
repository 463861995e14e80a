#pragma once
// Equal-width tiles in as many columns as fit, left to right, wrapping into rows.

#include <QList>
#include <QWidget>

namespace vl {

struct VlTileGridMetrics {
    int columns = 0;
    qreal tileWidth = 0;
};

// Columns and tile width for `count` tiles in `width`; no tiles gives 0 × 0.
VlTileGridMetrics vlTileGridMetrics(qreal width, int count, qreal minTileWidth, qreal maxTileWidth, int maxColumns,
                                    qreal spacing);

class VlTileGrid : public QWidget {
    Q_OBJECT
public:
    VlTileGrid(QList<QWidget*> children, qreal minTileWidth, qreal maxTileWidth, int maxColumns, qreal spacing,
               QWidget* parent = nullptr);

    const QList<QWidget*>& tiles() const { return _tiles; }
    VlTileGridMetrics metrics() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Lays the tiles out for `width`; returns the height they take. Moves them only when `apply`.
    int layoutTiles(int width, bool apply) const;

    QList<QWidget*> _tiles;
    qreal _min, _max;
    int _maxColumns;
    qreal _spacing;
};

}  // namespace vl
