/*
 * Encodes an id for use inside a request path.
 */
#include "core/network/path_segment.h"

#include <QUrl>

namespace vl {

QString pathSegment(const QString& id) {
    // Percent-encoding leaves dots alone, so both dot segments are written out by hand.
    if (id == QLatin1String(".")) return QStringLiteral("%2E");
    if (id == QLatin1String("..")) return QStringLiteral("%2E%2E");
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

}  // namespace vl
