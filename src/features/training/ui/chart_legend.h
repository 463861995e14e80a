#pragma once
// The line of small readouts at the top of the candle chart: bar number, warm-up and minute hints,
// prices, change, volume, volume ratio and the extra metric of the row under the pointer (or the
// last row), then the price panel's legend values. Inline it is one line that scrolls sideways; as a
// box laid over the chart it wraps and lets the pointer through.

#include "design/theme/vl_style.h"
#include "features/training/ui/queued_rebuild.h"
#include "features/training/ui/chart_spans.h"
#include "kline/chart/chart_readout.h"
#include "kline/model/extra_metric.h"

#include <QPointer>
#include <QWidget>
#include <optional>

namespace vl {

class SpanLabel;
class VlChartController;

struct ChartLegendStyle {
    QColor text, muted, faint, up, down, boxBackground;
    QFont labelFont, valueFont, entryNameFont, entryValueFont;
    qreal rowHeight = 0;  // of the inline row
    qreal itemGap = 0;
    qreal lineGap = 0;    // between wrapped lines of the box
    qreal fadeExtent = 0;
    qreal radius = 0;
    QMarginsF boxPadding;

    static ChartLegendStyle build(const VlStyleContext& c);
};

struct LegendItem {
    QString key;  // empty for items without one
    SpanRun spans;
};

// The readout's items, in order; none without a readout. The extra pair only with a metric.
QList<LegendItem> legendReadoutItems(const std::optional<VlBarReadout>& readout,
                                     const std::optional<VlExtraMetric>& metric, const ChartLegendStyle& st);
LegendItem legendEntryItem(const VlLegendEntry& entry, const ChartLegendStyle& st);

class ChartLegend : public QWidget {
    Q_OBJECT
public:
    ChartLegend(VlChartController* controller, std::optional<VlExtraMetric> metric, bool inlineRow,
                QWidget* parent = nullptr);

    // The items shown now, as plain text.
    QStringList itemTexts() const;
    // The inline row then shows only the first items that fit whole, never one cut at the edge.
    void keepWholeItems();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    QWidget* inlineRow();
    QWidget* wrapBox();
    void showItems(const QList<LegendItem>& items);
    void fitWholeItems();

    VlStyleRef<ChartLegendStyle> _st{this, [this] { rebuild(); }};
    QPointer<VlChartController> _controller;
    std::optional<VlExtraMetric> _metric;
    bool _inline;
    bool _wholeItems = false;
    QWidget* _body = nullptr;
    QStringList _texts;
    QLayout* _labelLayout = nullptr;  // of _body, holding the labels
    QList<SpanLabel*> _labels;        // one per item, in order
    QueuedRebuild _queued{this, [this] { rebuild(); }};
};

}  // namespace vl
