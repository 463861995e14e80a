#include "features/training/ui/chart_legend.h"

#include "core/text/number_format.h"
#include "design/layout/vl_scroll_fade.h"
#include "design/layout/vl_wrap.h"
#include "design/theme/vl_theme.h"
#include "kline/chart/chart_controller.h"
#include "kline/chart/chart_theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vl {
namespace {

LegendItem pair(const QString& label, const QString& value, const QColor& color, const ChartLegendStyle& st) {
    return {QString(), {{label + QLatin1Char(' '), st.labelFont, st.faint}, {value, st.valueFont, color}}};
}

LegendItem note(const QString& text, const QString& key, const ChartLegendStyle& st) {
    return {key, {{text, st.labelFont, st.faint}}};
}

}  // namespace

ChartLegendStyle ChartLegendStyle::build(const VlStyleContext& c) {
    const VlPalette& p = c.palette;
    ChartLegendStyle s;
    s.text = p.text;
    s.muted = p.muted;
    s.faint = p.faint;
    s.up = p.up;
    s.down = p.down;
    s.boxBackground = vlAlpha(p.bg, 0.72);
    s.labelFont = c.font(12);
    s.valueFont = c.font(12, 600);
    s.entryNameFont = c.font(12, 600);
    s.entryValueFont = c.font(12);
    s.rowHeight = 18 * c.textScale;
    s.itemGap = 8;
    s.lineGap = 2;
    s.fadeExtent = 24;
    s.radius = c.theme.brSm();
    s.boxPadding = QMarginsF(8, 2, 8, 2);
    return s;
}

QList<LegendItem> legendReadoutItems(const std::optional<VlBarReadout>& readout,
                                     const std::optional<VlExtraMetric>& metric, const ChartLegendStyle& st) {
    QList<LegendItem> items;
    if (!readout) return items;
    const VlBarReadout& r = *readout;
    if (r.barNumber) {
        const QString n = QString::number(*r.barNumber);
        items.append({QStringLiteral("legend-barno"),
                      {{QStringLiteral("第 ") + n + QStringLiteral(" 根 "), st.labelFont, st.faint},
                       {QStringLiteral("#") + n, st.valueFont, st.muted}}});
    }
    if (r.warmup) items.append(note(QStringLiteral("预热段"), QString(), st));
    if (r.hasMinute) items.append(note(QStringLiteral("双击看分时"), QStringLiteral("readout-intraday"), st));
    items.append(pair(QStringLiteral("开"), vlPrice(r.open), st.text, st));
    items.append(pair(QStringLiteral("高"), vlPrice(r.high), st.text, st));
    items.append(pair(QStringLiteral("低"), vlPrice(r.low), st.text, st));
    items.append(pair(QStringLiteral("收"), vlPrice(r.close), st.text, st));
    if (r.changePct)
        items.append(pair(QStringLiteral("涨跌"), formatSignedPercent(*r.changePct, 2), *r.changePct >= 0 ? st.up : st.down, st));
    items.append(pair(QStringLiteral("量"), vlVolumeText(r.volume), st.text, st));
    if (r.volumeRatio)
        items.append(pair(QStringLiteral("量比"), formatFixed(*r.volumeRatio, 2), *r.volumeRatio >= 1 ? st.up : st.text, st));
    if (metric && r.extra)
        items.append(pair(metric->label, formatFixed(*r.extra, metric->precision) + metric->unit, st.text, st));
    return items;
}

LegendItem legendEntryItem(const VlLegendEntry& entry, const ChartLegendStyle& st) {
    return {QString(),
            {{entry.name + QLatin1Char(' '), st.entryNameFont, entry.color}, {entry.text(), st.entryValueFont, st.text}}};
}

ChartLegend::ChartLegend(VlChartController* controller, std::optional<VlExtraMetric> metric, bool inlineRow,
                         QWidget* parent)
    : QWidget(parent), _controller(controller), _metric(std::move(metric)), _inline(inlineRow) {
    setObjectName(QStringLiteral("chart-legend"));
    if (!_inline) setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (_controller) connect(_controller, &VlChartController::dataChanges, this, [this] { _queued.request(); });
    rebuild();
}

QStringList ChartLegend::itemTexts() const { return _texts; }

void ChartLegend::rebuild() {
    const ChartLegendStyle& st = *_st;
    const QList<VlLegendEntry> entries = _controller ? _controller->legendEntries(VlTheme::of(this)) : QList<VlLegendEntry>{};
    _texts.clear();
    // Nothing revealed yet: no legend at all, not even the readout.
    setVisible(!entries.isEmpty());
    if (entries.isEmpty()) {
        replaceContent(layout(), _body, nullptr);
        _labels.clear();
        _keys.clear();
        return;
    }
    QList<LegendItem> items = legendReadoutItems(_controller->readout(), _metric, st);
    for (const VlLegendEntry& entry : entries) items.append(legendEntryItem(entry, st));
    QStringList keys;
    for (const LegendItem& item : items) {
        _texts.append(plainText(item.spans));
        keys.append(item.key);
    }
    // The pointer moving or a step changes the values, rarely the items: those are updated in place.
    if (_body && keys == _keys && _labels.size() == items.size()) {
        for (qsizetype i = 0; i < items.size(); ++i) _labels[i]->setRun(items[i].spans);
        update();
        return;
    }
    _keys = keys;
    _labels.clear();
    replaceContent(layout(), _body, _inline ? inlineRow(items) : wrapBox(items));
    update();
}

QWidget* ChartLegend::inlineRow(const QList<LegendItem>& items) {
    const ChartLegendStyle& st = *_st;
    auto* row = new QWidget();
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(qRound(st.itemGap));
    for (const LegendItem& item : items) {
        auto* label = new SpanLabel(item.spans, row);
        if (!item.key.isEmpty()) label->setObjectName(item.key);
        line->addWidget(label, 0, Qt::AlignVCenter);
        _labels.append(label);
    }
    line->addStretch(1);
    auto* scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("readout-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(row);
    scroll->viewport()->setAutoFillBackground(false);
    row->setAutoFillBackground(false);
    auto* fade = new VlScrollFade(scroll, &VlPalette::bg, Qt::Horizontal, st.fadeExtent);
    fade->setFixedHeight(qCeil(st.rowHeight));
    return fade;
}

QWidget* ChartLegend::wrapBox(const QList<LegendItem>& items) {
    const ChartLegendStyle& st = *_st;
    auto* box = new QWidget();
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* wrap = new VlWrap(qRound(st.itemGap), qRound(st.lineGap), box);
    wrap->setContentsMargins(st.boxPadding.toMargins());
    wrap->setCrossAlignment(VlWrap::Align::center);
    for (const LegendItem& item : items) {
        auto* label = new SpanLabel(item.spans, box);
        if (!item.key.isEmpty()) label->setObjectName(item.key);
        wrap->addWidget(label);
        _labels.append(label);
    }
    return box;
}

// The box form's translucent ground; the inline row sits on the page as it is.
void ChartLegend::paintEvent(QPaintEvent*) {
    if (_inline || !_body) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_st->boxBackground);
    painter.drawRoundedRect(QRectF(rect()), _st->radius, _st->radius);
}

}  // namespace vl
