/*
 * Works out a column count and tile width, then places child widgets row by row. Size hints,
 * `heightForWidth` and resizing share `layoutTiles`, so the height promised to a parent comes from
 * the same arithmetic as the placing. Only a resize applies the result; the other callers just
 * measure. With footers set, each row is also evened out to its tallest footer and tallest tile.
 */
#include "design/layout/vl_tile_grid.h"

#include "design/layout/vl_layout.h"
#include "design/theme/vl_page_styles.h"

#include <QLayout>
#include <cmath>

namespace vl {

VlTileGridMetrics vlTileGridMetrics(qreal width, int count, qreal minTileWidth, qreal maxTileWidth, int maxColumns,
                                    qreal spacing) {
    if (count <= 0) return {};
    auto clampColumns = [&](qreal c) { return qMin(qBound(1, static_cast<int>(c), qMax(1, maxColumns)), count); };
    auto tileWidth = [&](int c) { return (width - (c - 1) * spacing) / c; };

    // n tiles need n minimum widths and n - 1 gaps, so one gap is added to both sides. Width 1000,
    // minimum 200 and gap 10 give 1010 / 210, so 4 columns of 242.5.
    int columns = clampColumns(std::floor((width + spacing) / (minTileWidth + spacing)));
    qreal tile = tileWidth(columns);
    if (tile > maxTileWidth) {
        // Too few columns leave tiles over the maximum, so this takes the fewest that keep them
        // within it. The count or column limit may forbid that: 2 tiles in 1000 with maximum 300
        // stay at 2 columns, cut from 495 to 300.
        columns = clampColumns(std::ceil((width + spacing) / (maxTileWidth + spacing)));
        tile = qMin(tileWidth(columns), maxTileWidth);
    }
    return {columns, tile};
}

VlTileGrid::VlTileGrid(QList<QWidget*> children, qreal minTileWidth, qreal maxTileWidth, int maxColumns,
                       qreal spacing, QWidget* parent)
    : QWidget(parent), _tiles(std::move(children)), _min(minTileWidth), _max(maxTileWidth),
      _maxColumns(maxColumns), _spacing(spacing) {
    for (QWidget* tile : _tiles) tile->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

VlTileGridMetrics VlTileGrid::metrics() const {
    return vlTileGridMetrics(width(), _tiles.size(), _min, _max, _maxColumns, _spacing);
}

void VlTileGrid::alignFooters(QList<QWidget*> footers) {
    _footers = std::move(footers);
    updateGeometry();
}

// The footer's own height in its tile, whatever height an earlier row gave it.
int VlTileGrid::footerHeight(int tile, int tileWidth) const {
    const QWidget* footer = footerOf(tile);
    if (!footer) return 0;
    // The footer may sit in boxes inside the tile: each layout between them takes its sides.
    int inset = 0;
    // Margins of 16 a side on the tile and 4 on an inner box take 40, so a 300 wide tile leaves
    // its footer 260.
    for (const QWidget* up = footer->parentWidget(); up; up = up->parentWidget()) {
        if (up->layout()) inset += up->layout()->contentsMargins().left() + up->layout()->contentsMargins().right();
        if (up == _tiles[tile]) break;
    }
    const int width = tileWidth - inset;
    return footer->hasHeightForWidth() ? footer->heightForWidth(width) : footer->sizeHint().height();
}

int VlTileGrid::layoutTiles(int width, bool apply) const {
    const VlTileGridMetrics m = vlTileGridMetrics(width, _tiles.size(), _min, _max, _maxColumns, _spacing);
    if (m.columns == 0) return 0;
    qreal y = 0;
    for (int start = 0; start < _tiles.size(); start += m.columns) {
        int rowHeight = 0;
        const int end = qMin<int>(start + m.columns, _tiles.size());
        const int tileWidth = qFloor(m.tileWidth);
        int rowFooter = 0;
        for (int i = start; i < end; ++i) rowFooter = qMax(rowFooter, footerHeight(i, tileWidth));
        QList<int> heights;
        for (int i = start; i < end; ++i) {
            // A tile is measured with its footer at the row's footer height.
            const QWidget* footer = footerOf(i);
            // What the footer adds to the tile's measured height, counting the minimum an earlier
            // pass left on it. With minimum 60, own height 40, row footer 80 and a tile measuring
            // 200, the result is 200 - 60 + 80 = 220. Without this, an old minimum would keep the
            // row tall.
            const int held = footer ? qMax(footer->minimumHeight(), footerHeight(i, tileWidth)) : 0;
            heights << vlWantedHeight(_tiles[i], tileWidth) - held + (footer ? rowFooter : 0);
            rowHeight = qMax(rowHeight, heights.last());
        }
        if (apply) {
            for (int i = start; i < end; ++i) {
                if (QWidget* footer = footerOf(i)) footer->setMinimumHeight(rowFooter);
                // Steps by the unfloored width, so lost fractions don't add up: tiles of 242.5
                // with gap 10 start at 0, 253, 505 and 758.
                const qreal x = (i - start) * (m.tileWidth + _spacing);
                const int height = _footers.isEmpty() ? heights[i - start] : rowHeight;
                _tiles[i]->setGeometry(qRound(x), qRound(y), tileWidth, height);
            }
        }
        y += rowHeight + (end < _tiles.size() ? _spacing : 0);
    }
    return qCeil(y);
}

QSize VlTileGrid::sizeHint() const {
    const int w = qCeil(qMin(_max, qMax(_min, vlStyle<VlPageStyle>().preferredGridWidth)));
    return QSize(w, layoutTiles(w, false));
}

QSize VlTileGrid::minimumSizeHint() const { return QSize(0, 0); }

int VlTileGrid::heightForWidth(int width) const { return layoutTiles(width, false); }

void VlTileGrid::resizeEvent(QResizeEvent*) { layoutTiles(width(), true); }

}  // namespace vl
