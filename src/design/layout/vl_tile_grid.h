#pragma once
// Equal-width tiles in as many columns as fit, left to right, wrapping into rows. Each tile takes
// its own height at the top of its row, and the next row starts below the tallest.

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
    // Lines up the tiles' footers (a tile's last part, such as a row of buttons that may wrap)
    // across each row: every tile of a row takes the row's height, and every footer the height of
    // the row's tallest one, its content at its top, so their first lines meet. One per tile, in
    // order (nullptr for none); a footer spans its tile's content width.
    void alignFooters(QList<QWidget*> footers);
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
    QWidget* footerOf(int tile) const { return tile < _footers.size() ? _footers[tile] : nullptr; }
    int footerHeight(int tile, int tileWidth) const;

    QList<QWidget*> _tiles;
    QList<QWidget*> _footers;
    qreal _min, _max;
    int _maxColumns;
    qreal _spacing;
};

}  // namespace vl
