#pragma once
// In-app locations: a path and an ordered query, as the router and the location builders spell them.
// Every value a builder puts into a location goes through one of the encoders below, so an id or a
// text that holds "/", "?", "&" or "#" can never change which route a location reaches.

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace vl {

// Ordered query parameters (key, value), decoded.
using VlQuery = QList<QPair<QString, QString>>;

// Query component: everything but letters, digits and "-._~" percent-encoded as UTF-8, space as "+".
QString encodeQueryComponent(const QString& text);
// URI component: everything but letters, digits and "-_.!~*'()" percent-encoded as UTF-8.
QString encodeUriComponent(const QString& text);
// One path segment: like a query component but space as "%20", and "." / ".." fully escaped so the
// segment never walks up a level.
QString encodePathSegment(const QString& text);

// Decodes percent escapes (and "+" as a space when `plusAsSpace`); none when an escape is
// malformed or the bytes are not valid UTF-8.
std::optional<QString> percentDecode(const QString& text, bool plusAsSpace = false);

// "k1=v1&k2=v2" with both sides encoded as query components.
QString encodeQuery(const VlQuery& query);
// The path followed by "?" and the encoded query when the query is not empty.
QString locationOf(const QString& path, const VlQuery& query);

// The first value of `key` in `query`, or none.
std::optional<QString> queryValue(const VlQuery& query, const QString& key);

struct VlLocation {
    QString path;   // raw path, never empty ("/" at least)
    VlQuery query;  // decoded parameters, in order

    // Splits a location text at "?" (a "#fragment" is dropped). Query pieces that do not decode are
    // kept as written.
    static VlLocation parse(const QString& text);

    std::optional<QString> param(const QString& key) const { return queryValue(query, key); }
};

}  // namespace vl
