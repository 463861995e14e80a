#pragma once
// The order of releases on the release host: semantic versions (major.minor.patch, then the
// pre-release, which is older than its release). Build metadata after "+" plays no part here.

#include <QString>
#include <QStringList>
#include <optional>

namespace vl {

struct SemanticVersion {
    qint64 major = 0;
    qint64 minor = 0;
    qint64 patch = 0;
    QStringList preRelease;  // the dot-separated identifiers after "-"; empty for a release
    QString build;           // after "+", kept as written

    // None for a text that is not "MAJOR.MINOR.PATCH[-PRE][+BUILD]" with numbers without leading
    // zeros; a letter glued to a number ("0.3.2rc9") does not parse.
    static std::optional<SemanticVersion> parse(const QString& text);
};

// -1, 0 or 1 as `a` is older than, as old as or newer than `b`.
int compareSemantic(const SemanticVersion& a, const SemanticVersion& b);

}  // namespace vl
