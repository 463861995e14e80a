/*
 * Makes one cell for each stat item and places the cells by hand, without a layout. Measuring and
 * placing share arrange, so the height promised to the parent and the geometry set on resize come
 * from the same arithmetic. The items are fixed at construction; only the width, the text scale
 * and the style change how they are dealt into rows.
 */
#include "features/training/ui/views/score_grid.h"

#include "design/controls/vl_figure.h"
#include "design/theme/vl_styles.h"
#include "features/training/ui/game/training_widgets.h"
#include "features/training/ui/views/review_widgets.h"

#include <QFontMetricsF>
#include <QVBoxLayout>
#include <algorithm>

namespace vl {
namespace {

QWidget* cellOf(const StatItem& item, int index) {
    const ReviewStyle& st = vlStyle<ReviewStyle>();
    auto* cell = new ReviewBox({&VlPalette::surface, &VlPalette::border, st.border, &ReviewStyle::radiusSmall, st.cellPadding});
    cell->setObjectName(QStringLiteral("score-cell-%1").arg(index));
    cell->column()->addWidget(reviewText(item.label, st.caption, &VlPalette::muted, {}, 1));
    // A figure is never cut: a value too wide for its cell is drawn smaller.
    auto* value = new TrFitLabel(item.value, vlFigureFont({15, 600}), &VlPalette::text);
    value->setObjectName(QStringLiteral("score-value"));
    cell->column()->addWidget(value);
    if (item.note) {
        auto* note = reviewText(*item.note, st.note, &VlPalette::faint, QStringLiteral("score-note"), 2);
        // Room for two lines is kept even when the note fills one, so cells with notes line up. A
        // line spacing of 14.4 reserves 29 px.
        note->setFixedHeight(qCeil(QFontMetricsF(st.note).lineSpacing() * 2));
        cell->column()->addWidget(note);
    }
    return cell;
}

}  // namespace

// Cells are added in the order of the items, and arrange relies on that order to deal them out.
ScoreGrid::ScoreGrid(const Scorecard& score, int elapsedSec, const QString& barUnit, QWidget* parent)
    : QWidget(parent), _items(revealStatItems(score, barUnit, elapsedSec)) {
    setObjectName(QStringLiteral("score-grid"));
    for (int i = 0; i < _items.size(); ++i) {
        QWidget* cell = cellOf(_items[i], i);
        cell->setParent(this);
        _cells << cell;
    }
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QList<int> ScoreGrid::rowsAt(int width) const {
    return scoreGridRows(int(_items.size()), scoreGridColumns(width, vlTextScale(this)));
}

int ScoreGrid::arrange(int width, bool apply) const {
    const int gap = vlStyle<ReviewStyle>().gapSmall;
    int y = 0, at = 0;
    const QList<int> rows = rowsAt(width);
    for (int r = 0; r < rows.size(); ++r) {
        const int count = rows[r];
        // Kept as a real number so that rounding does not add up along the row. At width 402 with
        // three cells and a gap of 8 it is 128.67: the second cell runs from 136 to 265. Heights
        // are measured at the truncated 128, the narrowest a cell can come out, so wrapped text
        // still fits.
        const qreal cellWidth = (width - (count - 1) * gap) / qreal(count);
        int height = 0;
        for (int k = 0; k < count; ++k) height = std::max(height, _cells[at + k]->heightForWidth(int(cellWidth)));
        for (int k = 0; k < count && apply; ++k) {
            const int x = int(k * (cellWidth + gap));
            _cells[at + k]->setGeometry(x, y, int((k + 1) * (cellWidth + gap) - gap) - x, height);
        }
        at += count;
        // The gap goes between rows only: two rows of 60 with a gap of 8 take 128.
        y += height + (r + 1 < rows.size() ? gap : 0);
    }
    return y;
}

int ScoreGrid::heightForWidth(int width) const { return arrange(width, false); }
QSize ScoreGrid::sizeHint() const { return QSize(480, heightForWidth(480)); }
// No minimum height is given here, as the height depends on the width and comes from
// heightForWidth.
QSize ScoreGrid::minimumSizeHint() const { return QSize(int(vlStyle<ReviewStyle>().cellMinWidth), 0); }

void ScoreGrid::resizeEvent(QResizeEvent*) { arrange(width(), true); }

}  // namespace vl
