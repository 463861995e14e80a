#pragma once
// Which locations need an account, where a signed-out user is sent, and the safe place to return
// to after signing in.

#include <QString>
#include <optional>

namespace vl {

// The sign-in state as the router sees it.
enum class VlGateStatus { unknown, signedIn, signedOut };

// True for the guarded patterns, for "/strategy/" followed by anything, and for every path whose
// route pattern is a guarded one (so /backtest/runs/7 is guarded).
bool vlRequiresLogin(const QString& path);

// Where to go after signing in, given the "from" parameter of the login location: the value
// decoded once more when it is an in-app location (begins with one "/", no scheme, no authority,
// well-formed escapes), else "/".
QString vlSafeReturnTarget(const std::optional<QString>& from);

// The redirect the router runs before every navigation: none (stay) while the state is unknown;
// a signed-in user on "/login" goes to the safe return target; a signed-out user on a guarded
// location goes to "/login?from=<the location, encoded as a URI component>".
std::optional<QString> vlAuthRedirect(VlGateStatus status, const QString& location);

// `location` as a page of another identity may open it: without what names the identity before's
// own things (a strategy or a saved report in the path, "job", "session" and "strategy" in the
// query), also inside the "from" of the login location, so the next one is not sent back to them.
QString vlWithoutIdentityArguments(const QString& location);

// True when `text` is an in-app location: begins with "/" but not "//", carries no scheme or
// authority, and every percent escape is well formed.
bool vlIsInAppLocation(const QString& text);

}  // namespace vl
