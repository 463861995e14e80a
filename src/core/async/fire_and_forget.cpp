#include "core/async/fire_and_forget.h"

#include "core/network/api_exception.h"

#include <QDebug>
#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace vl {

namespace {

QString typeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     &std::free);
    return QString::fromLatin1(status == 0 && name ? name.get() : type.name());
}

QCoro::Task<void> runLogged(QCoro::Task<void> task, QString what) {
    try {
        co_await task;
    } catch (...) {
        qDebug().noquote() << what << "failed:" << failureKind(std::current_exception());
    }
}

}  // namespace

QString failureKind(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& e) {
        const QString kind = typeName(typeid(e));
        return e.statusCode() ? kind + QStringLiteral(" (status %1)").arg(*e.statusCode()) : kind;
    } catch (const std::exception& e) {
        return typeName(typeid(e));
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
}

void fireAndForget(QCoro::Task<void> task, const QString& what) {
    // The wrapper task is dropped at once: a QCoro task whose handle is gone still runs to its end
    // and frees itself.
    runLogged(std::move(task), what);
}

}  // namespace vl
