#pragma once
// Ends an exchange whose answer does not come in time, by the limits of HttpTimeouts: each phase
// bounds its pauses (connecting, sending the body, waiting for and reading the answer), and an
// answer that has begun must keep up the floor rate. A transport tells it what happens; its timers
// run on Scheduler::current(), so a test with the fake scheduler decides when a limit runs out.
//
//   ExchangeWatch watch(request.timeouts, [reply] { reply->abort(); });
//   watch.waiting();             // the request is out
//   watch.received(head.size()); // a sign of the answer
//   if (const auto kind = watch.fired()) throw TransportError(*kind, ...);

#include "core/async/task_slot.h"
#include "core/network/http_transport.h"

#include <functional>
#include <optional>

namespace vl {

class ExchangeWatch {
public:
    // The connect limit runs from now. `onExpired` is called once, when a limit runs out.
    ExchangeWatch(HttpTimeouts limits, std::function<void()> onExpired);
    ExchangeWatch(const ExchangeWatch&) = delete;
    ExchangeWatch& operator=(const ExchangeWatch&) = delete;

    // The connection is up and the request is being written; each piece of its body says so again.
    void sending();
    // The request is out: the wait for its answer begins.
    void waiting();
    // A sign of the answer: its head, or `bytes` more of its body.
    void received(qint64 bytes);
    // The exchange has ended; no limit runs out any more.
    void stop();

    // The limit that ran out, if one did.
    std::optional<TransportFailure> fired() const { return _fired; }

private:
    enum class Phase { connect, send, receive };

    void arm(int ms, TransportFailure kind);
    void judgePace();
    void expire(TransportFailure kind);

    HttpTimeouts _limits;
    std::function<void()> _onExpired;
    Phase _phase = Phase::connect;
    TaskSlot _pause;  // the limit of the phase
    TaskSlot _pace;   // the floor rate of an answer that has begun
    std::optional<qint64> _answerBeganMs;
    qint64 _answerBytes = 0;
    std::optional<TransportFailure> _fired;
};

}  // namespace vl
