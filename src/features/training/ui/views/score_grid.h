#pragma once
// The reveal sheet's grid of labelled cells (time used, drawdown, openings, round trips, win rate…):
// as many columns as 118 px cells fit (1 to 4), the items dealt into rows of near-equal length.

#include "features/training/model/session_view.h"
#include "features/training/ui/views/review_lines.h"

#include <QList>
#include <QWidget>

namespace vl {

class ScoreGrid : public QWidget {
    Q_OBJECT
public:
    ScoreGrid(const Scorecard& score, int elapsedSec, const QString& barUnit, QWidget* parent = nullptr);

    const QList<StatItem>& items() const { return _items; }
    // The number of cells in each row at the given width.
    QList<int> rowsAt(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Places the cells in `width` (moving them only when `apply`) and returns the height they take.
    int arrange(int width, bool apply) const;

    QList<StatItem> _items;
    QList<QWidget*> _cells;
};

}  // namespace vl
