/*
 * Holds the building blocks the strategy views share: a tappable box, a frame around a line edit,
 * wrapping rows, text labels and a brief message. Both widgets paint their own ground and border,
 * choosing colours and widths at paint time, so a change of state needs only an update(). The
 * helpers that build a widget return it without a parent, and whatever it is added to takes it
 * over.
 */
#include "features/strategy/ui/strategy_widgets.h"

#include "design/controls/vl_paragraph.h"
#include "design/feedback/vl_snackbar.h"
#include "design/layout/vl_boxes.h"
#include "design/layout/vl_wrap.h"
#include "design/theme/vl_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace vl {
namespace {

// 1920 ms, a little under two seconds.
constexpr int kSayMs = 8 * 240;

}  // namespace

StrategyBox::StrategyBox(VlColorRole fill, Radius radius, const QMargins& padding, QWidget* parent)
    : VlTapBox({}, parent), _column(new VlTopColumn(this)), _fill(fill), _radius(radius) {
    _column->setContentsMargins(padding);
    _column->setSpacing(0);
}

void StrategyBox::setSelected(bool selected) {
    _selected = selected;
    update();
    // Announced as chosen or not; a tap asks the editor, which decides (nextCheckState does nothing).
    // Set a turn later: a change of state reported while the card is still being built, before it
    // has its place and its tap, makes assistive technology keep a reading of it without a name.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Reads _selected when the queued call runs, so several calls in one turn all end on
            // the last value. With the box itself as context, a call still waiting when the box is
            // destroyed is dropped.
            setCheckable(true);
            setChecked(_selected);
        },
        Qt::QueuedConnection);
}

void StrategyBox::paintEvent(QPaintEvent*) {
    const VlPalette& palette = VlTheme::of(this).palette();
    const qreal line = _selected ? _st->selectedBorderWidth : _st->borderWidth;
    const qreal radius = _radius == Radius::medium ? _st->radiusMedium : _st->radiusSmall;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so the path moves in by half the line: a border 2 wide is
    // inset by 1 and stays inside the widget instead of being cut off at its edge.
    const QRectF box = QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    painter.fillPath(shape, palette.*_fill);
    if (tappable()) {
        const VlControlState now = state();
        // Hover is passed on only while the box is not pressed, so the wash never gets both states
        // at once.
        painter.fillPath(shape, _st->tapWash.of(VlControlState{true, false, now.hovered && !now.pressed, now.pressed, _selected}));
    }
    // Stroked last, so that neither the fill nor the wash covers the inner half of the border.
    painter.strokePath(shape, QPen(_selected ? palette.accent : palette.border, line));
}

StrategyField::StrategyField(QLineEdit* edit, const QString& suffix, QWidget* parent) : QWidget(parent), _edit(edit) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(_st->fieldPadding);
    row->addWidget(edit);
    if (!suffix.isEmpty()) row->addWidget(strategyText(suffix, edit->font(), &VlPalette::text));
    edit->setFrame(false);
    edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    // The box paints the field's ground; the edit keeps the theme's text colours.
    QPalette palette = edit->palette();
    // Without a transparent base the edit would paint its own ground over the fill drawn by this
    // widget.
    palette.setBrush(QPalette::Base, Qt::transparent);
    edit->setPalette(palette);
    // Focus events go to the edit and not to this widget, so the filter is what tells the frame to
    // repaint. It passes the events on and consumes none itself.
    edit->installEventFilter(this);
}

bool StrategyField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) update();
    return QWidget::eventFilter(watched, event);
}

void StrategyField::paintEvent(QPaintEvent*) {
    const StrategyStyle& st = *_st;
    const bool focused = _edit->hasFocus();
    // The wider focus line grows inwards, and the padding stays the same, so the text does not
    // shift when focus comes or goes.
    const qreal line = focused ? st.fieldFocusBorderWidth : st.borderWidth;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2);
    painter.setPen(QPen(focused ? st.fieldFocusBorder : st.fieldBorder, line));
    painter.setBrush(st.fieldFill);
    painter.drawRoundedRect(box, st.radiusSmall, st.radiusSmall);
}

QWidget* strategyFlow(const QList<QWidget*>& children, int spacing, int runSpacing, VlWrap::Align cross) {
    auto* holder = new QWidget;
    auto* flow = new VlWrap(spacing, runSpacing, holder);
    flow->setCrossAlignment(cross);
    for (QWidget* child : children) flow->addWidget(child);
    strategyHeightForWidth(holder);
    return holder;
}

VlTextLabel* strategyText(const QString& text, const QFont& font, VlColorRole color, const QString& key, int maxLines) {
    auto* label = new VlTextLabel(text, font, color, maxLines);
    if (!key.isEmpty()) label->setObjectName(key);
    return label;
}

VlTextLabel* strategyText(const QString& text, const VlParagraphStyle& paragraph, VlColorRole color, const QString& key,
                          int maxLines) {
    return vlParagraph(text, paragraph, color, key, maxLines);
}

// sizePolicy() returns a copy, so the changed policy has to be set again. Only the
// height-for-width flag changes; the horizontal and vertical policies stay as they were.
void strategyHeightForWidth(QWidget* widget) {
    QSizePolicy policy = widget->sizePolicy();
    policy.setHeightForWidth(true);
    widget->setSizePolicy(policy);
}

void strategySay(QWidget* context, const QString& text) {
    VlSnackbarHost* host = VlSnackbarHost::of(context);
    // Clearing first lets the new message show at once instead of after earlier ones.
    host->clear();
    VlSnackBar bar;
    bar.message = text;
    bar.durationMs = kSayMs;
    host->show(bar);
}

}  // namespace vl
