#pragma once
// Where an axis puts its ticks. The program supplies its own tickers; the kit's defaults place
// round values evenly by size.

#include <QList>

#include "kline/chart/kit/chart_range.h"

namespace vl {

class VlPointViewport;
class VlValueViewport;

class VlValueTicker {
public:
    virtual ~VlValueTicker() = default;
    // Tick values for a panel `height` pixels tall, ascending.
    virtual QList<double> valueTicks(const VlValueViewport& viewport, double height) const = 0;
};

class VlPointTicker {
public:
    virtual ~VlPointTicker() = default;
    // Tick points for an area `width` pixels wide, ascending.
    virtual QList<double> pointTicks(const VlPointViewport& viewport, double width) const = 0;
};

// Round values (1, 2 or 5 times a power of ten) about `spacing` pixels apart and at least `minStep`
// apart. A range that is not valid is widened first, so a flat or reversed range still gets ticks.
QList<double> vlDefaultValueTicks(const VlRange& range, double height, double spacing, double minStep = 0);

// The smallest step between values that print differently at a number of decimals.
double vlValueResolution(int precision);

// The kit's default value ticker: never finer than the viewport's decimals print, so no two labels
// read the same.
class VlDefaultValueTicker : public VlValueTicker {
public:
    explicit VlDefaultValueTicker(double spacing) : _spacing(spacing) {}
    QList<double> valueTicks(const VlValueViewport& viewport, double height) const override;

private:
    double _spacing;
};

}  // namespace vl
