/*
 * Paints placeholder bars whose highlight moves with a phase held by the scope around them. The
 * scope's timer advances the phase and asks the bars below it to repaint; each bar then looks up
 * its nearest scope and paints at that phase. Bars under one scope therefore move together. Blocks
 * paint a flat fill and take no part, while cards and columns only arrange these pieces.
 */
#include "design/feedback/vl_skeleton.h"

#include "design/layout/vl_scroll_fade.h"
#include "design/theme/vl_feedback_styles.h"
#include "design/theme/vl_theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vl {

void vlPaintSkeletonBar(QPainter& painter, const QRectF& rect, qreal phase, const QWidget*) {
    const VlSkeletonStyle& st = vlStyle<VlSkeletonStyle>();
    // Moves the gradient by a share of the bar's width, from sweepFrom at phase 0 to sweepTo at
    // phase 1, so bars of different widths finish a sweep together.
    const qreal shift = rect.width() * (st.sweepFrom + (st.sweepTo - st.sweepFrom) * phase);
    QLinearGradient gradient(rect.left() + shift, 0, rect.right() + shift, 0);
    // Beyond its ends the gradient repeats the end colour, so the part of the bar the band has
    // left stays plain fill.
    gradient.setSpread(QGradient::PadSpread);
    gradient.setColorAt(st.bandFrom, st.fill);
    gradient.setColorAt(st.bandMid, st.highlight);
    gradient.setColorAt(st.bandTo, st.fill);
    QPainterPath path;
    path.addRoundedRect(rect, st.barRadius, st.barRadius);
    painter.fillPath(path, gradient);
}

// ---- scope ----

VlSkeletonScope::VlSkeletonScope(QWidget* parent) : QWidget(parent), _layout(new QVBoxLayout(this)) {
    _layout->setContentsMargins(0, 0, 0, 0);
    connect(&VlThemeController::instance(), &VlThemeController::animationsEnabledChanged, this,
            &VlSkeletonScope::sync);
}

void VlSkeletonScope::setChild(QWidget* child) { _layout->addWidget(child); }

qreal VlSkeletonScope::phaseOf(const QWidget* widget) {
    // Starts at the widget itself and stops at the first scope, so a nested scope wins over an
    // outer one.
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* scope = qobject_cast<const VlSkeletonScope*>(w)) return scope->phase();
    return 0;
}

void VlSkeletonScope::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    sync();
}

void VlSkeletonScope::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    _timer.cancel();
}

void VlSkeletonScope::sync() {
    if (!VlThemeController::instance().animationsEnabled() || !isVisible()) {
        _timer.cancel();  // the phase stays where it is
        return;
    }
    // A running timer is left alone, so a repeated call does not reset the tick clock.
    if (_timer.pending()) return;
    // Counting starts from now, so time spent hidden or with animations off does not make the
    // shimmer jump.
    _lastTickMs = Scheduler::current().nowMs();
    _timer.startEvery(kFrameMs, [this] { tick(); });
}

void VlSkeletonScope::tick() {
    const qint64 now = Scheduler::current().nowMs();
    // A clock that steps back counts as no time, which keeps the phase from going negative.
    const qint64 elapsed = qMax<qint64>(0, now - _lastTickMs);
    _lastTickMs = now;
    // Real elapsed time is added, so late ticks do not slow the sweep. From 1190 ms, a 16 ms tick
    // wraps to 6 ms, phase 0.005.
    _phaseMs = (_phaseMs + elapsed) % kPeriodMs;
    _phase = qreal(_phaseMs) / kPeriodMs;
    for (VlSkeletonBar* bar : findChildren<VlSkeletonBar*>()) bar->update();
}

// ---- bar, line, block ----

VlSkeletonBar::VlSkeletonBar(qreal widthFactor, QWidget* parent)
    : QWidget(parent), _widthFactor(qBound(0.0, widthFactor, 1.0)) {
    // Rounded up to whole pixels so a fractional bar height is not clipped; barRect centres the
    // bar in what is left over.
    setFixedHeight(qCeil(_st->barHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize VlSkeletonBar::sizeHint() const { return QSize(_st->hintWidth, qCeil(_st->barHeight)); }

QRectF VlSkeletonBar::barRect() const {
    // At width 200 and factor 0.6 the bar covers the left 120 px; the widget itself keeps the full
    // width.
    return QRectF(0, (height() - _st->barHeight) / 2.0, width() * _widthFactor, _st->barHeight);
}

void VlSkeletonBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    vlPaintSkeletonBar(painter, barRect(), VlSkeletonScope::phaseOf(this), this);
}

VlSkeletonLine::VlSkeletonLine(qreal widthFactor, QWidget* parent) : VlSkeletonBar(widthFactor, parent) {}

VlSkeletonBlock::VlSkeletonBlock(qreal height, std::optional<qreal> radius, QWidget* parent)
    : QWidget(parent), _height(height), _radius(radius.value_or(_st->barRadius)) {
    setFixedHeight(qCeil(height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize VlSkeletonBlock::sizeHint() const { return QSize(_st->hintWidth, qCeil(_height)); }

void VlSkeletonBlock::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), _radius, _radius);
    painter.fillPath(path, _st->fill);
}

// ---- card ----

VlSkeletonCard::VlSkeletonCard(const QList<qreal>& lines, std::optional<qreal> height, QWidget* parent)
    : VlCard(false, parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(vlStyle<VlCardStyle>().padding);
    layout->setSpacing(vlStyle<VlSkeletonStyle>().cardLineGap);
    layout->addStretch(1);
    for (qreal fraction : lines) layout->addWidget(new VlSkeletonLine(fraction));
    layout->addStretch(1);
    if (height) {
        setFixedHeight(qCeil(*height));
        layout->setSizeConstraint(QLayout::SetNoConstraint);  // cut off, never pushed taller
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// ---- column ----

VlSkeletonColumn::VlSkeletonColumn(const QList<QWidget*>& children, const QMargins& padding, QWidget* parent)
    : VlSkeletonScope(parent) {
    auto* content = new QWidget();
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(padding);
    layout->setSpacing(vlStyle<VlSkeletonStyle>().columnGap);
    for (QWidget* child : children) layout->addWidget(child);
    // Spare height gathers below the last placeholder instead of spreading between them.
    layout->addStretch(1);

    // The scroll area goes inside the scope, so bars in it still find their phase by walking up
    // their parents.
    setChild(vlTransparentScrollArea(content));
}

}  // namespace vl
