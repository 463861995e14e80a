#include "design/feedback/vl_snackbar.h"

#include "design/controls/vl_button.h"
#include "design/controls/vl_interaction.h"
#include "design/controls/vl_runs_paragraph.h"
#include "design/controls/vl_selectable_paragraph.h"
#include "design/controls/vl_tap_box.h"
#include "design/controls/vl_text_label.h"
#include "design/nav/vl_icon_button.h"
#include "design/sheets/vl_sheet.h"
#include "design/theme/vl_feedback_styles.h"
#include "design/theme/vl_styles.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

namespace vl {

namespace {

// The bar itself: surface2, radius r, 1 px border, message and an optional action.
class SnackBarView : public QWidget {
public:
    SnackBarView(const VlSnackBar& bar, std::function<void()> onActionDone, QWidget* parent) : QWidget(parent) {
        setObjectName(bar.key.isEmpty() ? QStringLiteral("vl-snackbar") : bar.key);
        const VlSnackbarStyle& st = *_st;
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(st.padding);
        row->setSpacing(st.spacing);
        row->addWidget(new VlTextLabel(bar.message, st.font, &VlPalette::text), 1);
        if (!bar.actionLabel.isEmpty()) {
            // The one tap control: Enter and Space press it, and the keyboard's focus rings it.
            auto* action = new VlButton(VlButtonVariant::tertiary, bar.actionLabel);
            action->setObjectName(QStringLiteral("vl-snackbar-action"));
            action->setLook(st.actionLook);
            auto onAction = bar.onAction;
            connect(action, &QPushButton::clicked, this, [onAction, onActionDone] {
                if (onAction) onAction();
                onActionDone();
            });
            row->addWidget(action, 0);
        }
        if (bar.durationMs <= 0) {
            // The cross as tall as the action's text.
            const int crossSize = QFontMetrics(st.actionFont).height();
            auto* close = new VlIconButton(QStringLiteral("close"), crossSize, QStringLiteral("关闭"));
            close->setObjectName(QStringLiteral("vl-snackbar-close"));
            connect(close, &QAbstractButton::clicked, this, [onActionDone] { onActionDone(); });
            row->addWidget(close, 0);
        }
        // Where the focus came from into the bar, so that it goes back there when the bar goes.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
            if (now && isAncestorOf(now) && old && !isAncestorOf(old)) focusBefore = old;
        });
    }

    QPointer<QWidget> focusBefore;

protected:
    void paintEvent(QPaintEvent*) override {
        const VlSnackbarStyle& st = *_st;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath path = vlBorderPath(QRectF(rect()), st.radius, st.borderWidth);
        painter.fillPath(path, st.bg);
        painter.setPen(QPen(st.border, st.borderWidth));
        painter.drawPath(path);
    }

private:
    VlStyleRef<VlSnackbarStyle> _st{this};
};

// A line of text as the pages set it.
bool isText(const QWidget* w) {
    return qobject_cast<const VlTextLabel*>(w) || qobject_cast<const QLabel*>(w) || qobject_cast<const VlRunsParagraph*>(w) ||
           qobject_cast<const VlSelectableParagraph*>(w);
}

constexpr char kKeptClear[] = "vl-snackbar-kept-clear";

// What the bar keeps clear of: a widget the trainee presses or types into, a line of text, and a
// widget named through `keepClearOf`. A scroll bar is left out: it runs the whole height of its
// page, and a bar beside the page's foot leaves most of it free.
bool isKeptClear(const QWidget* w) {
    if (qobject_cast<const QScrollBar*>(w)) return false;
    return vlIsControl(w) || isText(w) || w->property(kKeptClear).toBool();
}

