#pragma once
// "/login": why signing in helps, the button that opens the authorisation page, the QR sign-in
// progress, and the ways back or on as a guest.

#include <QWidget>
#include <optional>

namespace vl {

class LoginPage : public QWidget {
    Q_OBJECT
public:
    // `from`: the location the user came from (the query parameter "from"), if any.
    explicit LoginPage(std::optional<QString> from, QWidget* parent = nullptr);

    const std::optional<QString>& from() const { return _from; }

private:
    std::optional<QString> _from;
};

}  // namespace vl
