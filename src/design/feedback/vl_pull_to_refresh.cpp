/*
 * Turns wheel turns and left-button drags at the top of a scroll area into a pull distance, and
 * starts a refresh when a long enough pull ends. The event filter on the viewport feeds setPull,
 * which places the indicator; release then decides whether refresh runs. While it runs, the filter
 * ignores input, so pulls cannot start a second one.
 */
#include "design/feedback/vl_pull_to_refresh.h"

#include "core/async/fire_and_forget.h"
#include "design/theme/vl_feedback_styles.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace vl {

namespace {

// The round indicator: the ring grows with the pull and turns while refreshing.
class RefreshIndicator : public QWidget {
public:
    explicit RefreshIndicator(const VlPullToRefresh* owner, QWidget* parent) : QWidget(parent), _owner(owner) {
        setObjectName(QStringLiteral("vl-refresh-indicator"));
        // The indicator lies over the scroll area; without this it would take the mouse events the
        // viewport's filter needs.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(_st->size, _st->size);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const VlRefreshStyle& st = *_st;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(st.border, st.borderWidth));
        painter.setBrush(st.disc);
        const qreal disc = st.discInset, ringInset = st.ringInset;
        painter.drawEllipse(QRectF(rect()).adjusted(disc, disc, -disc, -disc));
        const QRectF ring = QRectF(rect()).adjusted(ringInset, ringInset, -ringInset, -ringInset);
        painter.setPen(QPen(st.ring, st.ringStroke, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        if (_owner->isRefreshing()) {
            // Taken from the clock, so no angle is stored: one degree per 2 ms, a full turn in 720
            // ms.
            const int start = static_cast<int>((Scheduler::current().nowMs() / 2) % 360);
            painter.drawArc(ring, -start * 16, 270 * 16);
        } else {
            const qreal progress = qMin<qreal>(1, _owner->pullDistance() / VlPullToRefresh::kTrigger);
            // Qt counts arcs in sixteenths of a degree, and a negative span runs clockwise from
            // the top. A pull of 32 is half of 64, so 150 degrees show.
            painter.drawArc(ring, 90 * 16, -qRound(progress * 300 * 16));
        }
    }

private:
    VlStyleRef<VlRefreshStyle> _st{this};
    const VlPullToRefresh* _owner;
};

}  // namespace

VlPullToRefresh::VlPullToRefresh(QAbstractScrollArea* area, std::function<QCoro::Task<void>()> onRefresh,
                                 QWidget* parent)
    : QWidget(parent), _area(area), _onRefresh(std::move(onRefresh)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_area);
    _indicator = new RefreshIndicator(this, this);
    _indicator->hide();
    _area->viewport()->installEventFilter(this);
}

bool VlPullToRefresh::atTop() const { return _area->verticalScrollBar()->value() <= 0; }

void VlPullToRefresh::setPull(qreal pull) {
    _pull = qMax<qreal>(0, pull);
    _indicator->setVisible(_pull > 0 || _refreshing);
    // The indicator follows at half the pull and stops at 32 px, however far the pull goes on.
    const int y = qRound(qMin(_pull, kTrigger) / 2);
    _indicator->move((width() - _indicator->width()) / 2, y);
    _indicator->raise();
    _indicator->update();
}

void VlPullToRefresh::release() {
    // Read before setPull(0) clears the distance. Two notches pull 60 and fall short of 64; three
    // pull 90 and refresh.
    const bool trigger = _pull >= kTrigger && !_refreshing;
    setPull(0);
    if (trigger) fireAndForget(refresh(), QStringLiteral("下拉刷新"));
}

QCoro::Task<void> VlPullToRefresh::refresh() {
    const CancelToken task = _refreshTask.start();
    _refreshing = true;
    setPull(0);
    _spin.startEvery(16, [this] { _indicator->update(); });
    emit refreshStarted();
    if (_onRefresh) co_await _onRefresh();
    // The widget may be gone after the await, so the local token is checked before any member is
    // touched.
    if (task->isCancelled()) co_return;
    _spin.cancel();
    _refreshing = false;
    setPull(0);
    emit refreshFinished();
}

bool VlPullToRefresh::eventFilter(QObject* watched, QEvent* event) {
    if (watched != _area->viewport() || _refreshing) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Wheel: {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const int dy = wheel->angleDelta().y();
        if (dy > 0 && atTop()) {
            setPull(_pull + dy / 4.0);  // one notch (120) pulls 30 px
            // A wheel has no release event, so a pause of 400 ms ends the pull; each further notch
            // starts the wait again.
            _wheelIdle.startAfter(kWheelIdleMs, [this] { release(); });
            return true;
        }
        if (_pull > 0) {
            _wheelIdle.cancel();
            setPull(0);
        }
        break;
    }
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && atTop()) _dragStartY = mouse->position().y();
        break;
    }
    case QEvent::MouseMove:
        if (_dragStartY) {
            const qreal dy = static_cast<QMouseEvent*>(event)->position().y() - *_dragStartY;
            // Dragging back above the start gives a negative distance, which setPull clamps to 0.
            setPull(atTop() ? dy : 0);
        }
        break;
    case QEvent::MouseButtonRelease:
        if (_dragStartY) {
            _dragStartY.reset();
            release();
        }
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void VlPullToRefresh::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // No layout places the indicator, so it is centred again for the new width.
    setPull(_pull);
}

}  // namespace vl
