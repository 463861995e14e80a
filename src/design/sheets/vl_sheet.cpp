#include "design/sheets/vl_sheet.h"

#include "design/controls/vl_arrival_guard.h"

#include "design/controls/vl_focus_keeper.h"
#include "design/controls/vl_interaction.h"
#include "design/layout/vl_layout.h"
#include "design/layout/vl_reading_order.h"
#include "design/layout/vl_scroll_fade.h"
#include "design/theme/vl_styles.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace vl {

bool vlSheetIsWide(const QWidget* context) {
    return VlLayout::of(context).width >= vlStyle<VlSheetStyle>().wideFrom;
}

// ---- VlSheet ----

namespace {

// The body is no Tab stop (a screen reader would read it as a nameless scroll area): the scroll
// keys pressed on the sheet, which has the focus once it opens, or on a control in it that does not
// use them, scroll the body instead. True when the key was one of them.
bool scrollByKey(QScrollArea& body, const QKeyEvent& key) {
    if (key.modifiers() & ~Qt::KeypadModifier) return false;
    QScrollBar* bar = body.verticalScrollBar();
    switch (key.key()) {
    case Qt::Key_PageUp: bar->triggerAction(QAbstractSlider::SliderPageStepSub); return true;
    case Qt::Key_PageDown: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); return true;
    case Qt::Key_Up: bar->triggerAction(QAbstractSlider::SliderSingleStepSub); return true;
    case Qt::Key_Down: bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); return true;
    default: return false;
    }
}

}  // namespace

VlSheet::VlSheet(QWidget* child, QWidget* footer, qreal heightFactor, std::optional<qreal> maxWidth,
                 std::optional<QMarginsF> padding, QWidget* parent)
    : QWidget(parent), _child(child), _footer(footer), _heightFactor(heightFactor), _maxWidth(maxWidth),
      _padding(padding.value_or(_st->padding)) {
    auto* layout = new QVBoxLayout(this);
    const int inset = frameInset();
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->setSpacing(0);

    _titleBox = new QWidget();
    new QVBoxLayout(_titleBox);
    _titleBox->hide();
    _titleBox->installEventFilter(this);
    layout->addWidget(_titleBox, 0);

    _bodyContent = new QWidget();
    auto* bodyLayout = new QVBoxLayout(_bodyContent);
    bodyLayout->setContentsMargins(_padding.toMargins());
    bodyLayout->addWidget(child);
    _bodyContent->installEventFilter(this);

    _scroll = vlTransparentScrollArea(_bodyContent);
    QScroller::grabGesture(_scroll->viewport(), QScroller::LeftMouseButtonGesture);  // drag to scroll
    _fade = new VlScrollFade(_scroll, &VlPalette::bg);
    layout->addWidget(_fade, 1);

    _footerBox = new QWidget();
    auto* footerLayout = new QVBoxLayout(_footerBox);
    if (footer) footerLayout->addWidget(footer);
    else _footerBox->hide();
    layout->addWidget(_footerBox, 0);
    placeFooter();
    // The viewport narrows when the scroll bar comes and widens when it goes.
    _scroll->viewport()->installEventFilter(this);
}

void VlSheet::setTitle(QWidget* title, int gap) {
    Q_ASSERT(!_title && title);
    _title = title;
    _titleBox->layout()->setContentsMargins(qRound(_padding.left()), qRound(_padding.top()), qRound(_padding.right()), gap);
    _titleBox->layout()->addWidget(title);
    _titleBox->show();
    // The title took the body's top padding.
    QMargins body = _bodyContent->layout()->contentsMargins();
    body.setTop(0);
    _bodyContent->layout()->setContentsMargins(body);
    updateGeometry();
}

int VlSheet::titleHeight(int bodyWidth) const {
    if (!_title) return 0;
    const QMargins box = _titleBox->layout()->contentsMargins();
    return vlWantedHeight(_title, bodyWidth) + box.bottom();
}

// The body's scroll bar stands over its right padding rather than beside it: the content keeps
// ending the padding's width from the panel's edge, and the footer ends where the content does.
void VlSheet::placeFooter() {
    const int bar = vlTrailingReserve(_scroll);
    const int padding = qRound(_padding.right());
    QMargins body = _bodyContent->layout()->contentsMargins();
    body.setRight(qMax(0, padding - bar));
    _bodyContent->layout()->setContentsMargins(body);
    const int footerPadding = _st->footerPadding;
    _footerBox->layout()->setContentsMargins(footerPadding, 0, footerPadding + qMax(0, bar - padding), footerPadding);
}

