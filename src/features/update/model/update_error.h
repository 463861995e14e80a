#pragma once
// A self-update step that refused what it was given or could not finish. The text is shown to the
// user as it stands in the update dialog's failed state.

#include <QString>
#include <stdexcept>

namespace vl {

class UpdateError : public std::runtime_error {
public:
    explicit UpdateError(const QString& message) : std::runtime_error(message.toStdString()), _message(message) {}
    const QString& message() const { return _message; }

private:
    QString _message;
};

}  // namespace vl
