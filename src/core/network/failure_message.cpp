/*
 * Picks the words for a failure by rethrowing it and catching it by type.
 */
#include "core/network/failure_message.h"

#include "core/network/api_exception.h"

namespace vl {

QString failureMessage(const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const ApiException& e) {
        return e.message();
    } catch (...) {
    }
    // A null error ends here too.
    return QStringLiteral("出错了，请稍后重试");
}

}  // namespace vl
