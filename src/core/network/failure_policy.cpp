#include "core/network/failure_policy.h"

#include "core/json/json_reader.h"
#include "core/network/api_exception.h"

#include <optional>
#include <stdexcept>
#include <typeinfo>
#include <variant>

namespace vl {

namespace {

constexpr int kMaxRetries = 3;
constexpr std::chrono::milliseconds kFirstDelay{300};

// The ApiException's status when `error` is one; nullopt inside when it has none.
std::optional<std::optional<int>> apiStatus(std::exception_ptr error) {
    if (!error) return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& e) {
        return e.statusCode();
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

bool isProgrammingError(std::exception_ptr error) {
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const ApiException&) {
        return false;
    } catch (const JsonReadError&) {
        return true;
    } catch (const std::logic_error&) {  // out_of_range, invalid_argument, length_error…
        return true;
    } catch (const std::bad_cast&) {
        return true;
    } catch (const std::bad_optional_access&) {
        return true;
    } catch (const std::bad_variant_access&) {
        return true;
    } catch (const std::bad_function_call&) {
        return true;
    } catch (...) {
        return false;
    }
}

std::optional<std::chrono::milliseconds> vlRetryPolicy(int retryCount, std::exception_ptr error) {
    if (isProgrammingError(error)) return std::nullopt;
    if (const auto status = apiStatus(error); status && *status && **status < 500) return std::nullopt;
    if (retryCount < 0 || retryCount >= kMaxRetries) return std::nullopt;
    return kFirstDelay * (1 << retryCount);
}

bool needsLogin(std::exception_ptr error) {
    const auto status = apiStatus(error);
    return status && *status == 401;
}

QString apiErrorCode(std::exception_ptr error) {
    const auto status = apiStatus(error);
    if (!status) return QStringLiteral("未知错误");
    if (!*status) return QStringLiteral("网络");
    const int code = **status;
    const QString number = QString::number(code);
    if (code == 401) return QStringLiteral("登录 · ") + number;
    if (code < 500) return QStringLiteral("请求 · ") + number;
    return QStringLiteral("服务端 · ") + number;
}

}  // namespace vl
