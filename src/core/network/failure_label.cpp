/*
 * Builds a log label by rethrowing the stored exception and choosing the words by the type caught.
 */
#include "core/network/failure_label.h"

#include "core/async/fire_and_forget.h"
#include "core/network/http_transport.h"

namespace vl {

QString failureLabel(std::exception_ptr error) {
    try {
        // Needs a real exception: rethrowing a null pointer is undefined.
        std::rethrow_exception(error);
    } catch (const TransportError& e) {
        QString label = QStringLiteral("传输失败 ") + QLatin1String(transportFailureName(e.kind()));
        if (e.statusCode()) label += QStringLiteral(" (status %1)").arg(*e.statusCode());
        return label;
    } catch (...) {
        return failureKind(std::current_exception());
    }
}

}  // namespace vl