// The part of `w` that can be seen, in `window`'s coordinates: cut by every parent (a scrolled
// page shows only what lies in its viewport).
QRect seenIn(const QWidget* w, const QWidget* window) {
    QRect seen(w->mapTo(window, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        seen &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    return seen;
}

// The margins a scroll area keeps round its viewport, which only the area itself may set: named
// through this class, they are reached on any scroll area (the page is not cut by its layout, which
// may place a shorter page anywhere).
struct PageMargins : QAbstractScrollArea {
    static QMargins of(const QAbstractScrollArea* area) { return (area->*&PageMargins::viewportMargins)(); }
    static void set(QAbstractScrollArea* area, const QMargins& margins) {
        using Setter = void (QAbstractScrollArea::*)(const QMargins&);
        (area->*static_cast<Setter>(&PageMargins::setViewportMargins))(margins);
    }
};

// The scrolled page whose foot the bar stands at: the largest scroll area holding `point`.
QAbstractScrollArea* scrolledPageAt(const QWidget* window, QPoint point) {
    QAbstractScrollArea* page = nullptr;
    qint64 largest = 0;
    for (QAbstractScrollArea* area : window->findChildren<QAbstractScrollArea*>()) {
        const QRect at(area->mapTo(window, QPoint(0, 0)), area->size());
        const qint64 size = qint64(at.width()) * at.height();
        if (area->isVisible() && at.contains(point) && size > largest) {
            page = area;
            largest = size;
        }
    }
    return page;
}

}  // namespace

VlSnackbarHost::VlSnackbarHost(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("vl-snackbar-host"));
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    window->installEventFilter(this);
    QWidget::hide();
}

void VlSnackbarHost::keepClearOf(QWidget* widget) { widget->setProperty(kKeptClear, true); }

VlSnackbarHost* VlSnackbarHost::of(QWidget* context) {
    QWidget* window = context->window();
    if (auto* host = window->findChild<VlSnackbarHost*>(QString(), Qt::FindDirectChildrenOnly)) return host;
    return new VlSnackbarHost(window);
}

QString VlSnackbarHost::currentMessage() const { return _current ? _currentMessage : QString(); }

void VlSnackbarHost::show(const VlSnackBar& bar) {
    _queue.append(bar);
    if (!_current) showNext();
}

void VlSnackbarHost::hideCurrent() {
    _timer.cancel();
    QWidget* focus = QApplication::focusWidget();
    const bool heldFocus = _current && focus && _current->isAncestorOf(focus);
    const bool keyboard = heldFocus && VlInteraction::hasKeyboardFocus(focus);
    const QPointer<QWidget> focusBefore = _current ? static_cast<SnackBarView*>(_current.data())->focusBefore : nullptr;
    if (_current) {
        _current->hide();
        _current->deleteLater();
        _current = nullptr;
    }
    // A bar closed from the keyboard hands the focus back to where it was, not on down the chain.
    if (heldFocus && focusBefore && focusBefore->isVisible())
        focusBefore->setFocus(keyboard ? Qt::TabFocusReason : Qt::OtherFocusReason);
    _currentMessage.clear();
    _currentKey.clear();
    for (const QPointer<QWidget>& control : std::as_const(_clearOf))
        if (control) control->removeEventFilter(this);
    _clearOf.clear();
    if (_over && _over != _quiet) _over->removeEventFilter(this);
    _over = nullptr;
    followPage(false);
    giveRoomBack();
    showNext();
}

void VlSnackbarHost::clear() {
    _queue.clear();
    hideCurrent();
}

void VlSnackbarHost::dismiss(const QString& key) {
    _queue.removeIf([&key](const VlSnackBar& bar) { return bar.key == key; });
    if (_current && _currentKey == key) hideCurrent();
}

void VlSnackbarHost::setArea(QWidget* area) {
    if (_area) _area->removeEventFilter(this);
    _area = area;
    if (_area) _area->installEventFilter(this);
    place();
}

void VlSnackbarHost::setQuietPart(QWidget* part) {
    if (_quiet == part) return;
    if (_quiet && _quiet != _over) _quiet->removeEventFilter(this);
    _quiet = part;
    if (_quiet) _quiet->installEventFilter(this);
    place();
}

QWidget* VlSnackbarHost::partUnderBar() const {
    QWidget* window = parentWidget();
    const auto inWindow = [window](const QWidget* part) { return part && part->isVisible() && window->isAncestorOf(part); };
    if (inWindow(_over)) return _over;
    if (inWindow(_quiet)) {
        // A sheet over the part holds controls of its own: the bar stands where the sheet expects it.
        QWidget* top = window->childAt(_quiet->mapTo(window, _quiet->rect().center()));
        if (top == _quiet || _quiet->isAncestorOf(top) || top == this || isAncestorOf(top)) return _quiet;
    }
    return _area;
}

