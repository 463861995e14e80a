#pragma once
// The signal that tells a task it is no longer wanted. A TaskSlot hands one out per task; the task
// passes it to its requests (the transport aborts the reply when it fires) and checks it after every
// co_await.

#include <QObject>
#include <memory>

namespace vl {

// Fires once; later cancels do nothing.
class CancelSignal : public QObject {
    Q_OBJECT
public:
    bool isCancelled() const { return _cancelled; }
    void cancel() {
        if (_cancelled) return;
        _cancelled = true;
        emit cancelled();
    }

signals:
    void cancelled();

private:
    bool _cancelled = false;
};

// Null means "never cancelled".
using CancelToken = std::shared_ptr<CancelSignal>;

// A token that fires as soon as either `a` or `b` does (at once when one has already fired). A null
// one is left out; when both are null the answer is null too.
CancelToken anyCancelled(const CancelToken& a, const CancelToken& b);

}  // namespace vl
