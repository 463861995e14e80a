#pragma once
// The geometry of one lesson figure for a given width and text scale: panes, candles, zone bands,
// the price axis and every label, placed so that marks stack in rows, tags sit on the side that
// hides fewer candles and level labels take the first free corner. A pure function of its inputs.

#include "features/learn/model/learn_chart_data.h"

#include <QFont>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

namespace vl {

enum class LearnLabelKind { mark, axis, zone, tag, level, subLegend, subLevel };

// 10 × scale for axis and pane-level labels, 11 × scale for the others.
qreal learnLabelFontSize(LearnLabelKind kind, qreal scale);
// The chart's text font at a pixel size.
QFont learnChartFont(qreal px);
// The text laid out on one line within `maxWidth` (none: no limit), cut with "…".
struct LearnChartText {
    QString text;
    qreal width = 0;
    qreal height = 0;
};
LearnChartText learnChartText(const QString& text, qreal px, std::optional<qreal> maxWidth = std::nullopt);

struct LearnCandleGeom {
    qreal x = 0;
    QRectF body;
    qreal highY = 0;
    qreal lowY = 0;
};

struct LearnChartLabel {
    LearnLabelKind kind = LearnLabelKind::mark;
    QString text;
    std::optional<int> seriesIndex;  // legend labels of an indicator pane
    QRectF rect;
    std::optional<QLineF> leader;
};

struct LearnChartLayout {
    static constexpr qreal kPriceHeight = 168;
    static constexpr qreal kVolumeHeight = 56;
    static constexpr qreal kSubHeight = 64;
    static constexpr qreal kMaxSlot = 40;
    static constexpr qreal kMaxBody = 28;

    QSizeF size;
    qreal scale = 1;
    QRectF price;
    qreal slot = 0;
    qreal firstCentre = 0;
    qreal low = 0, high = 1;
    std::optional<QRectF> sub;
    bool volume = false;
    qreal subLow = 0, subHigh = 1;
    QList<LearnCandleGeom> candles;
    QList<LearnChartLabel> labels;
    QList<QRectF> zoneBands;
    QList<qreal> axisYs;

    qreal xOf(qint64 i) const { return firstCentre + slot * static_cast<qreal>(i); }
    qreal yOf(double value) const;
    qreal ySub(double value) const;
    std::optional<QRectF> volRect() const { return volume ? sub : std::nullopt; }
    qreal bodyWidth() const;

    static LearnChartLayout compute(const LearnChartData& data, qreal scale, qreal width);
};

// The label of an indicator-pane level: "−" for negatives, whole numbers bare, else 2 decimals.
QString learnSubLevelText(double value);

}  // namespace vl
