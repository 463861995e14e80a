#pragma once
// A server or network failure: the message ready to show, the HTTP status (none for a transport
// failure) and the server's optional machine reason.

#include <QString>
#include <optional>
#include <stdexcept>

namespace vl {

class ApiException : public std::runtime_error {
public:
    explicit ApiException(QString message, std::optional<int> statusCode = std::nullopt,
                          std::optional<QString> reason = std::nullopt)
        : std::runtime_error(message.toStdString()),
          _message(std::move(message)),
          _statusCode(statusCode),
          _reason(std::move(reason)) {}

    const QString& message() const { return _message; }
    std::optional<int> statusCode() const { return _statusCode; }
    const std::optional<QString>& reason() const { return _reason; }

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
};

// Raised when the signed-in identity changed while a request was in flight.
class StaleSessionException : public ApiException {
public:
    StaleSessionException() : ApiException(QStringLiteral("登录状态变了，正在按新的登录态重取"), 409) {}
};

}  // namespace vl
