#pragma once
// A change from one look to the next that takes a set time on the scheduler's clock: the owner
// asks how far it has come when it paints, and is repainted on every frame until it is done. With
// animations off it is done at once.

#include "core/async/task_slot.h"

#include <functional>

namespace vl {

class VlTween {
public:
    // Starts over from 0; `onFrame` runs on every frame, the last one at 1.
    void start(int durationMs, int frameMs, std::function<void()> onFrame);
    void finish();
    bool running() const { return _durationMs > 0; }
    // From 0 at the start to 1 at the end; 1 when not running.
    qreal progress() const;

private:
    void frame();

    int _durationMs = 0;
    qint64 _startMs = 0;
    std::function<void()> _onFrame;
    TaskSlot _frames;
};

}  // namespace vl