qreal VlSheet::maxPanelWidth() const {
    if (_maxWidth) return *_maxWidth;
    return vlSheetIsWide(this) ? _st->maxWidthWide : _st->maxWidthNarrow;
}

void VlSheet::setFitsContentWidth(bool on) {
    _fitsContentWidth = on;
    updateGeometry();
}

int VlSheet::contentWidth() const {
    const int borders = 2 * qCeil(_st->borderWidth);
    const auto wanted = [](const QWidget* w) { return w->sizeHint().expandedTo(w->minimumSize()).width(); };
    const int body = qMax(wanted(_child), _title ? wanted(_title) : 0) + qRound(_padding.left() + _padding.right());
    const int footer = _footer ? wanted(_footer) + 2 * _st->footerPadding : 0;
    return qMax(qCeil(_st->fitMinWidth), qMax(body, footer) + borders);
}

int VlSheet::frameInset() const { return qRound(_st->margin) + qCeil(_st->borderWidth); }

int VlSheet::contentHeight(int panelWidth) const {
    const int borders = 2 * qCeil(_st->borderWidth);
    const int footerPadding = _st->footerPadding;
    const int inner = panelWidth - borders;
    const int bodyWidth = inner - qRound(_padding.left() + _padding.right());
    const int childHeight = vlWantedHeight(_child, bodyWidth);
    const int footerHeight = _footer ? vlWantedHeight(_footer, inner - 2 * footerPadding) + footerPadding : 0;
    return titleHeight(bodyWidth) + childHeight + qRound(_padding.top() + _padding.bottom()) + footerHeight + borders;
}

QSize VlSheet::preferredSize(const QSize& window, const QSize& available) const {
    const int margins = qRound(2 * _st->margin);
    int panelWidth = qMax(0, qMin(qFloor(maxPanelWidth()), available.width() - margins));
    if (_fitsContentWidth) panelWidth = qMin(panelWidth, contentWidth());
    const qreal maxPanelHeight = window.height() * _heightFactor;
    // A short body still gets the scroll area's least height, or the layout squeezes the footer.
    const int least = minimumSizeHint().height() - margins;
    const int panelHeight = qMin<int>(qMax<qreal>(least, qMin<qreal>(contentHeight(panelWidth), maxPanelHeight)),
                                      available.height() - margins);
    return QSize(panelWidth + margins, qMax(0, panelHeight) + margins);
}

void VlSheet::paintEvent(QPaintEvent*) {
    const VlSheetStyle& st = *_st;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal margin = st.margin;
    const QRectF panel = QRectF(rect()).adjusted(margin, margin, -margin, -margin);
    const QPainterPath path = vlBorderPath(panel, st.radius, st.borderWidth);
    painter.fillPath(path, st.panel);
    painter.setPen(QPen(st.border, st.borderWidth));
    painter.drawPath(path);
}

bool VlSheet::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest) updateGeometry();
    if (event->type() == QEvent::KeyPress && !event->isAccepted() && scrollByKey(*_scroll, *static_cast<QKeyEvent*>(event)))
        event->accept();
    return handled;
}

bool VlSheet::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == _bodyContent || watched == _titleBox) && event->type() == QEvent::LayoutRequest) updateGeometry();
    if (event->type() == QEvent::Resize && _scroll && watched == _scroll->viewport()) placeFooter();
    return QWidget::eventFilter(watched, event);
}

// ---- focus guard ----

namespace {

// The open sheets' guards, lowest first.
QList<VlSheetFocusGuard*>& openGuards() {
    static QList<VlSheetFocusGuard*> guards;
    return guards;
}

// The first Tab stop inside `content` from `outside` on along the window's focus chain.
QWidget* nextStopIn(const QWidget* content, QWidget* outside, bool forward) {
    for (QWidget* w = forward ? outside->nextInFocusChain() : outside->previousInFocusChain(); w && w != outside;
         w = forward ? w->nextInFocusChain() : w->previousInFocusChain())
        if (content->isAncestorOf(w) && VlFocusKeeper::reachedByTab(w)) return w;
    return nullptr;
}

}  // namespace

