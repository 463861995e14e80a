/*
 * Builds the readout cards from labels in a column, with one line per value. The base class sets
 * up the frame, the shadow and the column; each derived constructor then adds its lines and ends
 * with adjustSize, which fits the height to them. Texts are cut to the room they have when the
 * card is built, so the width must be settled before the first line is added. The cards have no
 * setters for their values: another row needs a new card.
 */
#include "kline/chart/cursor_readout.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "core/text/number_format.h"
#include "kline/chart/chart_theme.h"
#include "kline/chart/volume_ratio.h"

namespace vl {

namespace {

QLabel* textLabel(const QString& text, const QFont& font, const QColor& color, qreal width) {
    auto* label = new QLabel;
    // Plain text keeps Qt from reading markup into names and labels that come from the data.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    // Text wider than `width` ends in an ellipsis, so a label cannot push the card wider.
    label->setText(QFontMetricsF(font).elidedText(text, Qt::ElideRight, width));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

struct PricePair {
    QString label;
    QString value;
};

// The four prices of a bar, in the order the card shows them: two lines of two pairs.
QList<PricePair> pricePairs(const VlBarReadout& r) {
    return {{QStringLiteral("开"), vlPrice(r.open, r.prices)},
            {QStringLiteral("高"), vlPrice(r.high, r.prices)},
            {QStringLiteral("低"), vlPrice(r.low, r.prices)},
            {QStringLiteral("收"), vlPrice(r.close, r.prices)}};
}

// The space belongs to the name, so pairLine and widthFor must both use this function to measure
// the same text.
QString pairName(const QString& label) {
    return label + QLatin1Char(' ');
}

}  // namespace

VlReadoutCardStyle VlReadoutCardStyle::build(const VlStyleContext& c) {
    const VlPalette& p = c.palette;
    VlReadoutCardStyle s;
    s.background = vlAlpha(p.bg, 0.94);
    s.border = p.border;
    s.shadow = vlAlpha(p.bg, 0.35);
    s.label = p.faint;
    s.value = p.text;
    s.muted = p.muted;
    s.faint = p.faint;
    s.up = p.up;
    s.down = p.down;
    s.width = kVlReadoutCardWidth;
    s.radius = c.theme.brSm();
    s.padding = QMarginsF(8, 4, 8, 4);
    s.shadowBlur = 6;
    s.shadowOffset = 2;
    s.lineGap = 2;
    s.pairGap = 8;
    s.labelFont = c.font(12);
    s.valueFont = c.numFont(12, 600);
    s.changeFont = c.numFont(14, 700);
    s.noteFont = c.font(11);
    s.barNoFont = c.numFont(12);
    return s;
}

// The card ignores the mouse together with its children, so moves and clicks reach the chart
// below. The width set here is the usual one; a derived card may replace it before it adds lines.
VlReadoutCard::VlReadoutCard(const QString& key, QWidget* parent) : QFrame(parent) {
    setObjectName(key);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const VlReadoutCardStyle& st = style();
    setFixedWidth(int(st.width));
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(st.padding.toMargins());
    _column->setSpacing(0);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(st.shadow);
    shadow->setBlurRadius(st.shadowBlur);
    shadow->setOffset(0, st.shadowOffset);
    setGraphicsEffect(shadow);
}

// The returned line has no parent yet; the caller must add it to a layout, which hands it to the
// card.
QWidget* VlReadoutCard::pairLine(const QString& label, const QString& value, qreal room,
                                 std::optional<QColor> labelColor, std::optional<QColor> valueColor) {
    const VlReadoutCardStyle& st = style();
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QLabel* name = textLabel(pairName(label), st.labelFont, labelColor.value_or(st.label), room);
    row->addWidget(name);
    // The value gets what the name leaves, measured on the name as shown after any cut. The floor
    // of 0 covers a name that fills the whole room.
    const qreal rest = std::max<qreal>(0, room - QFontMetricsF(st.labelFont).horizontalAdvance(name->text()));
    row->addWidget(textLabel(value, st.valueFont, valueColor.value_or(st.value), rest));
    // The stretch takes the spare width, so name and value stay together on the left.
    row->addStretch(1);
    return line;
}

// Reads the widget's current width, so it is right only after setFixedWidth.
qreal VlReadoutCard::contentWidth() const {
    const VlReadoutCardStyle& st = style();
    return width() - st.padding.left() - st.padding.right();
}

void VlReadoutCard::paintEvent(QPaintEvent*) {
    const VlReadoutCardStyle& st = style();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(st.border, 1));
    painter.setBrush(st.background);
    // The half-pixel inset puts the 1 px border on pixel centres and keeps it inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), st.radius, st.radius);
}

// Lines go in from top to bottom, and optional values that are absent add none.
// vlCursorReadoutLines counts the lines of this card, so a line added or removed here has to be
// matched there.
VlCursorReadout::VlCursorReadout(const VlBarReadout& r, const std::optional<VlExtraMetric>& metric,
                                 const QList<VlLegendEntry>& entries, bool compact, QWidget* parent)
    : VlReadoutCard(QStringLiteral("cursor-readout"), parent) {
    const VlReadoutCardStyle& st = style();
    // Must come before contentWidth(), or large prices would be cut to the usual width.
    setFixedWidth(int(widthFor(r)));
    const qreal room = contentWidth();
    QVBoxLayout* col = column();
    if (r.barNumber) {
        // Both %1 markers are filled by the single arg call: bar 12 reads 第 12 根 · #12.
        QLabel* barNo = textLabel(QStringLiteral("第 %1 根 · #%1").arg(*r.barNumber), st.barNoFont, st.muted, room);
        barNo->setObjectName(QStringLiteral("cursor-readout-barno"));
        col->addWidget(barNo);
    }
    if (r.changePct) {
        // The colour follows the written sign: a change too small to show reads +0.00% and rises.
        const QString change = formatSignedPercent(*r.changePct, 2);
        col->addWidget(textLabel(change, st.changeFont, change.startsWith(QLatin1Char('+')) ? st.up : st.down, room));
    }
    if (r.warmup) {
        col->addSpacing(1);
        col->addWidget(textLabel(QStringLiteral("预热段"), st.noteFont, st.faint, room));
    }
    col->addSpacing(st.lineGap);
    const qreal half = room / 2;
    const QList<PricePair> prices = pricePairs(r);
    for (int i = 0; i < prices.size(); i += 2) {
        auto* line = new QWidget;
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        for (const PricePair& pair : {prices[i], prices[i + 1]}) {
            QWidget* cell = pairLine(pair.label, pair.value, half);
            // A fixed cell width lines up the second pair of both price lines, whatever the length
            // of the first. With a content width of 137 each cell is 68 px, and the stretch after
            // them takes the last pixel.
            cell->setFixedWidth(int(half));
            row->addWidget(cell);
        }
        row->addStretch(1);
        col->addWidget(line);
    }
    col->addSpacing(st.lineGap);
    col->addWidget(pairLine(QStringLiteral("量"), vlVolumeText(r.volume), room));
    // The compact card ends here and needs its own adjustSize, since it returns before the one at
    // the end.
    if (compact) {
        adjustSize();
        return;
    }
    // Only a ratio that counts as rising is coloured; otherwise the value keeps the normal text
    // colour.
    if (r.volumeRatio)
        col->addWidget(pairLine(QStringLiteral("量比"), vlVolumeRatioText(*r.volumeRatio), room, std::nullopt,
                                vlVolumeRatioRises(*r.volumeRatio) ? std::optional<QColor>(st.up) : std::nullopt));
    if (metric && r.extra) col->addWidget(pairLine(metric->label, vlMetricText(*metric, *r.extra), room));
    // The entry's colour marks its name; the value stays in the text colour.
    for (const VlLegendEntry& e : entries) col->addWidget(pairLine(e.name, e.text(), room, e.color));
    if (r.hasMinute) {
        col->addSpacing(st.lineGap);
        QLabel* hint = textLabel(QStringLiteral("· 双击看这天分时"), st.labelFont, st.faint, room);
        hint->setObjectName(QStringLiteral("cursor-readout-intraday"));
        col->addWidget(hint);
    }
    adjustSize();
}

// Measures with the fonts and texts that pairLine uses, so the result fits what is drawn. It is
// static and needs no card, so a caller can ask for the width beforehand.
qreal VlCursorReadout::widthFor(const VlBarReadout& r) {
    const VlReadoutCardStyle& st = vlStyle<VlReadoutCardStyle>();
    const QFontMetricsF labels(st.labelFont);
    const QFontMetricsF values(st.valueFont);
    qreal widest = 0;
    for (const PricePair& pair : pricePairs(r))
        widest = std::max(
            widest, labels.horizontalAdvance(pairName(pair.label)) + values.horizontalAdvance(pair.value));
    // Both halves are sized for the widest pair. With 8 px padding on each side, a gap of 8 and a
    // widest pair of 60, this gives 16 + 2 * 68 = 152, which beats the usual 148; a pair of up to
    // 58 keeps 148.
    const qreal needed = st.padding.left() + st.padding.right() + 2 * (widest + st.pairGap);
    return std::max(st.width, std::ceil(needed));
}

// Uses the usual width, so a long value is cut with an ellipsis instead of widening the card.
VlPaneReadout::VlPaneReadout(const QList<VlPaneRow>& rows, QWidget* parent)
    : VlReadoutCard(QStringLiteral("pane-readout"), parent) {
    for (const VlPaneRow& row : rows)
        column()->addWidget(pairLine(row.label, row.text, contentWidth(), row.color));
    adjustSize();
}

}  // namespace vl
