#include "design/layout/vl_layout.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QPointer>

namespace vl {

VlLayout VlLayout::fromSize(const QSizeF& size) {
    const qreal w = size.width();
    VlLayout layout;
    layout.sizeClass = w < 600 ? VlSizeClass::compact : w < 1000 ? VlSizeClass::medium : VlSizeClass::expanded;
    layout.width = w;
    layout.height = size.height();
    layout.narrow = w <= 760;
    layout.wide = w > 1100;
    layout.gutter = w >= 600 ? 16 : 12;
    return layout;
}

VlLayout VlLayout::of(const QWidget* widget) {
    if (!widget) return fromSize(QSizeF());
    return fromSize(QSizeF(widget->window()->size()));
}

namespace {

// Tells interested widgets when a window changes size.
class WindowResizeWatcher : public QObject {
public:
    static WindowResizeWatcher& instance() {
        static auto* watcher = new WindowResizeWatcher();  // lives for the program
        return *watcher;
    }

    // The entry goes with its owner: a window may go unresized for the whole run while pages and
    // sheets make and drop watched widgets.
    void add(QWidget* owner, std::function<void(const VlLayout&)> onChange) {
        _entries.push_back({owner, std::move(onChange)});
        connect(owner, &QObject::destroyed, this, [this, owner] { drop(owner); });
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Resize && object->isWidgetType() &&
            static_cast<QWidget*>(object)->isWindow())
            notify(static_cast<QWidget*>(object));
        return false;
    }

private:
    WindowResizeWatcher() { QCoreApplication::instance()->installEventFilter(this); }

    // A widget tells of its end before its guarded pointers are cleared: compared, never followed.
    void drop(const QWidget* owner) {
        std::erase_if(_entries, [owner](const Entry& e) { return e.owner.isNull() || e.owner.data() == owner; });
    }

    void notify(QWidget* window) {
        const auto entries = _entries;  // a callback may add watchers
        for (const Entry& entry : entries)
            if (entry.owner && entry.owner->window() == window) entry.onChange(VlLayout::of(entry.owner));
    }

    struct Entry {
        QPointer<QWidget> owner;
        std::function<void(const VlLayout&)> onChange;
    };
    std::vector<Entry> _entries;
};

}  // namespace

void VlLayout::watch(QWidget* owner, std::function<void(const VlLayout&)> onChange) {
    WindowResizeWatcher::instance().add(owner, std::move(onChange));
}

int vlWantedHeight(const QWidget* widget, int width) {
    const int wanted = widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
    return qMax(wanted, qMax(widget->minimumHeight(), widget->minimumSizeHint().height()));
}

size_t qHash(const VlLayout& layout, size_t seed) {
    return qHashMulti(seed, static_cast<int>(layout.sizeClass), layout.width, layout.height,
                      layout.narrow, layout.wide, layout.gutter);
}

}  // namespace vl
