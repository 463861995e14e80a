/*
 * Parses version texts into numbers and pre-release identifiers and orders the results. parse
 * accepts a text only when it fits the pattern, and the comparison helpers lean on what that
 * pattern guarantees: no empty identifiers and no leading zeros in numeric ones. compareSemantic
 * goes from major to patch and turns to the pre-release only when all three are equal.
 */
#include "features/update/model/semantic_version.h"

#include <QRegularExpression>

namespace vl {

namespace {

int sign(qint64 difference) { return difference < 0 ? -1 : (difference > 0 ? 1 : 0); }

bool isNumeric(const QString& identifier) {
    for (QChar c : identifier)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// Numeric identifiers compare as numbers and are older than alphanumeric ones, which compare as text.
int compareIdentifier(const QString& a, const QString& b) {
    const bool numA = isNumeric(a), numB = isNumeric(b);
    // Pre-release numbers have no length limit, so they are compared as text: "9" is older than
    // "10" by length, and equal lengths sort digit by digit.
    if (numA && numB) {
        if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;  // no leading zeros: longer is larger
        return sign(a.compare(b));
    }
    if (numA != numB) return numA ? -1 : 1;
    return sign(a.compare(b));
}

int comparePreRelease(const QStringList& a, const QStringList& b) {
    if (a.isEmpty() || b.isEmpty()) return a.isEmpty() == b.isEmpty() ? 0 : (a.isEmpty() ? 1 : -1);
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        if (const int c = compareIdentifier(a[i], b[i])) return c;
    // All shared identifiers are equal here, so the shorter list is older: "alpha" comes before
    // "alpha.1".
    return sign(a.size() - b.size());
}

}  // namespace

std::optional<SemanticVersion> SemanticVersion::parse(const QString& text) {
    // Each number has at most 18 digits, which fits qint64, so neither toLongLong nor the
    // subtractions in compareSemantic can overflow.
    static const QRegularExpression form(QStringLiteral(
        R"(^(0|[1-9]\d{0,17})\.(0|[1-9]\d{0,17})\.(0|[1-9]\d{0,17}))"
        R"((?:-((?:0|[1-9]\d*|\d*[A-Za-z-][0-9A-Za-z-]*)(?:\.(?:0|[1-9]\d*|\d*[A-Za-z-][0-9A-Za-z-]*))*))?)"
        R"((?:\+([0-9A-Za-z-]+(?:\.[0-9A-Za-z-]+)*))?$)"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch()) return std::nullopt;
    SemanticVersion version;
    version.major = match.captured(1).toLongLong();
    version.minor = match.captured(2).toLongLong();
    version.patch = match.captured(3).toLongLong();
    if (match.hasCaptured(4)) version.preRelease = match.captured(4).split(u'.');
    version.build = match.captured(5);
    return version;
}

int compareSemantic(const SemanticVersion& a, const SemanticVersion& b) {
    if (a.major != b.major) return sign(a.major - b.major);
    if (a.minor != b.minor) return sign(a.minor - b.minor);
    if (a.patch != b.patch) return sign(a.patch - b.patch);
    return comparePreRelease(a.preRelease, b.preRelease);
}

}  // namespace vl
