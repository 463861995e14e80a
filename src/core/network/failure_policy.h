#pragma once
// What a failed server call means: whether a failing provider is tried again, whether the user
// must sign in, and the short code line shown under an error message. All three follow the
// failure's kind (failure_kind.h).

#include <QString>
#include <chrono>
#include <exception>
#include <optional>

namespace vl {

// The program-wide retry policy installed on the provider container at start-up. `retryCount` is
// the number of retries already made. Network and server failures are retried 3 times, after 300,
// 600 and 1200 ms; the other kinds never.
std::optional<std::chrono::milliseconds> vlRetryPolicy(int retryCount, std::exception_ptr error);
// The policy's wait before retry number `retryCount` + 1 of a failure it retries: 300, 600 and
// 1200 ms, then none.
std::optional<std::chrono::milliseconds> vlRetryDelay(int retryCount);

// True for a failure of the auth kind (status 401).
bool needsLogin(std::exception_ptr error);

// "未知错误", "网络", "登录 · 401", "请求 · 404" or "服务端 · 503".
QString apiErrorCode(std::exception_ptr error);

}  // namespace vl
