#pragma once
// The after-co_await check for coroutines that can outlive their owner.
//
//   class Controller { vl::AliveFlag _alive; ... };
//   QCoro::Task<void> Controller::load() {
//       const vl::AliveToken alive = _alive.token();
//       auto data = co_await fetch();
//       if (!alive) co_return;  // the controller is gone: touch nothing of it
//       ...
//   }

#include <memory>

namespace vl {

// What a coroutine copies: true while the owner's flag is up.
class AliveToken {
public:
    AliveToken() = default;
    explicit operator bool() const { return _alive && *_alive; }

private:
    friend class AliveFlag;
    explicit AliveToken(std::shared_ptr<const bool> alive) : _alive(std::move(alive)) {}
    std::shared_ptr<const bool> _alive;
};

// What an owner holds: its tokens turn false when it is destroyed or calls invalidate().
class AliveFlag {
public:
    AliveFlag() = default;
    ~AliveFlag() { *_alive = false; }
    AliveFlag(const AliveFlag&) = delete;
    AliveFlag& operator=(const AliveFlag&) = delete;

    AliveToken token() const { return AliveToken(_alive); }
    // Turns every token handed out so far false (work started before is superseded); tokens taken
    // afterwards are alive.
    void invalidate() {
        *_alive = false;
        _alive = std::make_shared<bool>(true);
    }

private:
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace vl
