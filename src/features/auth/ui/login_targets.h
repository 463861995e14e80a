#pragma once
// What the login page makes of its "from" parameter: whether it is a safe in-app location, whether
// a guest may open it, the sentence shown about it, and where back and skip lead.

#include <QString>
#include <optional>

namespace vl {

enum class LoginFromKind { publicPage, notPublicPage };

// `from` itself when it is an in-app location (begins with one "/", no scheme or authority, well
// formed); otherwise none.
std::optional<QString> loginFromLocation(const std::optional<QString>& from);

// publicPage when the safe location's route is one a guest may open (the login page itself
// excepted); otherwise notPublicPage.
LoginFromKind loginFromKind(const std::optional<QString>& from);

// The sentence about the page the user came from, when there is one for its route.
std::optional<QString> loginFromLine(const std::optional<QString>& from);

// Back: the safe location when it is public, else "/". Skip: the same, else "/practice".
QString loginBackTarget(const std::optional<QString>& from);
QString loginSkipTarget(const std::optional<QString>& from);

}  // namespace vl
