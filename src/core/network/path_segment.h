#pragma once
// Ids go into request paths as exactly one segment: "/", "?", "#", "%" and the dot segments "."
// and ".." are percent-encoded, so a server-given id can never point a request elsewhere.

#include <QString>

namespace vl {

QString pathSegment(const QString& id);

}  // namespace vl
