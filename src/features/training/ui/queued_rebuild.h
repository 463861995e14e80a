#pragma once
// How the chart views rebuild. A rebuild asked for by the chart: it runs once on the next turn of the event loop however
// often it was asked meanwhile, and never once the view is gone. The chart may report changes while
// the window that holds the view is being torn down, when rebuilding at once would touch dying
// widgets.

#include <QLayout>
#include <QObject>
#include <QWidget>
#include <functional>
#include <utility>

namespace vl {

class QueuedRebuild {
public:
    QueuedRebuild(QObject* owner, std::function<void()> rebuild) : _owner(owner), _rebuild(std::move(rebuild)) {}

    void request() {
        if (std::exchange(_pending, true)) return;
        QMetaObject::invokeMethod(
            _owner,
            [this] {
                _pending = false;
                _rebuild();
            },
            Qt::QueuedConnection);
    }

private:
    QObject* _owner;
    std::function<void()> _rebuild;
    bool _pending = false;
};

// Puts `next` into `layout` in place of `current`. The old content may hold the button whose click
// led here, so it leaves the screen now and is deleted once that click is done.
inline void replaceContent(QLayout* layout, QWidget*& current, QWidget* next, int stretch = 0) {
    if (current) {
        layout->removeWidget(current);
        current->hide();
        current->setParent(nullptr);
        current->deleteLater();
    }
    current = next;
    if (!next) return;
    if (auto* box = qobject_cast<QBoxLayout*>(layout))
        box->addWidget(next, stretch);
    else
        layout->addWidget(next);
    next->show();  // added to a shown widget it would start hidden, and hidden it takes no room
}

}  // namespace vl
