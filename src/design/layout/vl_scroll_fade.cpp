#include "design/layout/vl_scroll_fade.h"

#include "design/theme/vl_page_styles.h"
#include "design/theme/vl_theme.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace vl {

namespace {

// The gradient strip; it lets every pointer event through to the content under it.
class FadeStrip : public QWidget {
public:
    FadeStrip(VlColorRole role, Qt::Orientation axis, QWidget* parent) : QWidget(parent), _role(role), _axis(axis) {
        setObjectName(QStringLiteral("vl-scroll-fade"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const QColor color = VlTheme::of(this).palette().*_role;
        const QRectF r = rect();
        QLinearGradient gradient = _axis == Qt::Vertical ? QLinearGradient(0, r.top(), 0, r.bottom())
                                                         : QLinearGradient(r.left(), 0, r.right(), 0);
        gradient.setColorAt(0, vlAlpha(color, 0));
        gradient.setColorAt(1, color);
        QPainter(this).fillRect(r, gradient);
    }

private:
    VlColorRole _role;
    Qt::Orientation _axis;
};

}  // namespace

VlScrollFade::VlScrollFade(QAbstractScrollArea* area, VlColorRole color, Qt::Orientation axis,
                           std::optional<qreal> extent, QWidget* parent)
    : QWidget(parent), _area(area), _axis(axis), _extent(extent.value_or(vlStyle<VlPageStyle>().fadeExtent)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_area);
    _strip = new FadeStrip(color, axis, this);
    _strip->hide();
    connect(bar(), &QScrollBar::valueChanged, this, &VlScrollFade::sync);
    connect(bar(), &QScrollBar::rangeChanged, this, &VlScrollFade::sync);
    _area->viewport()->installEventFilter(this);
    sync();
}

QScrollBar* VlScrollFade::bar() const {
    return _axis == Qt::Vertical ? _area->verticalScrollBar() : _area->horizontalScrollBar();
}

void VlScrollFade::sync() {
    const int remaining = bar()->maximum() - bar()->value();
    const bool more = remaining > 1;
    if (more == _more) return;
    _more = more;
    placeStrip();
    _strip->setVisible(more);
    if (more) {
        _strip->raise();
        // A widget shown posts its first update for a later turn. When the range changes inside a
        // layout pass, that update lands behind the paint already due, and the strip is drawn in
        // a paint of its own; marked now, it is drawn in that one.
        QCoreApplication::removePostedEvents(_strip, QEvent::UpdateLater);
        _strip->update();
    }
    emit moreChanged(more);
}

void VlScrollFade::placeStrip() {
    const QRect viewport(_area->viewport()->mapTo(this, QPoint(0, 0)), _area->viewport()->size());
    const int depth = qRound(_extent);
    if (_axis == Qt::Vertical)
        _strip->setGeometry(viewport.left(), viewport.bottom() + 1 - depth, viewport.width(), depth);
    else
        _strip->setGeometry(viewport.right() + 1 - depth, viewport.top(), depth, viewport.height());
}

void VlScrollFade::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeStrip();
}

bool VlScrollFade::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _area->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeStrip();
    if (watched == _area->viewport() && event->type() == QEvent::Wheel && _wheelAlong) {
        // Taken only while the row moves: at its end the wheel goes on to the page around it.
        event->setAccepted(wheelAlong(*static_cast<QWheelEvent*>(event)));
        return event->isAccepted();
    }
    return QWidget::eventFilter(watched, event);
}

namespace {

// Whether a scroll area around `widget` has room to scroll up and down.
bool insideAScrollingPage(const QWidget* widget) {
    for (const QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
        if (const auto* page = qobject_cast<const QAbstractScrollArea*>(w))
            if (page->verticalScrollBar()->maximum() > page->verticalScrollBar()->minimum()) return true;
    return false;
}

}  // namespace

// A wheel's turn moves the row as far as the scroll bar's own step would; true when it moved. A
// turn up or down over a row inside a page that scrolls is the page's: a reader scrolling down the
// page must not get stuck moving the row sideways. A sideways turn moves the row there, and so
// does a turn with Shift held, the sideways turn of a mouse.
bool VlScrollFade::wheelAlong(const QWheelEvent& wheel) {
    const QPoint turn = wheel.angleDelta();
    const bool upOrDown = qAbs(turn.y()) >= qAbs(turn.x()) && !(wheel.modifiers() & Qt::ShiftModifier);
    if (upOrDown && insideAScrollingPage(this)) return false;
    const int delta = qAbs(turn.x()) > qAbs(turn.y()) ? turn.x() : turn.y();
    QScrollBar* along = bar();
    const int before = along->value();
    along->setValue(before - delta * along->singleStep() * QApplication::wheelScrollLines() / 120);
    return along->value() != before;
}

namespace {

// What a scroll area holds: sized by the content's height for the width, and told again whenever
// the content asks for a new layout (the content may have no layout of its own to pass that on).
class ScrollContent : public QWidget {
public:
    explicit ScrollContent(QWidget* content) : _content(content) {
        content->setParent(this);
        content->installEventFilter(this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        return _content->hasHeightForWidth() ? _content->heightForWidth(width) : _content->sizeHint().height();
    }
    QSize sizeHint() const override { return QSize(_content->sizeHint().width(), heightForWidth(width() > 0 ? width() : _content->sizeHint().width())); }
    QSize minimumSizeHint() const override { return QSize(0, 0); }

protected:
    void resizeEvent(QResizeEvent*) override { _content->setGeometry(rect()); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == _content && event->type() == QEvent::LayoutRequest) {
            updateGeometry();
            QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    QWidget* _content;
};

}  // namespace

QScrollArea* vlFittedScrollArea(QWidget* content) { return vlTransparentScrollArea(new ScrollContent(content)); }

int vlTrailingReserve(const QAbstractScrollArea* area) {
    const QWidget* viewport = area->viewport();
    return area->width() - (viewport->x() + viewport->width());
}

QScrollArea* vlTransparentScrollArea(QWidget* content) {
    auto* scroll = new QScrollArea();
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No Tab stop of its own, which a screen reader would announce as a nameless scroll area: Tab goes
    // to the controls inside and scrolls each into view, and the scroll keys pressed on one of them
    // reach the area and scroll it; a click on the body gives it the keys too.
    scroll->setFocusPolicy(Qt::ClickFocus);
    scroll->setWidget(content);
    // setWidget turns the content's background on; both must stay see-through.
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    return scroll;
}

}  // namespace vl
