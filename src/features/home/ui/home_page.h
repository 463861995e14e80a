#pragma once
// The home page at "/": today's question, the unfinished session and the recent training, then a
// body that depends on the sign-in state and the finished games: the newcomer's guide, the verdict
// and report charts over the trainee profile, the modes, and a side column. The application wraps
// it in the release check's gate.

#include "core/async/task_slot.h"
#include "core/state/provider_container.h"
#include "design/layout/vl_layout.h"
#include "features/home/ui/cards/home_guide.h"
#include "features/profile/model/train_profile.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace vl {

// The body's two lists: the main column and the side column; two columns on a wide window,
// otherwise one after the other.
QWidget* homeGrid(const QList<QWidget*>& main, const QList<QWidget*>& side, bool wide);

class HomePage : public QWidget {
    Q_OBJECT
public:
    explicit HomePage(QWidget* parent = nullptr);

    // Invalidates the profile, the history and the pointer, then waits for the next profile.
    static QCoro::Task<void> refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void scheduleRebuild();
    void rebuild();
    QWidget* dailySlot() const;
    QWidget* body() const;
    QWidget* guestBody() const;
    QWidget* signedInBody() const;
    QWidget* signedInContent(const TrainProfile& profile) const;
    // The learn card, the modes card: each may be absent.
    void addLearnSlot(QList<QWidget*>& views) const;
    void addModes(QList<QWidget*>& views) const;

    QVBoxLayout* _column;
    QWidget* _content = nullptr;
    VlLayout _layout;
    bool _resumeChecked = false;
    mutable HomeDemoRun _demo;  // kept across rebuilds: the demo plays after the first guide shown
    mutable HomeProgressRun _progress;  // kept across rebuilds: the bar grows only when its count changes
    TaskSlot _resume;
    TaskSlot _rebuild;
    Subscription _auth, _daily, _pointer, _history, _profile, _modes, _course, _pools, _suggestion;
};

}  // namespace vl
