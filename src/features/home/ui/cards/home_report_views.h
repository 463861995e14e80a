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

// What the rows of one chart share so that their tracks stand one above the other: the width of
// the widest value text, and whether every sub line fits the narrow label column.
struct HomeBarColumns {
    int valueWidth = 0;
    bool subsFit = true;

    static HomeBarColumns of(const QList<HomeBar>& bars);
};

// One bar: label and sub line, the track with the bar, and the value text; on one line when the
// row's width allows, else stacked. The rows of a chart choose alike.
class HomeBarRow : public QWidget {
    Q_OBJECT
public:
    HomeBarRow(const HomeBar& bar, double max, bool isSigned, HomeBarColumns columns, QWidget* parent = nullptr);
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
    HomeBarColumns _columns;
    qreal _fraction = 0;
    QWidget* _oneLine = nullptr;
    QWidget* _labelColumn = nullptr;
    QWidget* _stacked = nullptr;
};

}  // namespace vl
