/*
 * Paints the building blocks of the home cards. Both cards hand their flags to one frame painter,
 * while the bar, the divider and the pill draw themselves; colours are looked up at paint time.
 * The width switch draws nothing: it replaces its child when a resize crosses the threshold. The
 * bar shows a value that its animation moves, repainting at each step.
 */
#include "features/home/ui/home_views.h"

#include "core/async/scheduler.h"
#include "design/theme/vl_styles.h"
#include "design/theme/vl_theme.h"
#include "features/home/ui/home_style.h"

#include <QEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QPainterPath>

namespace vl {
namespace {

// Layers the frame from the bottom up: surface, accent, wash, border. The wash comes after the
// accent so that hovering still shows on an accented card, and the border comes last so that no
// fill covers it. Without a border the path is asked for with width 0 and only the fills are
// drawn.
void paintFrame(QWidget* widget, const QColor& wash, bool bordered, bool accent = false, bool surface = true) {
    const HomeStyle& s = HomeStyle::of();
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = vlBorderPath(QRectF(widget->rect()), s.radius, bordered ? 1 : 0);
    if (surface) painter.fillPath(path, s.surface);
    if (accent) painter.fillPath(path, vlAlpha(s.accent, s.chipFillAlpha));
    if (wash.alpha() > 0) painter.fillPath(path, wash);
    if (!bordered) return;
    painter.setPen(QPen(accent ? s.accent : s.border, 1));
    painter.drawPath(path);
}

}  // namespace

// --- HomeCard ---

HomeCard::HomeCard(const QString& key, int padding, QWidget* parent) : QFrame(parent) {
    setObjectName(key);
    _column = vlColumn(this);
    _column->setContentsMargins(padding, padding, padding, padding);
}

void HomeCard::paintEvent(QPaintEvent*) { paintFrame(this, QColor(Qt::transparent), true); }

// --- HomeTapCard ---

HomeTapCard::HomeTapCard(const QString& key, std::function<void()> onTap, bool bordered, QWidget* parent)
    : VlTapBox(std::move(onTap), parent), _bordered(bordered) {
    setObjectName(key);
}

void HomeTapCard::setAccentFrame(bool on) {
    _accent = on;
    update();
}

void HomeTapCard::setOutlineOnly(bool on) {
    _outlineOnly = on;
    update();
}

void HomeTapCard::paintEvent(QPaintEvent*) {
    paintFrame(this, HomeStyle::of().wash.of(state()), _bordered, _accent, !_outlineOnly);
}

// --- HomeWidthSwitch ---

HomeWidthSwitch::HomeWidthSwitch(int from, std::function<QWidget*(bool)> build, QWidget* parent)
    : QWidget(parent), _from(from), _build(std::move(build)) {
    vlColumn(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The width is not known yet, so the narrow form is built first; a first resize to at least
    // `from` builds the wide one. `build` can therefore run more than once and must return a new
    // widget each time, because arrange() deletes the old one.
    arrange(false);
}

// Measures the form shown now, even if the given width would switch to the other one.
int HomeWidthSwitch::heightForWidth(int width) const { return layout()->totalHeightForWidth(width); }

void HomeWidthSwitch::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool wide = event->size().width() >= _from;
    if (wide != _wide) arrange(wide);
}

void HomeWidthSwitch::arrange(bool wide) {
    _wide = wide;
    if (_shown) {
        // Hidden at once because layouts skip hidden widgets, so the old view takes no room beside
        // the new one while its deletion waits for the event loop.
        _shown->hide();
        _shown->deleteLater();
    }
    _shown = _build(wide);
    layout()->addWidget(_shown);
}

// --- HomeProgressBar ---

HomeProgressBar::HomeProgressBar(const QString& key, qreal target, int height, std::optional<HomeBarGrowth> growth, QWidget* parent)
    : QWidget(parent), _target(std::clamp(target, qreal(0), qreal(1))) {
    setObjectName(key);
    setProperty("value", _target);
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _shown = _target;
    const int duration = HomeStyle::of().progressMs;
    // qFuzzyCompare is unreliable when a value is 0, hence the 1 added to both sides.
    if (!growth || qFuzzyCompare(1 + growth->from, 1 + _target) || !VlThemeController::instance().animationsEnabled()) return;
    // A bar built again in mid-growth picks up where the last one stood: started at 1000 and built
    // at 1200, it begins 200 ms into the animation. A start time ahead of the clock counts as 0.
    const qint64 elapsed = std::max<qint64>(0, Scheduler::current().nowMs() - growth->startedMs);
    if (elapsed >= duration) return;
    _shown = std::clamp(growth->from, qreal(0), qreal(1));
    _grewFrom = _shown;
    _animation.setEasingCurve(QEasingCurve::OutCubic);
    _animation.setDuration(duration);
    _animation.setStartValue(_shown);
    _animation.setEndValue(_target);
    connect(&_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _shown = v.toReal();
        update();
    });
    _animation.start();
    // Must follow start(), which sets a stopped animation back to time 0.
    _animation.setCurrentTime(static_cast<int>(elapsed));
}