bool vlKeyboardHeldOver(const QWidget* window) {
    return std::any_of(openGuards().begin(), openGuards().end(), [window](const VlSheetFocusGuard* guard) {
        return guard->content() && guard->content()->window() == window;
    });
}

VlSheetFocusGuard::VlSheetFocusGuard(QWidget* content, QObject* parent)
    : QObject(parent), _content(content), _previousFocus(QApplication::focusWidget()) {
    openGuards().append(this);
    qApp->installEventFilter(this);
}

VlSheetFocusGuard::~VlSheetFocusGuard() {
    const QPointer<QWidget> previous = _previousFocus;
    // A sheet opened or left from the keyboard gives the focus back ringed, as the keyboard left it.
    const QWidget* focus = QApplication::focusWidget();
    const bool keyboard = (focus && holds(focus) && VlInteraction::hasKeyboardFocus(focus)) || VlInteraction::hadKeyboardFocus(previous);
    release();
    if (previous) previous->setFocus(keyboard ? Qt::TabFocusReason : Qt::OtherFocusReason);
}

void VlSheetFocusGuard::release() {
    openGuards().removeAll(this);
    qApp->removeEventFilter(this);
    // A sheet opened over this one goes back to where focus was before this one opened.
    for (VlSheetFocusGuard* guard : std::as_const(openGuards()))
        if (guard->_previousFocus && holds(guard->_previousFocus)) guard->_previousFocus = _previousFocus;
    _previousFocus = nullptr;
}

bool VlSheetFocusGuard::holds(const QWidget* widget) const {
    return _content && (widget == _content || _content->isAncestorOf(widget));
}

bool VlSheetFocusGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::FocusIn || !watched->isWidgetType() || !_content) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != _content->window() || qobject_cast<VlSheetRoute*>(widget)) return false;
    VlSheetFocusGuard* uppermost = nullptr;
    for (VlSheetFocusGuard* guard : std::as_const(openGuards())) {
        if (guard->holds(widget)) return false;  // inside an open sheet: it stays there
        if (guard->_content && guard->_content->window() == widget->window()) uppermost = guard;
    }
    if (uppermost != this) return false;
    // Tab that left the sheet goes on to the sheet's next stop: a part the sheet built late stands
    // last in the window's chain, behind the page, and is reached only this way.
    // Only a Tab of the keyboard: a control disabled by its own click also hands its focus on
    // with a Tab reason, and that focus is the pointer's.
    const auto& focusEvent = *static_cast<QFocusEvent*>(event);
    const bool byKeyboard = VlInteraction::byKeyboard(focusEvent);
    const Qt::FocusReason reason = focusEvent.reason();
    if (QWidget* next = byKeyboard && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
                            ? nextStopIn(_content, widget, reason == Qt::TabFocusReason)
                            : nullptr)
        next->setFocus(reason);
    // The sheets keep the keyboard; the focus pulled back is ringed only when the keyboard moved it.
    else
        _content->setFocus(byKeyboard ? Qt::TabFocusReason : Qt::OtherFocusReason);
    return false;
}

// ---- route ----

namespace {

// The rest of the gesture that closed a sheet belongs to the sheet: until the next fresh press, the
// window's widgets get no release (its press went to the sheet) and no double click (its first
// click closed the sheet). Without this, a double click on a sheet's button closes the sheet and
// presses whatever lay under it.
class GestureTail : public QObject {
public:
    explicit GestureTail(QWidget* window) : QObject(window), _window(window) { qApp->installEventFilter(this); }
    ~GestureTail() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The window system's own copy of an event (to the window, not a widget) is left alone: it
        // carries the second press of a double click as a press.
        if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != _window) return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
            qApp->removeEventFilter(this);
            deleteLater();
            return false;
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: return true;
        default: return false;
        }
    }

private:
    QWidget* _window;
};

}  // namespace

void vlDropGestureTail(QWidget* window) {
    if (window) new GestureTail(window);
}

VlSheetRoute::~VlSheetRoute() {
    if (_finished) return;
    _finished = true;
    // The window went away with the sheet open: it counts as dismissed, and its waiter hears of it
    // directly, as a queued call to this object would be dropped. Focus stays where the window
    // puts it.
    if (_guard) _guard->release();
    delete _guard;
    emit finished(std::nullopt);
    _result.fulfil(std::nullopt);
}

