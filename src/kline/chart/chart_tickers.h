#pragma once
// The candle chart's four tickers: row labels on the point axis that never run past its ends, the
// volume axis that never shows a label cut by the panel's edge, fixed reference levels, and none.
// Measuring text is the costly part, so each ticker measures a label once and keeps the size until
// its font size changes.

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "kline/chart/kit/tickers.h"

namespace vl {

class VlEdgePointTicker : public VlPointTicker {
public:
    using LabelFunction = std::function<QString(double point)>;

    VlEdgePointTicker(LabelFunction label, double fontSize, double minDistance = 100);

    double fontSize() const { return _fontSize; }
    void setFontSize(double size);

    // Labels at every multiple of a step that keeps them `minDistance` apart, so they stay put while
    // panning; a label whose half width passes either end of the axis is dropped.
    QList<double> pointTicks(const VlPointViewport& viewport, double width) const override;

private:
    double labelWidth(const QString& text) const;

    LabelFunction _label;
    double _minDistance;
    double _fontSize;
    mutable QHash<QString, double> _widths;
};

class VlEdgeSafeTicker : public VlValueTicker {
public:
    explicit VlEdgeSafeTicker(double fontSize, double spacing = 26);

    double fontSize() const { return _fontSize; }
    void setFontSize(double size);

    QList<double> valueTicks(const VlValueViewport& viewport, double height) const override;

private:
    double halfLabelHeight() const;

    double _spacing;
    double _fontSize;
    mutable std::optional<double> _halfHeight;
};

// The levels inside the range (ends included), in the stored order.
class VlFixedTicker : public VlValueTicker {
public:
    explicit VlFixedTicker(QList<double> levels) : _levels(std::move(levels)) {}
    QList<double> valueTicks(const VlValueViewport& viewport, double height) const override;

private:
    QList<double> _levels;
};

// No point ticks: a grid with it draws horizontal lines only.
class VlNoPointTicker : public VlPointTicker {
public:
    QList<double> pointTicks(const VlPointViewport&, double) const override { return {}; }
};

}  // namespace vl
