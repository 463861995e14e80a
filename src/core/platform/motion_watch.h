#pragma once
// The desktop's motion setting as it changes while the program runs, so that animations stop or
// start again at once rather than at the next start.

#include <QObject>

namespace vl {

class MotionWatch : public QObject {
    Q_OBJECT
public:
    explicit MotionWatch(bool reduce, QObject* parent = nullptr) : QObject(parent), _reduce(reduce) {}

    // True while the desktop asks programs to leave animations out.
    bool reduce() const { return _reduce; }
    // Takes the desktop's answer; tells listeners when it differs from the last.
    void update(bool reduce);

signals:
    void reduceChanged(bool reduce);

private:
    bool _reduce;
};

// The running system's setting: read once, then followed through the desktop's change notices
// (the settings portal's change signal on Linux, the setting-change message on Windows).
MotionWatch& systemMotionWatch();

}  // namespace vl
