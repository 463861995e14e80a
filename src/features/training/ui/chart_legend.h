#pragma once
// The line of small readouts at the top of the candle chart: bar number, warm-up and minute hints,
// prices, change, volume, volume ratio and the extra metric of the row under the pointer (or the
// last row), then the price panel's legend values. Inline it is one line that scrolls sideways, or two
// (the bar's readout, then the legend values) where one would leave the values out; as a box laid
// over the chart it wraps and lets the pointer through.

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
class VlScrollFade;
class VlChartController;

struct ChartLegendStyle {
    QColor text, muted, faint, up, boxBackground;
    const VlPalette* palette = nullptr;  // the figures' sign colours are read from it
    QFont labelFont, entryNameFont;  // its figures take the number face from the figure piece
    qreal rowHeight = 0;  // of the inline row
    qreal rowInset = 0;   // before the inline row's first item, off the chart's edge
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
    // The inline forms keep their height whatever the values: a chart under them never moves.
    enum class Form { box, line, twoLines };

    ChartLegend(VlChartController* controller, std::optional<VlExtraMetric> metric, Form form,
                QWidget* parent = nullptr);

    // The items shown now, as plain text.
    QStringList itemTexts() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The labels of one line of the inline form, or of the whole box.
    struct LabelGroup {
        QLayout* layout = nullptr;
        VlScrollFade* fade = nullptr;  // the inline row's, scrolling the layout's widget
        QList<SpanLabel*> labels;      // one per item, in order
    };

    bool isInline() const { return _form != Form::box; }
    void rebuild();
    QWidget* inlineRows(int count);
    QWidget* inlineRow();
    QWidget* wrapBox();
    void showItems(LabelGroup& group, const QList<LegendItem>& items);
    void sizeRowsNow();

    VlStyleRef<ChartLegendStyle> _st{this, [this] { rebuild(); }};
    QPointer<VlChartController> _controller;
    std::optional<VlExtraMetric> _metric;
    Form _form;
    QWidget* _body = nullptr;
    QStringList _texts;
    QList<LabelGroup> _groups;  // in _body, top to bottom
    QueuedRebuild _queued{this, [this] { rebuild(); }};
};

}  // namespace vl
