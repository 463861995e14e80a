#pragma once
// A server or network failure: the message ready to show, the HTTP status (none for a transport
// failure), the server's optional machine reason, and whether the server itself turned the request
// down (then nothing it holds has changed; after any other failure a change may have been made).

#include <QString>
#include <optional>
#include <stdexcept>

namespace vl {

class ApiException : public std::runtime_error {
public:
    explicit ApiException(QString message, std::optional<int> statusCode = std::nullopt,
                          std::optional<QString> reason = std::nullopt, bool refused = false)
        : std::runtime_error(message.toStdString()),
          _message(std::move(message)),
          _statusCode(statusCode),
          _reason(std::move(reason)),
          _refused(refused) {}

    const QString& message() const { return _message; }
    std::optional<int> statusCode() const { return _statusCode; }
    const std::optional<QString>& reason() const { return _reason; }
    // The API server answered in its own envelope and refused: a status below 500, or "success": false.
    bool refused() const { return _refused; }

    // "ApiException(<status>, <reason>): <message>", an absent status or reason reading "null".
    QString toString() const {
        return QStringLiteral("ApiException(%1, %2): %3")
            .arg(_statusCode ? QString::number(*_statusCode) : QStringLiteral("null"),
                 _reason.value_or(QStringLiteral("null")), _message);
    }

private:
    QString _message;
    std::optional<int> _statusCode;
    std::optional<QString> _reason;
    bool _refused = false;
};

// Raised when the signed-in identity changed while a request was in flight.
class StaleSessionException : public ApiException {
public:
    StaleSessionException() : ApiException(QStringLiteral("登录状态变了，正在按新的登录态重取"), 409) {}
};

// Raised when the server turned a request's sign-in down (401) and the sign-in could not be renewed
// because the renewal got no answer: the request was not carried out, and the sign-in stays. The
// message is the renewal's network failure.
class SignInNotRenewedException : public ApiException {
public:
    SignInNotRenewedException(QString message, std::optional<int> statusCode)
        : ApiException(std::move(message), statusCode, std::nullopt, true) {}
};

}  // namespace vl
