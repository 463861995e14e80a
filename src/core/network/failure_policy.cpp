/*
 * Sorts an exception by its kind and answers from that whether to retry, whether a login is needed
 * and which code to show. The retry decision first rules out kinds that are not retried, then
 * leaves the wait to a calculation on the retry count and elapsed time. Nothing is kept between
 * calls, so the caller must supply both numbers.
 */
#include "core/network/failure_policy.h"

#include "core/network/api_client.h"
#include "core/network/failure_kind.h"

namespace vl {

namespace {

constexpr int kMaxRetries = 3;
constexpr std::chrono::milliseconds kFirstDelay{300};
constexpr std::chrono::milliseconds kCallDeadline{40'000};
// What a retry may have to wait for an answer that does not come.
constexpr std::chrono::milliseconds kRetryRoom{ApiClient::kTimeouts.receiveMs};

}  // namespace

std::optional<std::chrono::milliseconds> vlRetryPolicy(int retryCount, std::exception_ptr error,
                                                       std::chrono::milliseconds elapsed) {
    const FailureKind kind = classify(error);
    if (kind != FailureKind::network && kind != FailureKind::server && kind != FailureKind::format) return std::nullopt;
    return vlRetryDelay(retryCount, elapsed);
}

std::optional<std::chrono::milliseconds> vlRetryDelay(int retryCount, std::chrono::milliseconds elapsed) {
    // Checked before the shift, which therefore only sees 0 to 2.
    if (retryCount < 0 || retryCount >= kMaxRetries) return std::nullopt;
    const std::chrono::milliseconds delay = kFirstDelay * (1 << retryCount);
    // With a receive limit of 12,000 ms, the third wait of 1200 ms is granted up to 26,800 ms
    // elapsed; landing exactly on the deadline still passes.
    if (elapsed + delay + kRetryRoom > kCallDeadline) return std::nullopt;
    return delay;
}

bool needsLogin(std::exception_ptr error) { return classify(error) == FailureKind::auth; }

QString apiErrorCode(std::exception_ptr error) {
    const FailureInfo failure = inspectFailure(error);
    const QString number = failure.status ? QString::number(*failure.status) : QString();
    switch (failure.kind) {
        case FailureKind::network: return QStringLiteral("网络");
        case FailureKind::auth: return QStringLiteral("登录 · ") + number;
        case FailureKind::client: return QStringLiteral("请求 · ") + number;
        case FailureKind::server: return QStringLiteral("服务端 · ") + number;
        case FailureKind::read:
        case FailureKind::format:
        case FailureKind::program: break;
    }
    return QStringLiteral("未知错误");
}

}  // namespace vl