void HomeProgressBar::paintEvent(QPaintEvent*) {
    const HomeStyle& s = HomeStyle::of();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = height() / 2.0;
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(track, s.surface2);
    if (_shown <= 0) return;
    QPainterPath fill;
    fill.addRoundedRect(QRectF(0, 0, width() * _shown, height()), radius, radius);
    // Cut to the track because a very short fill cannot carry the full corner radius: 2 px wide in
    // a bar 8 px high, it would stick out past the track's rounded end.
    painter.fillPath(fill.intersected(track), s.accent);
}

// --- HomeDivider ---

HomeDivider::HomeDivider(QWidget* parent) : QWidget(parent) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void HomeDivider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), HomeStyle::of().border);
}

// --- HomePill ---

HomePill::HomePill(const QString& text, const QFont& font, VlColorRole color, VlColorRole fill, qreal fillAlpha,
                   QWidget* parent)
    : QWidget(parent), _text(text), _font(font), _color(color), _fill(fill), _fillAlpha(fillAlpha) {
    setAccessibleName(text);
}

// The plate is painted in the fill role, so the pill must have been constructed with one. The size
// hint loses the 2 px of the outline, hence updateGeometry() besides the repaint.
void HomePill::setPlate(qreal radius) {
    _plateRadius = radius;
    updateGeometry();
    update();
}

QSize HomePill::sizeHint() const {
    const HomeStyle& s = HomeStyle::of();
    const QFontMetrics metrics(_font);
    const int outline = _plateRadius ? 0 : 2;
    return QSize(metrics.horizontalAdvance(_text) + 2 * s.pillPadX + outline, metrics.height() + 2 * s.pillPadY + outline);
}

void HomePill::paintEvent(QPaintEvent*) {
    const HomeStyle& s = HomeStyle::of();
    const VlPalette& palette = VlTheme::of(this).palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Tests whether a radius was set, not its value: a radius of 0 still gives a plate, with
    // square corners.
    if (_plateRadius) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(vlAlpha(palette.*_fill, _fillAlpha));
        painter.drawRoundedRect(QRectF(rect()), *_plateRadius, *_plateRadius);
    } else {
        // Moved in by half a pixel so that the 1 px pen covers whole pixels and stays inside the
        // widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal radius = std::min(s.pillRadius, box.height() / 2);
        if (_fill) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(vlAlpha(palette.*_fill, _fillAlpha));
            painter.drawRoundedRect(box, radius, radius);
        }
        painter.setPen(QPen(palette.*_color, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, radius, radius);
    }
    // Set again for both branches: the plate leaves the painter without a pen, and the text would
    // not show.
    painter.setPen(palette.*_color);
    painter.setFont(_font);
    painter.drawText(rect(), Qt::AlignCenter, _text);
}

}  // namespace vl
