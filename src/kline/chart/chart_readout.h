#pragma once
// What the chart reads out for the hovered (else the last) row: the legend values of the overlays
// and oscillators, the bar's own numbers, the short value lists of the lower panels, and where a
// readout card sits beside the pointer.

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

#include "kline/model/extra_metric.h"
#include "kline/model/price_digits.h"

namespace vl {

// The decimals of the extra metric: the server's precision kept to 0 … 8; 2 without a metric.
int vlMetricDigits(const std::optional<VlExtraMetric>& metric);
// An extra value with the metric's decimals and unit.
QString vlMetricText(const VlExtraMetric& metric, double value);

struct VlLegendEntry {
    QString name;
    double value = 0;  // NaN: no value
    QColor color;
    QString suffix;
    std::optional<int> digits;  // none: the price digits of the value
    VlPriceDigits prices;       // how the session writes a price

    // "—" for NaN, else the value with its decimals and the suffix.
    QString text() const;
};

struct VlBarReadout {
    int row = 0;
    double open = 0;
    double high = 0;
    double low = 0;
    double close = 0;
    double volume = 0;
    std::optional<double> changePct;  // against the previous row's close
    bool warmup = false;
    std::optional<double> volumeRatio;  // against the mean of the 5 rows before
    std::optional<double> extra;
    bool hasMinute = false;
    std::optional<int> barNumber;  // bar index + 1
    VlPriceDigits prices;          // how the session writes open, high, low and close
};

// One line of a lower panel's readout card.
struct VlPaneRow {
    QColor color;
    QString label;
    QString text;
};

// The shown panel under a position: its graph area, whether it is the price panel, and its id.
struct VlPaneHit {
    QRectF area;
    bool isPrice = false;
    QString id;
};

// The usual width of a readout card; a card of large prices is wider.
inline constexpr double kVlReadoutCardWidth = 148;

// The top-left of a readout card `height` tall and `width` wide for a pointer in a panel of `area`
// size: right of and below the pointer, flipping to the other side past 62 % of the panel, kept
// inside it.
QPointF vlCursorReadoutRect(QPointF pointer, QSizeF area, double height, double width = kVlReadoutCardWidth);

// The expected height of a card of `lines` text lines.
inline double vlReadoutCardHeight(int lines) { return lines * 18.0 + 14.0; }

// The lines of the price panel's card for `readout` with `legendLines` indicator values and, with
// `extraLine`, the extra metric's value. The compact form leaves out what the legend above the chart
// shows as well (the indicator values, the volume ratio, the extra value and the minute hint).
int vlCursorReadoutLines(const VlBarReadout& readout, int legendLines, bool extraLine, bool compact);
// Whether a price panel `panelHeight` high takes the compact card: the full one would not fit in it.
bool vlCursorReadoutCompact(const VlBarReadout& readout, int legendLines, bool extraLine, double panelHeight);

}  // namespace vl
