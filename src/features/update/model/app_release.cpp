/*
 * Turns the server's JSON into a release with one entry per platform, and orders version texts.
 * Versions are compared part by part as digit strings rather than as integers, so a long part
 * cannot overflow; the build numbers decide only when all parts are equal.
 */
#include "features/update/model/app_release.h"

#include "core/json/json_text_form.h"

namespace vl {

namespace {

// The digits of a version part without leading zeros ("" for 0), so parts of any length compare.
QString partDigits(const QString& part) {
    QString digits;
    for (QChar c : part)
        if (c >= u'0' && c <= u'9') digits += c;
    while (digits.startsWith(u'0')) digits.remove(0, 1);
    return digits;
}

// Needs both texts free of leading zeros, as partDigits leaves them. The longer one is then the
// larger number, so "10" beats "9", and at equal length the text order is the numeric order.
int compareDigits(const QString& a, const QString& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

PlatformRelease PlatformRelease::fromJson(const Json& json) {
    PlatformRelease p;
    p.kind = jr::enumOf(json, "kind",
                        {{"web", ReleaseKind::web},
                         {"download", ReleaseKind::download},
                         {"script", ReleaseKind::script},
                         {"store", ReleaseKind::store}},
                        ReleaseKind::none);
    // A release without an address is still kept; actionable() is what asks for a non-empty one.
    p.url = jr::optStr(json, "url");
    p.note = jr::str(json, "note");
    p.version = jr::optStr(json, "version");
    return p;
}

// A linear search with an exact match on the key; a platform the server did not list gives none.
std::optional<PlatformRelease> AppRelease::forPlatform(const QString& key) const {
    for (const auto& [platform, release] : platforms)
        if (platform == key) return release;
    return std::nullopt;
}

AppRelease AppRelease::fromJson(const Json& json) {
    AppRelease r;
    const Json& latest = jr::object(json, "latest");
    r.version = jr::str(latest, "version", QStringLiteral("0.0.0"));
    r.build = jr::int64(latest, "build");
    r.minSupported = jr::str(json, "min_supported", QStringLiteral("0.0.0"));
    r.publishedAt = jr::str(json, "published_at");
    if (const Json* notes = jr::member(json, "notes")) {
        // A member that is present but not a list is an error, while an absent one leaves the
        // notes empty.
        if (!notes->is_array()) throw JsonReadError("字段 notes 应为列表");
        for (const Json& note : *notes) r.notes.push_back(jsonTextForm(note));
    }
    const Json& platforms = jr::object(json, "platforms");
    for (auto it = platforms.begin(); it != platforms.end(); ++it) {
        if (!it.value().is_object()) throw JsonReadError("platforms 的项 " + it.key() + " 不是对象");
        r.platforms.push_back({QString::fromStdString(it.key()), PlatformRelease::fromJson(it.value())});
    }
    return r;
}

int compareVersion(const QString& a, const QString& b, qint64 buildA, qint64 buildB) {
    const QStringList pa = a.split(u'.'), pb = b.split(u'.');
    for (qsizetype i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        // A part missing on one side becomes the empty text, which is also what partDigits makes
        // of "0", so "1.2" and "1.2.0" come out equal here.
        const QString da = i < pa.size() ? partDigits(pa[i]) : QString();
        const QString db = i < pb.size() ? partDigits(pb[i]) : QString();
        if (const int c = compareDigits(da, db)) return c;
    }
    return buildA < buildB ? -1 : (buildA > buildB ? 1 : 0);
}

}  // namespace vl
