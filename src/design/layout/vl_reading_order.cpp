#include "design/layout/vl_reading_order.h"

#include "design/controls/vl_tap_box.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScrollArea>
#include <QSet>
#include <QWidget>
#include <algorithm>

namespace vl {

namespace {

// Whether Tab may stop on `w` once it is shown and enabled. A widget that hands its focus to a
// part of its own (a spin box to its line) stands for that part.
bool isStop(const QWidget* w) {
    if (const QWidget* proxy = w->focusProxy()) return w->isAncestorOf(proxy) && (proxy->focusPolicy() & Qt::TabFocus);
    return w->focusPolicy() & Qt::TabFocus;
}

// A stop whose insides are its own business (an editor, a text area): nothing in it is ordered. A
// scroll area that takes no Tab stop of its own only holds parts.
bool closed(const QWidget* w) {
    // (A scroll area's viewport hands its focus up to the area: that is no part of its own.)
    const bool compound = w->focusProxy() && w->isAncestorOf(w->focusProxy());
    return compound || vlIsEditor(w) || (qobject_cast<const QAbstractScrollArea*>(w) && isStop(w));
}

// The content of a scroll area moves as it scrolls; it counts as standing at its origin.
bool isScrolledContent(const QWidget* w) {
    const QWidget* viewport = w->parentWidget();
    const auto* area = viewport ? qobject_cast<const QScrollArea*>(viewport->parentWidget()) : nullptr;
    return area && area->widget() == w;
}

QPoint placeIn(const QWidget* w) { return isScrolledContent(w) ? QPoint() : w->pos(); }

// Where `w` stands inside its ancestor `in`, scrolling undone.
QRect rectIn(const QWidget* w, const QWidget* in) {
    QPoint at;
    for (const QWidget* p = w; p && p != in; p = p->parentWidget()) at += placeIn(p);
    return QRect(at, w->size());
}

// A part of a container as reading sees it: where it stands and its controls in order.
struct Part {
    QRect rect;
    QList<QWidget*> stops;
};

// Whether two parts lie over each other by more than an edge.
bool overlap(const QRect& a, const QRect& b) {
    const QRect both = a & b;
    return both.width() > 1 && both.height() > 1;
}

// Parts in rows (vertical extents that overlap), rows top to bottom; inside a row, columns
// (horizontal extents that overlap) left to right, each read top to bottom.
QList<QWidget*> readRows(QList<Part> parts) {
    std::stable_sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.rect.top() < b.rect.top(); });
    QList<QWidget*> order;
    for (qsizetype first = 0; first < parts.size();) {
        qsizetype end = first + 1;
        int bottom = parts[first].rect.bottom();
        while (end < parts.size() && parts[end].rect.top() < bottom) bottom = std::max(bottom, parts[end++].rect.bottom());
        QList<Part> row = parts.mid(first, end - first);
        std::stable_sort(row.begin(), row.end(), [](const Part& a, const Part& b) { return a.rect.left() < b.rect.left(); });
        for (qsizetype col = 0; col < row.size();) {
            qsizetype colEnd = col + 1;
            int right = row[col].rect.right();
            while (colEnd < row.size() && row[colEnd].rect.left() < right) right = std::max(right, row[colEnd++].rect.right());
            QList<Part> column = row.mid(col, colEnd - col);
            std::stable_sort(column.begin(), column.end(), [](const Part& a, const Part& b) {
                return a.rect.top() != b.rect.top() ? a.rect.top() < b.rect.top() : a.rect.left() < b.rect.left();
            });
            for (const Part& part : std::as_const(column)) order += part.stops;
            col = colEnd;
        }
        first = end;
    }
    return order;
}

QList<QWidget*> orderInside(const QWidget* container, const QWidget* extra);

// Parts that lie over each other (a hint over the chart it points at) are read as one: their
// controls one by one, by where each stands.
QList<Part> mergeOverlaps(const QList<Part>& parts, const QWidget* container) {
    QList<Part> merged;
    QList<bool> taken(parts.size(), false);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (taken[i]) continue;
        Part group = parts[i];
        qsizetype joined = 1;
        for (bool grew = true; grew;) {
            grew = false;
            for (qsizetype j = i + 1; j < parts.size(); ++j) {
                if (taken[j] || !overlap(group.rect, parts[j].rect)) continue;
                taken[j] = grew = true;
                group.rect |= parts[j].rect;
                group.stops += parts[j].stops;
                ++joined;
            }
        }
        if (joined > 1) {
            QList<Part> single;
            for (QWidget* stop : std::as_const(group.stops)) single.append({rectIn(stop, container), {stop}});
            group.stops = readRows(single);
        }
        merged.append(group);
    }
    return merged;
}

// The stops of `container`'s shown children, in reading order.
QList<QWidget*> orderInside(const QWidget* container, const QWidget* extra) {
    QList<Part> parts;
    for (QObject* object : container->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isWindow() || child->isHidden()) continue;
        Part part{QRect(placeIn(child), child->size()), {}};
        if (isStop(child) || child == extra) part.stops.append(child);
        if (!closed(child)) part.stops += orderInside(child, extra);
        if (!part.stops.isEmpty()) parts.append(part);
    }
    return readRows(mergeOverlaps(parts, container));
}

// Hears every change of a frame's parts and orders the frame's chain once the turn is over.
class Orderer : public QObject {
public:
    static Orderer& instance() {
        static QPointer<Orderer> one;
        if (!one) {
            one = new Orderer(qApp);
            qApp->installEventFilter(one);
        }
        return *one;
    }

    void add(QWidget* frame) {
        if (_frames.contains(frame)) return;
        _frames.insert(frame);
        connect(frame, &QObject::destroyed, this, [this, frame] {
            _frames.remove(frame);
            _due.remove(frame);
        });
        schedule(frame);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!changesParts(event->type()) || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        // Scrolling moves the content as a whole; where its parts stand in it stays.
        if (event->type() == QEvent::Move && isScrolledContent(widget)) return false;
        for (QWidget* w = widget; w; w = w->parentWidget())
            if (_frames.contains(w)) schedule(w);
        return false;
    }

private:
    using QObject::QObject;

    static bool changesParts(QEvent::Type type) {
        switch (type) {
        case QEvent::ChildAdded:
        case QEvent::ChildRemoved:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::LayoutRequest: return true;
        default: return false;
        }
    }

    void schedule(QWidget* frame) {
        if (_due.contains(frame)) return;
        _due.insert(frame);
        QPointer<QWidget> guard(frame);
        QMetaObject::invokeMethod(this, [this, guard] {
            if (!guard) return;
            _due.remove(guard);
            VlReadingOrder::apply(guard);
        }, Qt::QueuedConnection);
    }

    QSet<QWidget*> _frames;
    QSet<QWidget*> _due;
};

}  // namespace

void VlReadingOrder::install(QWidget* frame) { Orderer::instance().add(frame); }

QList<QWidget*> VlReadingOrder::controlsInOrder(const QWidget* frame, const QWidget* alsoRead) {
    return orderInside(frame, alsoRead);
}

void VlReadingOrder::apply(QWidget* frame) {
    const QList<QWidget*> order = controlsInOrder(frame);
    QWidget* previous = frame;
    for (QWidget* stop : order) {
        if (stop->window() != frame->window()) continue;
        QWidget::setTabOrder(previous, stop);
        previous = stop;
    }
}

}  // namespace vl
