/*
 * Draws a turning arc from the scheduler's clock at each paint, so a late frame skips ahead and
 * does not slow the turn. Showing the widget notes the start time and begins the repeated
 * repaints; hiding it ends them.
 */
#include "design/feedback/vl_spinner.h"

#include "design/theme/vl_feedback_styles.h"
#include "design/theme/vl_theme.h"

#include <QPainter>
#include <cmath>

namespace vl {

namespace {
constexpr int kTurnMs = 1400;
constexpr int kFrameMs = 16;
}  // namespace

VlSpinner::VlSpinner(std::optional<int> diameter, std::optional<qreal> strokeWidth, QWidget* parent)
    : QWidget(parent), _diameter(diameter.value_or(vlStyle<VlAsyncViewStyle>().spinnerDiameter)),
      _stroke(strokeWidth.value_or(vlStyle<VlAsyncViewStyle>().spinnerStroke)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void VlSpinner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    _startMs = Scheduler::current().nowMs();
    _timer.startEvery(kFrameMs, [this] { update(); });
}

void VlSpinner::setColorRole(VlColorRole role) {
    _role = role;
    update();
}

void VlSpinner::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    _timer.cancel();
}

void VlSpinner::paintEvent(QPaintEvent*) {
    const qreal t = qreal((Scheduler::current().nowMs() - _startMs) % kTurnMs) / kTurnMs;
    // The arc turns once per cycle and breathes between a short and a long sweep.
    const int start = qRound(-360 * 16 * t);
    // The sweep runs from 40 degrees at t = 0 to 270 at t = 0.5 and back to 40, so the cycle wraps
    // without a jump; drawArc takes sixteenths of a degree.
    const int span = qRound((40 + 230 * (0.5 - 0.5 * std::cos(2 * M_PI * t))) * 16);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(VlTheme::of(this).palette().*_role, _stroke, Qt::SolidLine, Qt::RoundCap));
    // Half the pen's width falls outside the line it follows, so the ring is one stroke smaller
    // than the widget.
    const qreal d = qMin(width(), height()) - _stroke;
    const QRectF ring((width() - d) / 2, (height() - d) / 2, d, d);
    painter.drawArc(ring, 90 * 16 + start, span);
}

}  // namespace vl
