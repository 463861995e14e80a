/*
 * Sorts an exception into a failure kind by rethrowing it and catching it by type. classify() and
 * failureLabel() both go through inspectFailure(), so a decision and a log line about the same
 * failure agree. What comes out is built from type names, statuses and fixed words, never from the
 * exception's message.
 */
#include "core/network/failure_kind.h"

#include "core/json/answer_format_error.h"
#include "core/json/json_reader.h"
#include "core/network/api_exception.h"
#include "core/network/http_transport.h"
#include "core/network/plain_fetcher.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace vl {

namespace {

QString typeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence free as the deleter. When it fails,
    // the mangled name is used.
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     &std::free);
    return QString::fromLatin1(status == 0 && name ? name.get() : type.name());
}

FailureKind kindOfStatus(int status) {
    // 401 has to be tested before the range below 500, which would make it a client failure.
    if (status == 401) return FailureKind::auth;
    return status < 500 ? FailureKind::client : FailureKind::server;
}

FailureInfo answered(std::optional<int> status, const std::type_info& type) {
    return {status ? kindOfStatus(*status) : FailureKind::network, status, typeName(type)};
}

}  // namespace

FailureInfo inspectFailure(std::exception_ptr error) {
    // Rethrowing a null exception_ptr is undefined, so it is answered here.
    if (!error) return {FailureKind::program, std::nullopt, QStringLiteral("no exception")};
    try {
        // Handlers are tried from top to bottom, so the std::exception one must stay below the
        // specific ones. Classes derived from ApiException land in the first, and typeid still
        // gives their own type: a StaleSessionException comes out as client, status 409, under its
        // own name.
        std::rethrow_exception(error);
    } catch (const ApiException& e) {
        // Without a status the request got no answer: the transport failed.
        return answered(e.statusCode(), typeid(e));
    } catch (const TransportError& e) {
        // A transport failure counts as network even when it carries a status, which is passed on
        // beside the kind.
        return {FailureKind::network, e.statusCode(),
                typeName(typeid(e)) + QLatin1Char(' ') + QLatin1String(transportFailureName(e.kind()))};
    } catch (const FetchError& e) {
        // A bad status is judged like an API answer, so 404 gives client and 503 server. Of the
        // rest, only an incomplete transfer is network; a bad status without a number falls
        // through to program.
        if (e.kind() == FetchError::Kind::badStatus && e.statusCode()) return answered(e.statusCode(), typeid(e));
        const bool cut = e.kind() == FetchError::Kind::incomplete;
        return {cut ? FailureKind::network : FailureKind::program, e.statusCode(), typeName(typeid(e))};
    } catch (const JsonReadError& e) {
        return {FailureKind::read, std::nullopt, typeName(typeid(e))};
    } catch (const AnswerFormatError& e) {
        return {FailureKind::format, std::nullopt, typeName(typeid(e))};
    } catch (const std::exception& e) {
        // Logic errors, failed casts, missing values and failures no layer has claimed.
        return {FailureKind::program, std::nullopt, typeName(typeid(e))};
    } catch (...) {
        return {FailureKind::program, std::nullopt, QStringLiteral("unknown exception")};
    }
}

FailureKind classify(std::exception_ptr error) { return inspectFailure(std::move(error)).kind; }

const char* failureKindName(FailureKind kind) {
    switch (kind) {
        case FailureKind::network: return "network";
        case FailureKind::auth: return "auth";
        case FailureKind::client: return "client";
        case FailureKind::server: return "server";
        case FailureKind::read: return "read";
        case FailureKind::format: return "format";
        case FailureKind::program: return "program";
    }
    // Reached only by a value outside the enumerators.
    return "program";
}

// A StaleSessionException reads "client vl::StaleSessionException (status 409)"; without a status
// the bracket is left off.
QString failureLabel(std::exception_ptr error) {
    const FailureInfo info = inspectFailure(std::move(error));
    QString label = QLatin1String(failureKindName(info.kind)) + QLatin1Char(' ') + info.type;
    if (info.status) label += QStringLiteral(" (status %1)").arg(*info.status);
    return label;
}

}  // namespace vl
