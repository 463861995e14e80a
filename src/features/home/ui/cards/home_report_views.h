#pragma once
// The home page's report over the trainee profile: the verdict card with the tier badge and the
// trend line, the bar charts (recent games, categories, entry reasons) and the links to the
// deeper pages.

#include "features/home/model/home_report.h"

#include <QList>
#include <QWidget>

namespace vl {

QWidget* homeVerdictCard(const TrainProfile& profile, QWidget* tierBadge);
// Each chart present only when it has bars, in the order recent, categories, reasons.
QList<QWidget*> homeCharts(const TrainProfile& profile, const QList<SessionRecord>& records);
QWidget* homeLinks();

// What decides whether a row stands on one line: its value text's width, and whether its sub line
// fits the narrow label column.
struct HomeBarFit {
    int valueWidth = 0;
    bool subFits = true;

    static HomeBarFit of(const HomeBar& bar);
};

// One bar: label and sub line, the track filling the rest, and the value text; on one line when
// the row's own value and sub line allow it at the row's width, else stacked.
class HomeBarRow : public QWidget {
    Q_OBJECT
public:
    HomeBarRow(const HomeBar& bar, double max, bool isSigned, QWidget* parent = nullptr);
    // Whether the row is laid out on one line at `width`.
    bool fitsOneLine(int width) const;
    // The bar's filled share of its track (of a half track when signed).
    qreal fraction() const { return _fraction; }
    QColor colour() const;
    bool isOneLine() const { return _oneLine && _oneLine->isVisible(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* shownFor(int width) const;

    HomeBar _bar;
    HomeBarFit _fit;
    qreal _fraction = 0;
    QWidget* _oneLine = nullptr;
    QWidget* _labelColumn = nullptr;
    QWidget* _stacked = nullptr;
};

}  // namespace vl
