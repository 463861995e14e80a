#include "features/training/ui/chart_legend.h"

#include "design/controls/vl_figure.h"
#include "design/layout/vl_scroll_fade.h"
#include "design/layout/vl_wrap.h"
#include "design/theme/vl_theme.h"
#include "kline/chart/chart_controller.h"
#include "kline/chart/chart_theme.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vl {
namespace {

LegendItem pair(const QString& label, const QString& value, const QColor& color, const ChartLegendStyle& st) {
    return {QString(), {{label + QLatin1Char(' '), st.labelFont, st.faint}, {value, vlFigureFont({12, 600}), color}}};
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
    s.palette = &p;
    s.boxBackground = vlAlpha(p.bg, 0.72);
    s.labelFont = c.font(12);
    s.entryNameFont = c.font(12, 600);
    s.rowHeight = 18 * c.textScale;
    s.rowInset = 8;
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
                       {QStringLiteral("#") + n, vlFigureFont({12, 600}), st.muted}}});
    }
    if (r.warmup) items.append(note(QStringLiteral("预热段"), QString(), st));
    if (r.hasMinute) items.append(note(QStringLiteral("双击看分时"), QStringLiteral("readout-intraday"), st));
    items.append(pair(QStringLiteral("开"), vlPrice(r.open, r.prices), st.text, st));
    items.append(pair(QStringLiteral("高"), vlPrice(r.high, r.prices), st.text, st));
    items.append(pair(QStringLiteral("低"), vlPrice(r.low, r.prices), st.text, st));
    items.append(pair(QStringLiteral("收"), vlPrice(r.close, r.prices), st.text, st));
    if (r.changePct) {
        const VlFigure change(*r.changePct, VlFigureFormat::signedPercent());
        items.append(pair(QStringLiteral("涨跌"), change.text(), change.colourIn(*st.palette, VlSignColours::riseFromZero()), st));
    }
    items.append(pair(QStringLiteral("量"), vlVolumeText(r.volume), st.text, st));
    if (r.volumeRatio) {
        // Rises from a ratio that prints as 1.00, so 0.996 does not read "1.00" in the primary colour.
        const VlFigure ratio(*r.volumeRatio, VlFigureFormat::fixed(2));
        items.append(pair(QStringLiteral("量比"), ratio.text(), ratio.printed() >= 1 ? st.up : st.text, st));
    }
    if (metric && r.extra)
        items.append(pair(metric->label, VlFigure(*r.extra, VlFigureFormat::fixed(metric->precision, metric->unit)).text(), st.text, st));
    return items;
}

LegendItem legendEntryItem(const VlLegendEntry& entry, const ChartLegendStyle& st) {
    return {QString(),
            {{entry.name + QLatin1Char(' '), st.entryNameFont, entry.color}, {entry.text(), vlFigureFont({12}), st.text}}};
}

ChartLegend::ChartLegend(VlChartController* controller, std::optional<VlExtraMetric> metric, Form form, QWidget* parent)
    : QWidget(parent), _controller(controller), _metric(std::move(metric)), _form(form) {
    setObjectName(QStringLiteral("chart-legend"));
    if (!isInline()) setAttribute(Qt::WA_TransparentForMouseEvents);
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
        _groups.clear();
        return;
    }
    const QList<LegendItem> readout = legendReadoutItems(_controller->readout(), _metric, st);
    QList<LegendItem> values;
    for (const VlLegendEntry& entry : entries) values.append(legendEntryItem(entry, st));
    for (const LegendItem& item : readout + values) _texts.append(plainText(item.spans));
    if (!_body) {
        QWidget* body = _form == Form::box ? wrapBox() : inlineRows(_form == Form::twoLines ? 2 : 1);
        replaceContent(layout(), _body, body);
    }
    if (_groups.size() == 2) {
        showItems(_groups[0], readout);
        showItems(_groups[1], values);
    } else {
        showItems(_groups[0], readout + values);
    }
    sizeRowsNow();
    // The box may have taken a line more or less with its items: whoever places it hears it now,
    // before the paint already asked for, rather than from a request posted for a later turn that
    // would paint the window a second time.
    if (!isInline()) {
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(this, &request);
    }
    update();
}

// Labels that grew or shrank take their places now: the paint already asked for then shows them
// there, instead of a layout pass on the next turn asking for a second one. An inline row's scroll
// area hears of the row's new width only from a request posted to its viewport, which from this
// turn would land behind that paint: the row would be drawn at its old width (and the fade at its
// old state), then again. The area sizes the row now.
void ChartLegend::sizeRowsNow() {
    for (const LabelGroup& group : std::as_const(_groups)) {
        group.layout->activate();
        if (!group.fade) continue;
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(group.fade->area(), &request);
    }
}

// The pointer moving or a step changes the values and now and then brings or takes an item: the
// labels there are given the new items in place, and only the missing ones are made.
void ChartLegend::showItems(LabelGroup& group, const QList<LegendItem>& items) {
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i == group.labels.size()) {
            auto* label = new SpanLabel({}, group.layout->parentWidget());
            if (auto* line = qobject_cast<QBoxLayout*>(group.layout))
                line->insertWidget(line->count() - 1, label, 0, Qt::AlignVCenter);  // before the closing stretch
            else
                group.layout->addWidget(label);
            label->show();
            group.labels.append(label);
        }
        group.labels[i]->setRun(items[i].spans);
        group.labels[i]->setObjectName(items[i].key);
    }
    while (group.labels.size() > items.size()) {
        SpanLabel* label = group.labels.takeLast();
        group.layout->removeWidget(label);
        delete label;
    }
}

QWidget* ChartLegend::inlineRows(int count) {
    if (count == 1) return inlineRow();
    auto* rows = new QWidget();
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(qRound(_st->lineGap));
    for (int i = 0; i < count; ++i) column->addWidget(inlineRow());
    return rows;
}

QWidget* ChartLegend::inlineRow() {
    const ChartLegendStyle& st = *_st;
    auto* row = new QWidget();
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(qRound(st.rowInset), 0, 0, 0);
    line->setSpacing(qRound(st.itemGap));
    line->addStretch(1);
    auto* scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("readout-scroll"));
    scroll->setFocusPolicy(Qt::NoFocus);  // a readout to look at: Tab has nothing to do there
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(row);
    scroll->viewport()->setAutoFillBackground(false);
    row->setAutoFillBackground(false);
    auto* fade = new VlScrollFade(scroll, &VlPalette::bg, Qt::Horizontal, st.fadeExtent);
    // Every item stands whole in the row; those beyond its width are reached by the wheel.
    fade->setWheelScrollsAlong(true);
    fade->setFixedHeight(qCeil(st.rowHeight));
    _groups.append(LabelGroup{line, fade, {}});
    return fade;
}

QWidget* ChartLegend::wrapBox() {
    const ChartLegendStyle& st = *_st;
    auto* box = new QWidget();
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* wrap = new VlWrap(qRound(st.itemGap), qRound(st.lineGap), box);
    wrap->setContentsMargins(st.boxPadding.toMargins());
    wrap->setCrossAlignment(VlWrap::Align::center);
    _groups.append(LabelGroup{wrap, nullptr, {}});
    return box;
}

// The box form's translucent ground; the inline row sits on the page as it is.
void ChartLegend::paintEvent(QPaintEvent*) {
    if (isInline() || !_body) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_st->boxBackground);
    painter.drawRoundedRect(QRectF(rect()), _st->radius, _st->radius);
}

}  // namespace vl