void VlSnackbarHost::showNext() {
    if (_queue.isEmpty()) {
        QWidget::hide();
        return;
    }
    const VlSnackBar bar = _queue.takeFirst();
    _currentMessage = bar.message;
    _currentKey = bar.key;
    // Laid out anew while the bar shows (a page that settles after a failed action), they move it.
    _clearOf = bar.clearOf;
    for (const QPointer<QWidget>& control : std::as_const(_clearOf))
        if (control) control->installEventFilter(this);
    _over = bar.over;
    if (_over) _over->installEventFilter(this);
    _current = new SnackBarView(bar, [this] { hideCurrent(); }, this);
    place();
    QWidget::show();
    raise();
    _current->show();
    if (bar.durationMs > 0) _timer.startAfter(bar.durationMs, [this] { hideCurrent(); });
}

void VlSnackbarHost::place() {
    QWidget* window = parentWidget();
    if (!window || !_current) return;
    const VlSnackbarStyle& st = vlStyle<VlSnackbarStyle>();
    QWidget* sheet = openSheet();
    if (sheet != _sheet) {
        if (_sheet) _sheet->removeEventFilter(this);
        _sheet = sheet;
        if (_sheet) _sheet->installEventFilter(this);  // it takes another size as its content comes
    }
    if (sheet) {
        if (QAbstractScrollArea* page = std::exchange(_roomFrom, nullptr)) PageMargins::set(page, _roomMargins);
        if (_roomSheet && _roomSheet != VlSheetRoute::of(sheet)) std::exchange(_roomSheet, nullptr)->setRoomBelow(0);
        placeBeside(QRect(sheet->mapTo(window, QPoint(0, 0)), sheet->size()));
        raise();  // over the sheet's scrim, where it can be read
        return;
    }
    QWidget* part = partUnderBar();
    const bool overPage = !part || part == _area;
    followPage(overPage);
    const QRect over = part && part->isVisible() ? QRect(part->mapTo(window, QPoint(0, 0)), part->size()) : window->rect();
    const int width = qMin(st.maxWidth, over.width() - 2 * st.margin);
    const int height = _current->heightForWidth(width) > 0 ? _current->heightForWidth(width)
                                                           : _current->sizeHint().height();
    const QRect foot(over.left() + (over.width() - width) / 2, over.bottom() + 1 - st.margin - height, width,
                     height);
    const QRect placed = placeClear(foot, over, overPage);
    if (!overPage || (_roomFrom && !_roomFrom->isVisible())) giveRoomBack();
    if (overPage && !_roomFrom && coversAControl(placed)) takeRoom(placed);
    setGeometry(placed);
    _current->setGeometry(0, 0, width, height);
}

bool VlSnackbarHost::coversAControl(const QRect& bar) const {
    const QList<QRect> controls = pageControls();
    return std::any_of(controls.begin(), controls.end(), [&bar](const QRect& control) { return control.intersects(bar); });
}

// A page tiled with controls has no band free of them: its scrolled part ends above the bar, and
// what lay under it is reached by scrolling.
void VlSnackbarHost::takeRoom(const QRect& bar) {
    QWidget* window = parentWidget();
    QAbstractScrollArea* page = scrolledPageAt(window, bar.center());
    if (!page) return;
    const int pageBottom = page->mapTo(window, QPoint(0, page->height())).y();
    const int room = pageBottom - (bar.top() - vlStyle<VlSnackbarStyle>().margin);
    if (room <= 0 || room >= page->height()) return;
    _roomFrom = page;
    _roomMargins = PageMargins::of(page);
    PageMargins::set(page, _roomMargins + QMargins(0, 0, 0, room));
}

void VlSnackbarHost::giveRoomBack() {
    if (QAbstractScrollArea* page = std::exchange(_roomFrom, nullptr)) PageMargins::set(page, _roomMargins);
    if (VlSheetRoute* route = std::exchange(_roomSheet, nullptr)) route->setRoomBelow(0);
}

void VlSnackbarHost::followPage(bool follow) {
    if (follow == _followingPage) return;
    _followingPage = follow;
    if (follow) qApp->installEventFilter(this);
    else qApp->removeEventFilter(this);
}

void VlSnackbarHost::placeSoon() {
    if (std::exchange(_placeQueued, true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            _placeQueued = false;
            place();
        },
        Qt::QueuedConnection);
}

