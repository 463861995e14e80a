#pragma once
// A row holding one link to a lesson, built anew whenever the learning data it follows changes;
// hidden while there is no link to show.

#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

namespace vl {

class LessonLinkSlot : public QWidget {
protected:
    LessonLinkSlot() : _layout(new QVBoxLayout(this)) { _layout->setContentsMargins(0, 0, 0, 0); }

    // The room around the link belongs to the slot, so it goes when the slot hides.
    void setGaps(int above, int below) { _layout->setContentsMargins(0, above, 0, below); }

    // The link for the data as it is now, or nullptr.
    virtual QWidget* build() = 0;

    void refresh() {
        if (_current) _current->deleteLater();
        _current = build();
        setVisible(_current != nullptr);
        if (_current) _layout->addWidget(_current, 0, Qt::AlignLeft);
    }

private:
    QVBoxLayout* _layout;
    QPointer<QWidget> _current;
};

}  // namespace vl
