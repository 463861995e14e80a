#pragma once
// The small cards beside the pointer: the full bar readout on the price panel and the panel's own
// values on the lower panels. They never take the pointer from the chart.

#include <QFont>
#include <QFrame>
#include <QMarginsF>
#include <optional>

#include "design/theme/vl_style.h"
#include "kline/chart/chart_readout.h"
#include "kline/model/extra_metric.h"

class QVBoxLayout;

namespace vl {

class VlChartController;

struct VlReadoutCardStyle {
    QColor background, border, shadow, label, value, muted, faint, up, down;
    qreal width = 0;
    qreal radius = 0;
    QMarginsF padding;
    qreal shadowBlur = 0;
    qreal shadowOffset = 0;
    qreal lineGap = 0;
    qreal pairGap = 0;  // the least room after each price pair of a two-pair line
    QFont labelFont, valueFont, changeFont, noteFont, barNoFont;

    static VlReadoutCardStyle build(const VlStyleContext& c);
};

// The frame both cards share: background, border, shadow and a column of lines.
class VlReadoutCard : public QFrame {
    Q_OBJECT
public:
    explicit VlReadoutCard(const QString& key, QWidget* parent = nullptr);

protected:
    // A "label value" line `room` wide; the value in `valueColor` (none: the text colour).
    QWidget* pairLine(const QString& label, const QString& value, qreal room,
                      std::optional<QColor> labelColor = std::nullopt,
                      std::optional<QColor> valueColor = std::nullopt);
    // The width inside the padding.
    qreal contentWidth() const;
    QVBoxLayout* column() const { return _column; }
    const VlReadoutCardStyle& style() const { return vlStyle<VlReadoutCardStyle>(); }
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* _column;
};

// The price panel's card: bar number, change, prices, volume, ratio, extra value, legend values.
class VlCursorReadout : public VlReadoutCard {
    Q_OBJECT
public:
    // The compact card leaves out what the legend above the chart shows as well.
    VlCursorReadout(const VlBarReadout& readout, const std::optional<VlExtraMetric>& metric,
                    const QList<VlLegendEntry>& entries, bool compact = false, QWidget* parent = nullptr);

    // The card's width for `readout`: the usual card width, widened when a price pair and its gap
    // need more than half of the content, so large prices show whole side by side.
    static qreal widthFor(const VlBarReadout& readout);
};

// A lower panel's card: one line per value.
class VlPaneReadout : public VlReadoutCard {
    Q_OBJECT
public:
    explicit VlPaneReadout(const QList<VlPaneRow>& rows, QWidget* parent = nullptr);
};

}  // namespace vl
