#pragma once
// "/review": the full-page review of one session, with its chart, its note and the ways on to the
// next game; a dead-link card when the link names no session or the server no longer has it.

#include "core/async/task_slot.h"
#include "core/state/async_value.h"
#include "core/state/provider_container.h"
#include "features/training/model/session_view.h"

#include <QPointer>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace vl {

class VlButton;

class ReviewPage : public QWidget {
public:
    enum class DeadReason { noId, notFound };

    ReviewPage(const QString& sessionId, const std::optional<QString>& lesson, QWidget* parent = nullptr);
    const QString& sessionId() const { return _sessionId; }
    const std::optional<QString>& lesson() const { return _lesson; }

private:
    void show();
    std::optional<DeadReason> deadReason() const;

    QString _sessionId;
    std::optional<QString> _lesson;
    AsyncValue<SessionView> _session = AsyncValue<SessionView>::loading();
    QVBoxLayout* _layout;
    QPointer<QWidget> _topBar;
    QPointer<QWidget> _body;
    std::optional<std::optional<DeadReason>> _shownReason;
    Subscription _sessionWatch;
};

// The ways on from a review: the next game that fits the session, its lesson, a replay, a random
// game and back to the records. One action at a time; the page stays on a failure.
class ReviewExits : public QWidget {
public:
    ReviewExits(const QString& sessionId, const std::optional<QString>& lesson, QWidget* parent = nullptr);
    bool busy() const { return _busy; }

private:
    void show();
    void go(bool replay, QString mode);
    QCoro::Task<void> run(bool replay, QString mode);

    QString _sessionId;
    std::optional<QString> _lesson;
    std::optional<SessionView> _view;
    bool _busy = false;
    QVBoxLayout* _layout;
    QPointer<QWidget> _current;
    Subscription _sessionWatch;
    TaskSlot _action;
};

}  // namespace vl