VlSheetRoute::VlSheetRoute(QWidget* window, Kind kind) : QWidget(window), _kind(kind) {
    // The dim layer takes no Tab stop: only controls do. The content holds the focus as the sheet
    // opens, given to it in code, and hands keys it does not use (Escape) on to the layer.
    window->installEventFilter(this);
    setGeometry(window->rect());
}

VlSheetRoute* VlSheetRoute::open(QWidget* context, const std::function<QWidget*(VlSheetRoute*)>& builder) {
    QWidget* window = context->window();
    auto* route = new VlSheetRoute(window, vlSheetIsWide(window) ? Kind::dialog : Kind::bottomSheet);
    route->_content = builder(route);
    route->_content->setParent(route);
    route->place();
    route->show();
    route->raise();
    route->_guard = new VlSheetFocusGuard(route->_content, route);
    // Closing after the widget the guard gives the focus back to went, it leaves it to the page shown.
    VlFocusKeeper::install(route->_content);
    VlReadingOrder::install(route->_content);
    route->_content->setFocus(Qt::OtherFocusReason);
    return route;
}

VlSheetRoute* VlSheetRoute::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* route = qobject_cast<const VlSheetRoute*>(w)) return const_cast<VlSheetRoute*>(route);
    return nullptr;
}

QRect VlSheetRoute::contentRect() const { return _content ? _content->geometry() : QRect(); }

void VlSheetRoute::place(bool keepTop) {
    if (!_content) return;
    const QSize window = size() - QSize(0, _roomBelow);
    QSize available = window;
    const int inset = _st->dialogInset;
    if (_kind == Kind::dialog) available -= QSize(2 * inset, 2 * inset);
    QSize preferred;
    if (auto* sheet = qobject_cast<VlSheet*>(_content)) preferred = sheet->preferredSize(window, available);
    else preferred = _content->sizeHint().boundedTo(available);
    QRect r(QPoint(0, 0), preferred);
    if (_kind == Kind::dialog) {
        const int top = _content->geometry().top();
        r.moveCenter(QRect(QPoint(0, 0), window).center());
        // The pointer is on a choice that made the dialog taller or shorter: the choices stay put.
        if (keepTop && isVisible()) r.moveTop(qBound(inset, top, qMax(inset, window.height() - inset - r.height())));
    } else r.moveTopLeft(QPoint((window.width() - preferred.width()) / 2, window.height() - preferred.height() + _dragOffset));
    _content->setGeometry(r);
}

void VlSheetRoute::setRoomBelow(int height) {
    height = qMax(0, height);
    if (height == _roomBelow) return;
    _roomBelow = height;
    place();
}

void VlSheetRoute::close(const QVariant& result) { finish(result); }

void VlSheetRoute::dismiss() { finish(std::nullopt); }

void VlSheetRoute::finish(std::optional<QVariant> result) {
    if (_finished) return;
    _finished = true;
    delete _guard;  // gives focus back
    vlDropGestureTail(parentWidget());
    hide();
    emit finished(result);
    deleteLater();
    _result.fulfil(result);  // last: the waiter may run on at once
}

void VlSheetRoute::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), _st->scrim); }

void VlSheetRoute::mousePressEvent(QMouseEvent* event) {
    if (!contentRect().contains(event->position().toPoint())) {
        _scrimPressed = VlArrivalGuard::dimLayerRemainingMs(this) == 0;
        return;
    }
    if (_kind == Kind::bottomSheet && _dismissible) _dragStartY = qRound(event->position().y());
}

void VlSheetRoute::mouseMoveEvent(QMouseEvent* event) {
    if (!_dragStartY) return;
    _dragOffset = qMax(0, qRound(event->position().y()) - *_dragStartY);
    place();
}

void VlSheetRoute::mouseReleaseEvent(QMouseEvent* event) {
    if (std::exchange(_scrimPressed, false)) {
        // A tap on the scrim: pressed and released there.
        if (_dismissible && !contentRect().contains(event->position().toPoint())) dismiss();
        return;
    }
    if (!_dragStartY) return;
    _dragStartY.reset();
    if (_dragOffset > contentRect().height() / 3) {
        dismiss();
        return;
    }
    _dragOffset = 0;
    place();
}

void VlSheetRoute::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (_dismissible) dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool VlSheetRoute::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) place(true);  // the content wants another size
    return QWidget::event(event);
}

bool VlSheetRoute::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        place();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace vl
