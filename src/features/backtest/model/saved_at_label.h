#pragma once
// The label of a stored time stamp, shown as UTC: "2026-03-01 08:30 UTC".

#include <QString>
#include <optional>

namespace vl {

// An ISO 8601 date-time with a zone is converted to UTC first, so a stamp with another offset never
// prints its local wall time beside " UTC". Anything else, a stamp without a zone included, keeps the
// plain rule: the first "T" becomes a space, the text is cut to 16 characters, " UTC" follows.
QString savedAtLabel(const QString& stamp);

// An ISO 8601 date-time as "yyyy-MM-dd HH:mm UTC" (a stamp without a zone is this machine's local
// time, converted); none for anything else.
std::optional<QString> utcMinuteLabel(const QString& stamp);

}  // namespace vl
