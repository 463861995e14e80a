/*
 * Encodes, decodes, joins and splits the text of locations. Encoding works on UTF-8 bytes, and
 * decoding gathers bytes before reading them as UTF-8 again. VlLocation::parse decodes the query's
 * keys and values but leaves the path encoded, so the path can still be split at its real slashes;
 * locationOf matches this by encoding the query and taking the path as already encoded.
 */
#include "core/router/vl_location.h"

#include <QByteArray>
#include <QStringDecoder>
#include <cstring>

namespace vl {
namespace {

bool isAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Letters, digits and the characters in `keep` pass through, and every other byte becomes an
// escape: "复" is three bytes and gives "%E5%A4%8D". With a null `spaceAs` a space becomes "%20".
QString encodeBytes(const QString& text, const char* keep, const char* spaceAs) {
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QString out;
    out.reserve(utf8.size() * 3);
    for (char c : utf8) {
        // strchr also finds the terminating zero of `keep`, so a zero byte is ruled out first and
        // gets escaped as "%00".
        if (isAsciiAlnum(c) || (c != '\0' && std::strchr(keep, c))) {
            out += QLatin1Char(c);
        } else if (c == ' ' && spaceAs) {
            out += QLatin1String(spaceAs);
        } else {
            // char may be signed; without the cast, bytes from 0x80 up could give a negative index
            // into `hex`.
            const auto byte = static_cast<unsigned char>(c);
            out += QLatin1Char('%');
            out += QLatin1Char(hex[byte >> 4]);
            out += QLatin1Char(hex[byte & 0xF]);
        }
    }
    return out;
}

int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

QString decodeOrKeep(const QString& text) {
    return percentDecode(text, true).value_or(text);
}

}  // namespace

QString encodeQueryComponent(const QString& text) {
    return encodeBytes(text, "-._~", "+");
}

QString encodeUriComponent(const QString& text) {
    return encodeBytes(text, "-_.!~*'()", nullptr);
}

QString encodePathSegment(const QString& text) {
    // A segment of one or two dots means a relative step in a URL, and encodeBytes would leave the
    // dots alone.
    if (text == QLatin1String(".")) return QStringLiteral("%2E");
    if (text == QLatin1String("..")) return QStringLiteral("%2E%2E");
    return encodeBytes(text, "-._~", nullptr);
}

std::optional<QString> percentDecode(const QString& text, bool plusAsSpace) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('%')) {
            if (i + 2 >= text.size()) return std::nullopt;
            const int hi = hexValue(text.at(i + 1));
            const int lo = hexValue(text.at(i + 2));
            if (hi < 0 || lo < 0) return std::nullopt;
            // An escape may be only part of a character, so bytes are collected here and decoded
            // together at the end. "%2B" yields a plus sign even when a bare "+" means a space.
            bytes.append(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else if (c == QLatin1Char('+') && plusAsSpace) {
            bytes.append(' ');
        } else {
            bytes.append(QString(c).toUtf8());
        }
    }
    // Stateless makes a sequence cut off at the end an error instead of input held back for a
    // later call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion to QString is what runs the decoder, so it has to come before hasError().
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError()) return std::nullopt;
    return decoded;
}

QString encodeQuery(const VlQuery& query) {
    QString out;
    for (const auto& [key, value] : query) {
        if (!out.isEmpty()) out += QLatin1Char('&');
        out += encodeQueryComponent(key) + QLatin1Char('=') + encodeQueryComponent(value);
    }
    return out;
}

QString locationOf(const QString& path, const VlQuery& query) {
    if (query.isEmpty()) return path;
    return path + QLatin1Char('?') + encodeQuery(query);
}

std::optional<QString> queryValue(const VlQuery& query, const QString& key) {
    for (const auto& [k, v] : query)
        if (k == key) return v;
    return std::nullopt;
}

VlLocation VlLocation::parse(const QString& text) {
    QString rest = text;
    const qsizetype hash = rest.indexOf(QLatin1Char('#'));
    // The fragment goes first, so a "?" after the "#" does not start a query.
    if (hash >= 0) rest.truncate(hash);
    VlLocation location;
    const qsizetype mark = rest.indexOf(QLatin1Char('?'));
    location.path = mark >= 0 ? rest.left(mark) : rest;
    if (location.path.isEmpty()) location.path = QStringLiteral("/");
    if (mark < 0) return location;
    const QStringList pieces = rest.mid(mark + 1).split(QLatin1Char('&'), Qt::SkipEmptyParts);
    for (const QString& piece : pieces) {
        // Pieces are split before decoding, so "%26" and "%3D" stay inside their value. Only the
        // first "=" separates: "a=b=c" gives the key "a" and the value "b=c", and a piece without
        // one gets an empty value.
        const qsizetype eq = piece.indexOf(QLatin1Char('='));
        const QString key = eq >= 0 ? piece.left(eq) : piece;
        const QString value = eq >= 0 ? piece.mid(eq + 1) : QString();
        location.query.append({decodeOrKeep(key), decodeOrKeep(value)});
    }
    return location;
}

}  // namespace vl
