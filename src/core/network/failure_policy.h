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
// the number of retries already made, `elapsed` the time since the first try began. Network and
// server failures, and answers refused by a rule of their reader, are retried up to 3 times, after
// 300, 600 and 1200 ms, within the call's deadline (below); the other kinds never.
std::optional<std::chrono::milliseconds> vlRetryPolicy(int retryCount, std::exception_ptr error,
                                                       std::chrono::milliseconds elapsed);
// The policy's wait before retry number `retryCount` + 1 of a failure it retries: 300, 600 and
// 1200 ms, then none. The retries share one deadline of 40 s from the first try: a retry is made
// only when its wait and the receive limit (12 s) still end before it, so a line that holds or
// trickles ends in the failure within about 40 s instead of after four whole tries.
std::optional<std::chrono::milliseconds> vlRetryDelay(int retryCount, std::chrono::milliseconds elapsed);

// True for a failure of the auth kind (status 401).
bool needsLogin(std::exception_ptr error);

// "未知错误", "网络", "登录 · 401", "请求 · 404" or "服务端 · 503".
QString apiErrorCode(std::exception_ptr error);

}  // namespace vl
