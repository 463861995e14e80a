#pragma once
// The network as the program has it, counting the requests still waiting for their answer, so a
// test can wait for the answers of what the program sent instead of for a while.

#include "core/network/qt_http_transport.h"

namespace vl::test {

class CountingTransport : public HttpTransport {
public:
    int unanswered() const { return _unanswered; }

    QCoro::Task<HttpResponse> send(HttpRequest request, CancelToken cancel) override {
        ++_unanswered;
        const Answered answered{_unanswered};
        QCoro::Task<HttpResponse> sent = _network.send(std::move(request), std::move(cancel));
        co_return co_await std::move(sent);
    }
    QCoro::Task<void> stream(HttpRequest request, ResponseSink& sink, CancelToken cancel) override {
        ++_unanswered;
        const Answered answered{_unanswered};
        QCoro::Task<void> streamed = _network.stream(std::move(request), sink, std::move(cancel));
        co_await std::move(streamed);
    }

private:
    // Counts the request as answered however its flow ends: an answer, a failure or a cancel.
    struct Answered {
        int& count;
        ~Answered() { --count; }
    };
    QtHttpTransport _network;
    int _unanswered = 0;
};

}  // namespace vl::test
