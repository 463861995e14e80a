#include "design/feedback/vl_skeleton.h"

#include "design/layout/vl_scroll_fade.h"
#include "design/theme/vl_theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vl {

namespace {

QColor over(const QColor& top, const QColor& bottom) {
    const qreal a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + bottom.redF() * (1 - a), top.greenF() * a + bottom.greenF() * (1 - a),
                            top.blueF() * a + bottom.blueF() * (1 - a));
}

}  // namespace

void vlPaintSkeletonBar(QPainter& painter, const QRectF& rect, qreal phase, const QWidget* context) {
    const VlPalette& p = VlTheme::of(context).palette();
    const qreal shift = rect.width() * (3.2 * phase - 2.2);
    QLinearGradient gradient(rect.left() + shift, 0, rect.right() + shift, 0);
    gradient.setSpread(QGradient::PadSpread);
    gradient.setColorAt(0.35, p.surface2);
    gradient.setColorAt(0.5, over(vlAlpha(p.text, 0.08), p.surface2));
    gradient.setColorAt(0.65, p.surface2);
    QPainterPath path;
    path.addRoundedRect(rect, 2, 2);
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
    _timer.stop();
}

void VlSkeletonScope::sync() {
    if (!VlThemeController::instance().animationsEnabled() || !isVisible()) {
        _timer.stop();  // the phase stays where it is
        return;
    }
    if (_timer.active()) return;
    _lastTickMs = Scheduler::current().nowMs();
    _timer.startPeriodic(kFrameMs, [this] { tick(); });
}

void VlSkeletonScope::tick() {
    const qint64 now = Scheduler::current().nowMs();
    const qint64 elapsed = qMax<qint64>(0, now - _lastTickMs);
    _lastTickMs = now;
    _phaseMs = (_phaseMs + elapsed) % kPeriodMs;
    _phase = qreal(_phaseMs) / kPeriodMs;
    for (VlSkeletonBar* bar : findChildren<VlSkeletonBar*>()) bar->update();
}

// ---- bar, line, block ----

VlSkeletonBar::VlSkeletonBar(qreal widthFactor, QWidget* parent)
    : QWidget(parent), _widthFactor(qBound(0.0, widthFactor, 1.0)) {
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QRectF VlSkeletonBar::barRect() const {
    return QRectF(0, (height() - kHeight) / 2.0, width() * _widthFactor, kHeight);
}

void VlSkeletonBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    vlPaintSkeletonBar(painter, barRect(), VlSkeletonScope::phaseOf(this), this);
}

VlSkeletonLine::VlSkeletonLine(qreal widthFactor, QWidget* parent) : VlSkeletonBar(widthFactor, parent) {}

VlSkeletonBlock::VlSkeletonBlock(qreal height, qreal radius, QWidget* parent)
    : QWidget(parent), _height(height), _radius(radius) {
    setFixedHeight(qCeil(height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void VlSkeletonBlock::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), _radius, _radius);
    painter.fillPath(path, VlTheme::of(this).palette().surface2);
}

// ---- card ----

VlSkeletonCard::VlSkeletonCard(const QList<qreal>& lines, std::optional<qreal> height, QWidget* parent)
    : VlCard(false, parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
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
    layout->setSpacing(kGap);
    for (QWidget* child : children) layout->addWidget(child);
    layout->addStretch(1);

    setChild(vlTransparentScrollArea(content));
}

}  // namespace vl
