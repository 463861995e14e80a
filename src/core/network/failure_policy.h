#pragma once
// What a failed server call means: whether a failing provider is tried again, whether the user
// must sign in, and the short code line shown under an error message.

#include <QString>
#include <chrono>
#include <exception>
#include <optional>

namespace vl {

// The program-wide retry policy installed on the provider container at start-up. `retryCount` is
// the number of retries already made. Programming errors and ApiException statuses below 500 are
// never retried; anything else is retried 3 times, after 300, 600 and 1200 ms.
std::optional<std::chrono::milliseconds> vlRetryPolicy(int retryCount, std::exception_ptr error);

// True exactly for an ApiException with status 401.
bool needsLogin(std::exception_ptr error);

// "未知错误", "网络", "登录 · 401", "请求 · 404" or "服务端 · 503".
QString apiErrorCode(std::exception_ptr error);

// True for failures that come from a fault in the program rather than from the server or the
// network: logic errors, JSON read errors, failed casts and missing values.
bool isProgrammingError(std::exception_ptr error);

}  // namespace vl