QList<QRect> VlSnackbarHost::pageControls() const {
    QWidget* window = parentWidget();
    QList<QRect> controls;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // A control that cannot act may lie under the bar; a line of text is read all the same.
        if (!isKeptClear(w) || !w->isVisible() || (!w->isEnabled() && !isText(w)) || w == this || isAncestorOf(w)) continue;
        if (const QRect seen = seenIn(w, window); !seen.isEmpty()) controls.append(seen);
    }
    return controls;
}

QWidget* VlSnackbarHost::openSheet() const {
    QWidget* uppermost = nullptr;  // the children run from the lowest to the uppermost
    for (QObject* child : parentWidget()->children())
        if (auto* route = qobject_cast<VlSheetRoute*>(child); route && route->isVisible() && route->content())
            uppermost = route->content();
    return uppermost;
}

// The sheet's controls stay uncovered: the bar stands in the room under the sheet, else in the room
// above it, else at the top, where a sheet has its title.
void VlSnackbarHost::placeBeside(const QRect& sheet) {
    const VlSnackbarStyle& st = vlStyle<VlSnackbarStyle>();
    const QRect window = parentWidget()->rect();
    const int width = qMin(st.maxWidth, window.width() - 2 * st.margin);
    const int height = _current->heightForWidth(width) > 0 ? _current->heightForWidth(width) : _current->sizeHint().height();
    const int x = qBound(st.margin, sheet.center().x() - width / 2, qMax(st.margin, window.width() - st.margin - width));
    const int below = window.bottom() - sheet.bottom();
    const int above = sheet.top() - window.top();
    const auto gap = [&](int room) { return qMin(st.margin, (room - height) / 2); };
    int y = window.top() + st.margin;
    if (below >= height) y = window.bottom() + 1 - gap(below) - height;
    else if (above >= height) y = window.top() + gap(above);
    else if (VlSheetRoute* route = VlSheetRoute::of(_sheet)) {
        // No room beside the sheet: it makes room under itself, so that the bar covers nothing of it.
        _roomSheet = route;
        route->setRoomBelow(height + 2 * st.margin);
        y = window.bottom() + 1 - st.margin - height;
    }
    setGeometry(x, y, width, height);
    _current->setGeometry(0, 0, width, height);
}

QRect VlSnackbarHost::placeClear(QRect bar, const QRect& over, bool overPage) const {
    const int margin = vlStyle<VlSnackbarStyle>().margin;
    QWidget* window = parentWidget();
    QList<QRect> controls = overPage ? pageControls() : QList<QRect>();
    for (const QPointer<QWidget>& control : _clearOf)
        if (control && control->isVisible() && window->isAncestorOf(control))
            controls.append(QRect(control->mapTo(window, QPoint(0, 0)), control->size()));
    // Raised above one control, the bar may come to lie over another: all are checked again.
    bool raised = true;
    for (int pass = 0; raised && pass < controls.size(); ++pass) {
        raised = false;
        for (const QRect& control : std::as_const(controls)) {
            if (!bar.intersects(control)) continue;
            bar.moveBottom(control.top() - 1 - margin);
            raised = true;
        }
    }
    // With no room above them the bar keeps its place at the foot.
    if (bar.top() < over.top() + margin) bar.moveBottom(over.bottom() - margin);
    return bar;
}

bool VlSnackbarHost::eventFilter(QObject* watched, QEvent* event) {
    // A control laid out while hidden is shown with its place already given: no move comes then.
    const bool moved = event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show;
    if (_followingPage && _current && (moved || event->type() == QEvent::Hide) && watched->isWidgetType() && watched != this) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->window() == parentWidget() && !isAncestorOf(widget)) placeSoon();
    }
    const bool kept = std::any_of(_clearOf.begin(), _clearOf.end(),
                                  [watched](const QPointer<QWidget>& c) { return c == watched; });
    const bool part = (_area && watched == _area) || (_over && watched == _over) || (_quiet && watched == _quiet) ||
                      (_sheet && watched == _sheet);
    if ((watched == parentWidget() || part || kept) && moved) place();
    // A sheet that opens or closes over the window covers the quiet part or gives it back; it is
    // shown or gone only after this event.
    const bool sheet = event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved;
    if (watched == parentWidget() && sheet && _current)
        QMetaObject::invokeMethod(this, [this] { place(); }, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

}  // namespace vl
