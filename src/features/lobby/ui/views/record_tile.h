#pragma once
// One row of the history list: when, what and how far, its status and edition, its result against
// holding, and a disclosure with the note and progress. Desktop or mobile arrangement by width.

#include "features/training/model/session_record.h"

#include <QWidget>
#include <functional>

namespace vl {

class RecordTile : public QWidget {
    Q_OBJECT
public:
    RecordTile(const SessionRecord& record, std::function<void()> onTap, bool parked, bool expanded = false, QWidget* parent = nullptr);
    bool expanded() const { return _expanded; }
    bool desktop() const { return _desktop; }
    // The list keeps the flag across rebuilds.
    std::function<void(bool)> onExpandedChanged;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();

    SessionRecord _record;
    std::function<void()> _onTap;
    bool _parked;
    bool _expanded;
    bool _desktop = false;
    bool _built = false;
    QWidget* _box = nullptr;
};

}  // namespace vl
